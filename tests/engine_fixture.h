// The engine on the headless backend, with the display state as the start-up leaves it.
#pragma once

#include <gtest/gtest.h>

#include "engine/draw/objects.h"
#include "engine/draw/screen.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        nkDraw::g_fullScreen = 1;
        nkDraw::g_desktopWindow = 0;
        nkDraw::g_windowWidth = nkDraw::g_windowHeight = 0;
        nkDraw::g_screenDepth = 16;
        nkDraw::g_depthFallback1 = 0;
        nkDraw::g_refreshMode = 1;
        nkDraw::g_textureRules = {};
        nkDraw::g_useTextureFormat = 0;
    }
    void TearDown() override {
        nkDraw::Release();
        platform::ShutdownBackend();
    }
    // A window of the screen's size on a desktop of `bits`.
    void OpenWindow(int32_t width, int32_t height, int32_t bits) {
        nkDraw::g_fullScreen = 0;
        platform::headless::SetDesktopBits(bits);
        ASSERT_EQ(nkDraw::Screen(width, height, 1), 1);
    }
    static std::vector<std::string> MessageTexts() {
        std::vector<std::string> texts;
        for (const auto& message : platform::headless::Messages()) texts.push_back(message.text);
        return texts;
    }
};
