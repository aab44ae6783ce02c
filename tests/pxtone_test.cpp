#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "runtime/pxtone/pxtone.h"
#include "test_support.h"

namespace {

const std::string kComplete = std::string(MORV_FAKE_PXTONE_DIR) + "/complete/libpxtone.so";
const std::string kIncomplete = std::string(MORV_FAKE_PXTONE_DIR) + "/incomplete/libpxtone.so";

class TuneLibrary : public ::testing::Test {
protected:
    void SetUp() override { platform::SelectBackend(platform::BackendKind::Headless); }
    void TearDown() override {
        runtime::PxtoneUnbind();
        platform::ShutdownBackend();
    }

    std::string TakeLog() { return test_support::TakeFakeTuneLog(kComplete); }
    // RTLD_NOLOAD finds the library only if it is already loaded, so a test must bind it first.
    // The dlclose gives back just the reference taken here, and the binding keeps its own.
    void SetReadyResult(int32_t result) {
        void* handle = ::dlopen(kComplete.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        reinterpret_cast<void (*)(int32_t)>(::dlsym(handle, "fake_pxtone_set_ready_result"))(result);
        ::dlclose(handle);
    }
};

TEST_F(TuneLibrary, MissingLibraryIsSilentAndEveryCallDoesNothing) {
    EXPECT_FALSE(runtime::PxtoneBindFrom("/nonexistent/libpxtone.so"));
    EXPECT_FALSE(runtime::PxtoneAvailable());
    // A missing library is no error and shows no message, unlike one that is found but incomplete.
    EXPECT_TRUE(platform::headless::Messages().empty());
    runtime::PxtoneReady();
    EXPECT_FALSE(runtime::PxtoneTuneLoad("tune.ptcop"));
    EXPECT_EQ(runtime::PxtoneTuneStop(), 0);
}

TEST_F(TuneLibrary, IncompleteLibraryWarnsAndRunsWithout) {
    EXPECT_FALSE(runtime::PxtoneBindFrom(kIncomplete));
    EXPECT_FALSE(runtime::PxtoneAvailable());
    ASSERT_EQ(platform::headless::Messages().size(), 1u);
    EXPECT_EQ(platform::headless::Messages()[0].text, "pxtone.dllを正常に読み込めませんでした。");
}

TEST_F(TuneLibrary, CompleteLibraryGetsTheCallsInOrder) {
    ASSERT_TRUE(runtime::PxtoneBindFrom(kComplete));
    // Throws away what was logged before this point, so the comparison below starts at Ready.
    TakeLog();
    runtime::PxtoneReady();
    EXPECT_EQ(runtime::PxtoneTuneIsStreaming(), 0);
    runtime::PxtoneTuneRelease();
    EXPECT_TRUE(runtime::PxtoneTuneLoad("bgm.ptcop"));
    runtime::PxtoneTuneSetLoop(true);
    runtime::PxtoneTuneStart(0, 0);
    runtime::PxtoneTuneSetVolume(0.5);
    EXPECT_EQ(runtime::PxtoneTuneStop(), 4321);
    EXPECT_EQ(TakeLog(),
              "Ready(0,2,22050,16,0.10,1,0);IsStreaming;TuneRelease;Load(bgm.ptcop);SetLoop(1);"
              "Start(0,0);SetVolume(0.50);Stop;");
    EXPECT_TRUE(platform::headless::Messages().empty());
    runtime::PxtoneUnbind();
    EXPECT_FALSE(runtime::PxtoneAvailable());
}

TEST_F(TuneLibrary, FailedReadyWarnsWithTheLibrarysErrorAndGoesOn) {
    ASSERT_TRUE(runtime::PxtoneBindFrom(kComplete));
    SetReadyResult(0);
    runtime::PxtoneReady();
    // The result is held inside the library, so it is set back to success for tests that may find
    // it still loaded.
    SetReadyResult(1);
    ASSERT_EQ(platform::headless::Messages().size(), 1u);
    EXPECT_EQ(platform::headless::Messages()[0].text,
              "MRV: pxtoneの初期化に失敗しました。: pxtone: no device");
    EXPECT_TRUE(runtime::PxtoneAvailable());
}

}  // namespace
