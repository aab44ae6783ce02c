// A test that reads game files: a scratch game folder, the headless backend recording message
// boxes, and the event table, particle storage and end flag reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "runtime/data/particle_store.h"
#include "runtime/event/event_table.h"
#include "runtime/shell/end_request.h"
#include "test_support.h"

class GameFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        dir_ = test_support::MakeScratchDir();
        ASSERT_TRUE(platform::SetGameDirectory(dir_));
        runtime::g_endRequested = false;
    }
    void TearDown() override {
        runtime::EmitterFreeParticles();
        runtime::EventTableRelease();
        platform::ShutdownBackend();
    }

    void Write(const std::string& name, std::span<const uint8_t> bytes) const {
        test_support::WriteFile(dir_ + "/" + name, std::string(bytes.begin(), bytes.end()));
    }
    // Writes `source` as src/NAME.src and compiles it with morv-build into the game folder as
    // NAME.
    void Compile(const std::string& name, const std::string& source) const {
        std::filesystem::create_directories(dir_ + "/src");
        test_support::WriteFile(dir_ + "/src/" + name + ".src", source);
        const auto compiled = test_support::RunProgram(
            {MORV_BUILD_EXECUTABLE, "compile", dir_ + "/src", dir_}, {}, dir_);
        ASSERT_EQ(compiled.exitCode, 0) << compiled.stderrText;
    }
    // The texts of the message boxes shown so far, all with the system's caption.
    static std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const auto& message : platform::headless::Messages()) {
            EXPECT_EQ(message.caption, "Morv-Engine v2.4.5");
            texts.push_back(message.text);
        }
        return texts;
    }

    std::string dir_;
};
