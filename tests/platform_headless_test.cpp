/*
 * Drives the headless backend through the ordinary platform calls and reads back what it recorded:
 * window, last frame, message boxes and clock. The fixture selects the backend before each test
 * and shuts it down afterwards; the tests count presents, messages and milliseconds from zero, so
 * they rely on nothing being left over. The last test instead runs the program itself and judges
 * its exit code and error output.
 */
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/event_queue.h"
#include "platform/headless/headless.h"
#include "platform/message_box.h"
#include "platform/surface.h"
#include "test_support.h"

namespace {

namespace headless = platform::headless;

class Headless : public ::testing::Test {
protected:
    void SetUp() override { platform::SelectBackend(platform::BackendKind::Headless); }
    void TearDown() override { platform::ShutdownBackend(); }
};

TEST_F(Headless, DisplayRecordsEveryPresentAndKeepsTheLastFrame) {
    auto& display = platform::GetDisplay();
    ASSERT_TRUE(display.Open({320, 240, false, true, "demo"}));
    ASSERT_NE(headless::OpenedWindow(), nullptr);
    EXPECT_EQ(headless::OpenedWindow()->clientWidth, 320);

    platform::Surface surface;
    ASSERT_EQ(surface.Create(4, 2, platform::PixelLayout::Rgb565), platform::HR::Ok);
    surface.Fill(nullptr, 0xF800);
    // Rectangles are left, top, right, bottom, the last two exclusive, so this is the single pixel
    // at x 3, y 1, the last one of the 4 x 2 surface.
    const base::Rect corner{3, 1, 4, 2};
    surface.Fill(&corner, 0x001F);
    EXPECT_TRUE(display.Present(surface.View(), {0, 0, 320, 240}));
    EXPECT_TRUE(display.Present(surface.View(), {0, 0, 320, 240}));
    EXPECT_EQ(headless::PresentCount(), 2u);
    const headless::CapturedFrame* frame = headless::LastFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width, 4);
    EXPECT_EQ(frame->layout, platform::PixelLayout::Rgb565);
    // 4 x 2 pixels of 2 bytes give 16, so the captured rows carry no padding. Pixels are read low
    // byte first; bytes 14 and 15 are the corner pixel.
    ASSERT_EQ(frame->pixels.size(), 16u);
    EXPECT_EQ(frame->pixels[0] | frame->pixels[1] << 8, 0xF800);
    EXPECT_EQ(frame->pixels[14] | frame->pixels[15] << 8, 0x001F);

    // The mode list has only 16- and 32-bit modes.
    for (const platform::DisplayMode& mode : display.ListModes())
        EXPECT_TRUE(mode.bits == 16 || mode.bits == 32);
}

TEST_F(Headless, SurfaceFillRefusesRectanglesNotInside) {
    platform::Surface surface;
    ASSERT_EQ(surface.Create(8, 8, platform::PixelLayout::Xrgb8888), platform::HR::Ok);
    // In turn: left of the surface, right edge 9 beyond width 8, empty because left equals right,
    // and inverted.
    const base::Rect refused[] = {{-1, 0, 4, 4}, {0, 0, 9, 1}, {4, 4, 4, 5}, {5, 5, 2, 2}};
    for (const base::Rect& rect : refused) EXPECT_EQ(surface.Fill(&rect, 1), platform::HR::InvalidRect);
    // A row is 8 pixels of 4 bytes, hence 32. A refused fill writes nothing, not even the part
    // that lies inside.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 32; ++x) EXPECT_EQ(surface.Row(y)[x], 0);
}

TEST_F(Headless, MessageBoxesAreRecordedAndQuestionsAnsweredFromTheSetting) {
    platform::ShowWarning(platform::kMessageCaption, "警告");
    // Until SetAnswer is called the answer is no. The question is recorded all the same, so the
    // second one is at index 2.
    EXPECT_FALSE(platform::AskYesNo(platform::kMessageCaption, "質問"));
    headless::SetAnswer(true);
    EXPECT_TRUE(platform::AskYesNo(platform::kMessageCaption, "質問"));
    const auto& messages = headless::Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].caption, "Morv-Engine v2.4.5");
    EXPECT_EQ(messages[0].text, "警告");
    EXPECT_FALSE(messages[0].question);
    EXPECT_TRUE(messages[2].question);
    EXPECT_TRUE(messages[2].answer);
}

TEST_F(Headless, ClockMovesOnlyWhenTold) {
    EXPECT_EQ(platform::NowMs(), 0u);
    platform::SleepMs(16);
    headless::AdvanceClock(4);
    EXPECT_EQ(platform::NowMs(), 20u);
    headless::SetClock(0xFFFFFFF0u);
    headless::AdvanceClock(0x20);
    EXPECT_EQ(platform::NowMs(), 0x10u);  // wraps: differences are taken unsigned
    headless::SetClockStepPerPresent(17);
    platform::Surface surface;
    surface.Create(2, 2, platform::PixelLayout::Xrgb8888);
    // No window was opened in this test, yet the present still moves the clock: 0x10 + 17 = 0x21.
    platform::GetDisplay().Present(surface.View(), surface.Bounds());
    EXPECT_EQ(platform::NowMs(), 0x21u);
}

TEST_F(Headless, EventQueueHandsEventsToOneHandlerInOrder) {
    platform::PostEvent({platform::EventType::FocusLost});
    platform::PostEvent({platform::EventType::WindowMoved, 10, 20});
    std::vector<platform::EventType> seen;
    platform::DispatchEvents([&](const platform::PlatformEvent& e) {
        seen.push_back(e.type);
        if (e.type == platform::EventType::WindowMoved) {
            EXPECT_EQ(e.b, 20);
        }
    });
    EXPECT_EQ(seen, (std::vector{platform::EventType::FocusLost, platform::EventType::WindowMoved}));
    platform::PlatformEvent none;
    // Dispatching has emptied the queue.
    EXPECT_FALSE(platform::PollEvent(none));
}

TEST(Executable, MissingSceneFileShowsTheSystemMessage) {
    const std::string dir = test_support::MakeScratchDir();
    // Nothing is put in the scratch folder, so there is no scene file to open.
    const auto result = test_support::RunMorv(dir, {}, {"MORV_HEADLESS=1"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.stderrText.find("シーンファイルが開けませんでした。\nアプリケーションを終了します。"),
              std::string::npos)
        << result.stderrText;
    EXPECT_NE(result.stderrText.find("Morv-Engine v2.4.5"), std::string::npos);
}

}  // namespace
