#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/files.h"
#include "platform/text.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

class GameFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        root_ = test_support::MakeScratchDir();
        fs::create_directories(root_ + "/Data/Sub");
        test_support::WriteFile(root_ + "/Data/Sub/Image.PNG", "x");
        test_support::WriteFile(root_ + "/scene.scn", "s");
        test_support::WriteFile(root_ + "/\xe8\xa1\xa8.bmp", "k");  // "表" in UTF-8
        ASSERT_TRUE(platform::SetGameDirectory(root_));
    }
    void TearDown() override { fs::current_path(previous_); }

    std::string Resolved(std::string_view name) {
        auto path = platform::ResolveGameFile(name);
        if (!path) return "<refused>";
        return path->substr(platform::GameDirectory().size());
    }

    fs::path previous_;
    std::string root_;
};

TEST_F(GameFolder, ResolvesNamesFromGameData) {
    const struct {
        std::string_view name;
        std::string_view expected;
    } cases[] = {
        {"scene.scn", "scene.scn"},
        {"SCENE.SCN", "scene.scn"},
        {"data\\sub\\image.png", "Data/Sub/Image.PNG"},
        {"Data/Sub/Image.PNG", "Data/Sub/Image.PNG"},
        {"Data\\.\\Sub\\..\\Sub\\image.png", "Data/Sub/Image.PNG"},
        {"\x95\x5c.bmp", "\xe8\xa1\xa8.bmp"},  // CP932 trail byte 0x5C is not a separator
        {"/etc/passwd", "<refused>"},
        {"..\\..\\x", "<refused>"},
        {"Data\\..\\..\\scene.scn", "<refused>"},
        {"C:\\scene.scn", "<refused>"},
        {"missing.bmp", "<refused>"},
        {"scene.scn\\inner", "<refused>"},
        {"", "<refused>"},
        {"\x81", "<refused>"},  // a lead byte without its trail byte
    };
    for (const auto& c : cases) EXPECT_EQ(Resolved(c.name), c.expected) << c.name;
}

// Only regular files are read, and only within the size cap; links are followed while they stay
// in the folder. A FIFO without a writer must not block, /dev/zero must not be read for ever.
TEST_F(GameFolder, OnlyRegularFilesInsideTheFolderAreRead) {
    const std::string outside = root_ + "/../outside.dat";
    test_support::WriteFile(outside, "o");
    ASSERT_EQ(::mkfifo((root_ + "/fifo.dat").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root_ + "/zero.dat");
    fs::create_symlink("Data/Sub/Image.PNG", root_ + "/inside.png");
    fs::create_symlink(fs::absolute(outside), root_ + "/out.dat");
    {
        std::FILE* huge = std::fopen((root_ + "/huge.dat").c_str(), "wb");
        ASSERT_NE(huge, nullptr);
        ASSERT_EQ(::ftruncate(::fileno(huge), static_cast<off_t>(platform::kMaxReadSize) + 1), 0);
        std::fclose(huge);
        std::FILE* cap = std::fopen((root_ + "/cap.dat").c_str(), "wb");
        ASSERT_NE(cap, nullptr);
        ASSERT_EQ(::ftruncate(::fileno(cap), static_cast<off_t>(platform::kMaxReadSize)), 0);
        std::fclose(cap);
    }
    const struct {
        const char* name;
        bool resolved, read;
        size_t size;
    } cases[] = {
        {"scene.scn", true, true, 1},
        {"inside.png", true, true, 1},  // a link inside the folder
        {"out.dat", false, true, 1},    // a link out of it: refused by name, a file all the same
        {"fifo.dat", true, false, 0},   // no writer: refused at once
        {"zero.dat", false, false, 0},  // a device, outside too
        {"Data", true, false, 0},       // a folder
        {"huge.dat", true, false, 0},   // above the cap
        {"cap.dat", true, true, platform::kMaxReadSize},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> path = platform::ResolveGameFile(c.name);
        EXPECT_EQ(path.has_value(), c.resolved) << c.name;
        // The readers check what the path is, whatever name led to it.
        std::vector<uint8_t> bytes;
        EXPECT_EQ(platform::ReadWholeFile(root_ + "/" + c.name, bytes), c.read) << c.name;
        EXPECT_EQ(bytes.size(), c.size) << c.name;
        uint8_t first[1];
        EXPECT_EQ(platform::ReadFileStart(root_ + "/" + c.name, first), c.read) << c.name;
    }
    // A file is written only into a folder inside: not through a folder link that leads out.
    fs::create_directory(root_ + "/../outside");
    fs::create_directory_symlink(fs::absolute(root_ + "/../outside"), root_ + "/away");
    fs::create_directory_symlink("Data", root_ + "/near");
    EXPECT_FALSE(platform::ResolveGameFileForWrite("away\\save1.dat").has_value());
    EXPECT_TRUE(platform::ResolveGameFileForWrite("near\\save1.dat").has_value());
    EXPECT_TRUE(platform::ResolveGameFileForWrite("save1.dat").has_value());
    // The devices themselves, by their own names.
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(platform::ReadWholeFile("/dev/zero", bytes));
    EXPECT_FALSE(platform::ReadWholeFile("/dev/null", bytes));
}

TEST_F(GameFolder, WriteResolutionKeepsExistingCaseAndAllowsNewLeaf) {
    auto existing = platform::ResolveGameFileForWrite("data\\SUB\\image.png");
    ASSERT_TRUE(existing);
    EXPECT_EQ(existing->substr(platform::GameDirectory().size()), "Data/Sub/Image.PNG");
    auto fresh = platform::ResolveGameFileForWrite("data\\save01.dat");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->substr(platform::GameDirectory().size()), "Data/save01.dat");
    EXPECT_FALSE(platform::ResolveGameFileForWrite("nofolder\\save01.dat"));
    EXPECT_FALSE(platform::ResolveGameFileForWrite("..\\save01.dat"));
}

TEST_F(GameFolder, WholeFileWriteReplacesOrLeavesTheOldFile) {
    const std::string path = root_ + "/save.dat";
    const std::vector<uint8_t> first = {1, 2, 3};
    ASSERT_TRUE(platform::WriteWholeFile(path, first));
    std::vector<uint8_t> read;
    ASSERT_TRUE(platform::ReadWholeFile(path, read));
    EXPECT_EQ(read, first);

    // A write that fails half-way (the file-size limit stands in for a full disk, and holds
    // for root too): failure reported, the old file whole.
    std::vector<uint8_t> big(4096, 7);
    struct rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool wrote = platform::WriteWholeFile(path, big);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(wrote);
    ASSERT_TRUE(platform::ReadWholeFile(path, read));
    EXPECT_EQ(read, first);

    // A target that is a folder cannot be replaced: failure, and no temporary file left.
    EXPECT_FALSE(platform::WriteWholeFile(root_ + "/Data", first));
    for (const auto& entry : fs::directory_iterator(root_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
}

TEST(Cp932, ConvertsBothWaysAndRefusesBadBytes) {
    EXPECT_EQ(platform::Cp932ToUtf8("\x95\x5c"), "\xe8\xa1\xa8");
    EXPECT_EQ(platform::Cp932ToUtf8("a\\b~"), "a\\b~");  // backslash and tilde stay themselves
    EXPECT_EQ(platform::Utf8ToCp932("\xe8\xa1\xa8"), "\x95\x5c");
    EXPECT_FALSE(platform::Cp932ToUtf8("\x81"));
    EXPECT_EQ(platform::Cp932ToUtf8Lossy("a\x81"), "a?");
}

}  // namespace
