// Files the game keeps between runs, read at start-up or at login, are bounded by what the game
// writes into them: a copy at its bound is read as before, one byte more is damaged and takes the
// reader's fallback unread (a version file reads as none, the notice cache is emptied, the settings
// are moved aside and the user starts without them).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "App/FileUtil.h"
#include "App/UserSettingsStore.h"
#include "Scene/GameScene/Common/NoticeManager.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "StartupTestSupport.h"

namespace fs = std::filesystem;

namespace {
constexpr int32_t kUser = 7;

class OversizedFilesTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        UserSettingsStore::Get().SetEnabled(true);
        UserSettingsStore::Get().Unload();
    }
    void TearDown() override {
        UserSettingsStore::Get().Unload();
        StartupTest::TearDown();
    }
};

// The sound head, then padding of 'x' that the reader never takes, up to `size` bytes.
std::string Padded(const std::string& head, const std::string& before, const std::string& after,
                   size_t size) {
    return head + before + std::string(size - head.size() - before.size() - after.size(), 'x') + after;
}

std::string NoticeLine() {
    NoticeEntry notice;
    notice.id = 5;
    notice.displayOrder = 1;
    notice.type = 1;
    notice.isListed = true;
    notice.displayEndDate = 4000000000;
    notice.text = "sound";
    return notice.WriteLine();
}
}  // namespace

TEST_F(OversizedFilesTest, AFileOverItsBoundIsDamagedAndTakesItsFallbackUnread) {
    struct Case {
        const char* what;
        std::string path;  // the file's place in the temporary folders
        uintmax_t bound;   // the largest copy the reader takes
        std::function<std::string(uintmax_t)> contents;
        std::function<std::string()> read;    // what the reader took from the file
        std::string soundRead;                // ... from a copy at its bound
        std::string damagedRead;              // ... from a copy one byte larger
        std::function<bool(uintmax_t)> kept;  // what the fallback left on the disk, given the copy's size
    };
    const std::string caches = folders_.Caches() + "/", documents = folders_.Documents() + "/";
    const std::string settings = documents + UserSettingsStore::FileNameOf(kUser);
    const std::string settingsAside = documents + UserSettingsStore::DamagedCopyNameOf(kUser);
    const Case cases[] = {
        {"the installed data's version file", caches + kCurrentVersionFileName, kMaxVersionFileBytes,
         [](uintmax_t size) { return Padded("CSV-Version:20\nPatch-Version:7\n", "\n", "", size); },
         [] { return std::to_string(DataVersions::Unpack(GetCurrentVersions()).csv); }, "20", "12",
         // The reader changes nothing; the start-up rewrites a damaged copy when it purges.
         [&](uintmax_t size) { return fs::file_size(caches + kCurrentVersionFileName) == size; }},
        {"the notice cache", caches + NoticeManager::kFileName, NoticeManager::kMaxFileBytes,
         [](uintmax_t size) { return Padded(NoticeLine(), "\n", "", size); },
         [] { return std::to_string(NoticeManager().Entries().size()); }, "1", "0",
         // Sound: rewritten with the notice kept; damaged: emptied, the next login lists them again.
         [&](uintmax_t size) {
             const std::string left = CachesFile(NoticeManager::kFileName);
             return size == NoticeManager::kMaxFileBytes ? left == NoticeLine() : left.empty();
         }},
        {"the user's settings", settings, UserSettingsStore::kMaxFileBytes,
         [](uintmax_t size) { return Padded("MusicPanel_Option:n|", "pad:", "|", size); },
         [] {
             LoadUserSettings(kUser);
             return GetUserSetting("MusicPanel_Option");
         },
         "n", "",
         // Sound: left in place; damaged: moved aside whole, so no save can overwrite it.
         [&](uintmax_t size) {
             if (size == UserSettingsStore::kMaxFileBytes) return fs::file_size(settings) == size;
             return !fs::exists(settings) && fs::file_size(settingsAside) == size;
         }},
    };
    WriteBundleVersions(12, 3);
    for (const Case& c : cases) {
        for (const uintmax_t size : {c.bound, c.bound + 1}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(size) + " bytes");
            TempFolders::Write(c.path, c.contents(size));
            ASSERT_EQ(fs::file_size(c.path), size);
            EXPECT_EQ(c.read(), size == c.bound ? c.soundRead : c.damagedRead);
            EXPECT_TRUE(c.kept(size));
        }
    }
    // The settings start over after the damaged copy and are kept again.
    EXPECT_TRUE(SetUserSetting("MusicPanel_Option", "y"));
    EXPECT_EQ(ReadWholeFile(settings), "MusicPanel_Option:y|");
}

// The bounded read refuses only what is over the caller's bound, and never more than the read cap.
TEST_F(OversizedFilesTest, TheBoundedReadTakesUpToItsBound) {
    const std::string path = folders_.Caches() + "/bounded.bin";
    TempFolders::Write(path, std::string(100, 'a'));
    EXPECT_NE(LoadFileAtPath(path, 100), nullptr);
    EXPECT_EQ(LoadFileAtPath(path, 99), nullptr);
    EXPECT_NE(LoadFileFromCaches("bounded.bin", 100), nullptr);
    EXPECT_EQ(LoadFileFromCaches("bounded.bin", 99), nullptr);
    EXPECT_FALSE(IsFileLargerThan(path, 100));
    EXPECT_TRUE(IsFileLargerThan(path, 99));
    EXPECT_FALSE(IsFileLargerThan(folders_.Caches(), 0)) << "a folder is no over-large file";
    EXPECT_FALSE(IsFileLargerThan(path + ".missing", 0));
}
