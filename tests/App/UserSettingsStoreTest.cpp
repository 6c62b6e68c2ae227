#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "App/FileUtil.h"
#include "App/UserSettingsStore.h"
#include "support/SmallDisk.h"
#include "support/TempFolders.h"

namespace fs = std::filesystem;

namespace {

class UserSettings : public ::testing::Test {
protected:
    void SetUp() override {
        UserSettingsStore::Get().SetEnabled(true);
        UserSettingsStore::Get().Unload();
    }
    void TearDown() override {
        UserSettingsStore::Get().SetEnabled(true);
        UserSettingsStore::Get().Unload();
    }

    std::string FileText(int32_t user) const {
        FileDataPtr file = LoadFileFromDocuments(UserSettingsStore::FileNameOf(user));
        return file ? std::string(file->view()) : "<none>";
    }

    TempFolders folders_;
};

}  // namespace

TEST_F(UserSettings, RoundTripThroughTheUsersFile) {
    LoadUserSettings(7);
    EXPECT_TRUE(SetUserSetting("MusicPanel_Option", "n"));
    EXPECT_TRUE(SetUserSettingInt("DAILY_EVENT_YEAR", 2025));
    EXPECT_TRUE(SetUserSettingIndexed("quest", 20006, "1"));
    EXPECT_TRUE(SetUserSetting("friend_42", "1700000000000_3"));
    EXPECT_EQ(FileText(7),
              "DAILY_EVENT_YEAR:2025|MusicPanel_Option:n|friend_42:1700000000000_3|quest_20006:1|");

    LoadUserSettings(8);  // another user starts empty and does not see user 7's values
    EXPECT_EQ(GetUserSetting("MusicPanel_Option"), "");
    EXPECT_TRUE(SetUserSetting("lair", "n"));

    LoadUserSettings(7);
    EXPECT_EQ(GetUserSetting("MusicPanel_Option"), "n");
    EXPECT_EQ(GetUserSetting("DAILY_EVENT_YEAR"), "2025");
    EXPECT_EQ(GetUserSettingIndexed("quest", 20006), "1");
    EXPECT_EQ(GetUserSetting("lair"), "");
    EXPECT_EQ(GetUserSetting("missing"), "");
    EXPECT_EQ(FileText(8), "lair:n|");
}

TEST_F(UserSettings, RefusesWhatTheFileCannotCarry) {
    LoadUserSettings(1);
    ASSERT_TRUE(SetUserSetting("kept", "1"));
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {{"a:b", "1"}, {"a|b", "1"}, {"key", "x:y"}, {"key", "x|y"}, {"", "1"}};
    for (const auto& c : cases) {
        EXPECT_FALSE(SetUserSetting(c.key, c.value)) << c.key << " " << c.value;
        EXPECT_EQ(GetUserSetting(c.key), "");
    }
    EXPECT_EQ(FileText(1), "kept:1|");
}

TEST_F(UserSettings, EmptyValuesAndRemovalDropTheKey) {
    LoadUserSettings(2);
    ASSERT_TRUE(SetUserSetting("a", "1"));
    ASSERT_TRUE(SetUserSetting("b", "2"));
    ASSERT_TRUE(SetUserSettingIndexed("quest", 5, "y"));
    EXPECT_TRUE(SetUserSetting("a", ""));
    EXPECT_TRUE(RemoveUserSetting("b"));
    EXPECT_TRUE(RemoveUserSettingIndexed("quest", 5));
    EXPECT_EQ(GetUserSetting("a"), "");
    EXPECT_EQ(FileText(2), "");
}

TEST_F(UserSettings, EveryChangeRewritesTheWholeFile) {
    LoadUserSettings(3);
    ASSERT_TRUE(SetUserSetting("a", "1"));
    ASSERT_TRUE(fs::remove(GetDocumentsPath(UserSettingsStore::FileNameOf(3))));
    EXPECT_TRUE(SetUserSetting("a", "1"));  // unchanged value, written anyway
    EXPECT_EQ(FileText(3), "a:1|");
}

// A damaged record is skipped alone: the sound records after it are read, so the next save keeps
// them; the damaged text is kept aside before that save rewrites the file.
TEST_F(UserSettings, DamagedRecordsAreSkippedAndTheFileKeptAside) {
    using namespace std::string_literals;
    struct Case {
        std::string file;
        const char* kept;  // the file after one more setting "z:9"
    } cases[] = {
        {"a:1|b:2:3|c:3|", "a:1|c:3|z:9|"},              // a ':' inside the value
        {"a:1:x|b:2|c:3|", "b:2|c:3|z:9|"},              // the first record with two colons
        {"a:1|b:2"s + '\0' + "x|c:3|", "a:1|c:3|z:9|"},  // a NUL inside a record
        {"a:1|broken|c:3|", "a:1|c:3|z:9|"},             // no ':' in a record
        {"a:1|:2|c:3|", "a:1|c:3|z:9|"},                 // an empty key
        {"a:1|b:2", "a:1|z:9|"},                         // the last record was cut
        {"\x01\xff garbage", "z:9|"},
    };
    for (const auto& c : cases) {
        const std::string aside = folders_.Documents() + "/" + UserSettingsStore::DamagedCopyNameOf(4);
        fs::remove(aside);
        TempFolders::Write(folders_.Documents() + "/usrs_4.cfg", c.file);
        LoadUserSettings(4);
        ASSERT_TRUE(SetUserSetting("z", "9"));
        EXPECT_EQ(FileText(4), c.kept) << c.file;
        FileDataPtr copy = LoadFileAtPath(aside);
        ASSERT_NE(copy, nullptr) << c.file;
        EXPECT_EQ(std::string(copy->view()), c.file);
    }
}

// A damaged settings file is kept aside under the first free aside name, never over an earlier
// aside copy, and on a full disk too: the copy is a second name of the file, so it takes no room,
// and the file itself stays whole at its name until a save can be written.
TEST_F(UserSettings, ADamagedFileIsKeptAsideBesideEarlierCopiesOnAFullDisk) {
    const SmallDisk disk("256k", folders_.Documents());
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const std::string file = folders_.Documents() + "/" + UserSettingsStore::FileNameOf(4);
    const std::string aside = folders_.Documents() + "/" + UserSettingsStore::DamagedCopyNameOf(4);
    const std::string damaged = "a:1|broken|c:3|";
    const struct {
        const char* label;
        bool earlier;
        bool full;
        std::string keptAt;
    } cases[] = {{"an earlier aside copy", true, false, aside + ".2"},
                 {"a full disk", false, true, aside},
                 {"an earlier aside copy on a full disk", true, true, aside + ".2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        UserSettingsStore::Get().Unload();
        for (const auto& entry : fs::directory_iterator(folders_.Documents())) fs::remove_all(entry.path());
        if (c.earlier) TempFolders::Write(aside, "EARLIER SALVAGE COPY");
        TempFolders::Write(file, damaged);
        if (c.full) disk.Fill();
        LoadUserSettings(4);
        EXPECT_EQ(GetUserSetting("c"), "3");
        EXPECT_EQ(SetUserSetting("z", "9"), !c.full);
        EXPECT_EQ(ReadWholeFile(c.keptAt), damaged) << "the damaged file, kept aside";
        if (c.earlier) {
            EXPECT_EQ(ReadWholeFile(aside), "EARLIER SALVAGE COPY");
        }
        EXPECT_EQ(FileText(4), c.full ? damaged : "a:1|c:3|z:9|");
        if (c.full) {
            // The next start on the same full disk meets the same damage: it keeps its one aside name
            // (it gained one more at every start).
            UserSettingsStore::Get().Unload();
            LoadUserSettings(4);
            EXPECT_EQ(ReadWholeFile(c.keptAt), damaged);
            EXPECT_FALSE(fs::exists(fs::symlink_status(aside + (c.earlier ? ".3" : ".2"))));
        }
        disk.Free();
    }
}

// A folder in the settings file's place failed every save for good: it is moved aside whole (its
// contents kept) and the user's settings are written again.
TEST_F(UserSettings, AFolderInTheFilesPlaceIsMovedAside) {
    const std::string file = folders_.Documents() + "/" + UserSettingsStore::FileNameOf(4);
    TempFolders::Write(file + "/inside.txt", "kept");
    LoadUserSettings(4);
    EXPECT_TRUE(SetUserSetting("z", "9"));
    EXPECT_EQ(FileText(4), "z:9|");
    EXPECT_EQ(
        ReadWholeFile(folders_.Documents() + "/" + UserSettingsStore::DamagedCopyNameOf(4) + "/inside.txt"),
        "kept");
}

// Changes inside a batch are made at once and written once, when the batch ends; a change of user
// writes what a batch left first.
TEST_F(UserSettings, ABatchWritesTheFileOnce) {
    LoadUserSettings(5);
    int32_t writes = 0;
    SetAtomicWriteObserver([&writes](const std::string&) { ++writes; });
    {
        const UserSettingsStore::Batch batch;
        for (int i = 0; i < 50; ++i) EXPECT_TRUE(SetUserSetting("quest_" + std::to_string(i), "n"));
        EXPECT_EQ(GetUserSetting("quest_49"), "n");
        EXPECT_EQ(writes, 0);
    }
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(UserSettingsStore::ParseRecords(FileText(5)).size(), 50u);
    {
        const UserSettingsStore::Batch batch;
        EXPECT_TRUE(SetUserSetting("a", "1"));
        LoadUserSettings(6);
        EXPECT_EQ(writes, 2);
    }
    EXPECT_EQ(writes, 2) << "nothing left to write for the new user";
    SetAtomicWriteObserver({});
    EXPECT_EQ(UserSettingsStore::ParseRecords(FileText(5)).count("a"), 1u);
}

// The store never writes a file its own read refuses: a setting that would take the file past
// the bound is refused, and the next start reads every setting kept before it. One such file lost
// all of a player's settings at the next start.
TEST_F(UserSettings, ASettingThatWouldOutgrowTheFileIsRefused) {
    LoadUserSettings(9);
    ASSERT_TRUE(SetUserSetting("options", "y"));
    // "big:" + value + "|" and "options:y|" fill the file to 10 bytes short of the bound.
    const std::string big(UserSettingsStore::kMaxFileBytes - 10 - 15, 'x');
    ASSERT_TRUE(SetUserSetting("big", big));
    struct Case {
        const char* key;
        std::string value;
        bool taken;
    } cases[] = {
        {"quest_1", "n", true},                            // 10 bytes: at the bound
        {"quest_2", "n", false},                           // past it
        {"big", big + "x", false},                         // a held value grown past it
        {"big", std::string(big.size() - 10, 'x'), true},  // a held value shrunk
        {"quest_2", "n", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetUserSetting(c.key, c.value), c.taken) << c.key;
        EXPECT_EQ(GetUserSetting(c.key) == c.value, c.taken) << c.key;
    }
    {
        const UserSettingsStore::Batch batch;
        EXPECT_FALSE(SetUserSetting("quest_3", "n")) << "refused inside a batch too";
    }
    EXPECT_LE(fs::file_size(GetDocumentsPath(UserSettingsStore::FileNameOf(9))),
              UserSettingsStore::kMaxFileBytes);
    LoadUserSettings(9);
    EXPECT_EQ(GetUserSetting("options"), "y");
    EXPECT_EQ(GetUserSetting("quest_2"), "n");
    EXPECT_FALSE(fs::exists(folders_.Documents() + "/" + UserSettingsStore::DamagedCopyNameOf(9)));
}

TEST_F(UserSettings, ASoundFileIsNotCopiedAside) {
    TempFolders::Write(folders_.Documents() + "/usrs_4.cfg", "a:1|b:2|");
    LoadUserSettings(4);
    ASSERT_TRUE(SetUserSetting("z", "9"));
    EXPECT_EQ(FileText(4), "a:1|b:2|z:9|");
    EXPECT_FALSE(fs::exists(folders_.Documents() + "/" + UserSettingsStore::DamagedCopyNameOf(4)));
}

TEST_F(UserSettings, NothingHappensWithoutAUserOrWhileDisabled) {
    EXPECT_FALSE(SetUserSetting("a", "1"));
    EXPECT_EQ(GetUserSetting("a"), "");

    LoadUserSettings(5);
    ASSERT_TRUE(SetUserSetting("a", "1"));
    UserSettingsStore::Get().SetEnabled(false);
    EXPECT_EQ(GetUserSetting("a"), "");
    EXPECT_FALSE(SetUserSetting("a", "2"));
    LoadUserSettings(6);  // ignored while disabled
    UserSettingsStore::Get().SetEnabled(true);
    EXPECT_EQ(UserSettingsStore::Get().CurrentUser(), 5);
    EXPECT_EQ(GetUserSetting("a"), "1");
    EXPECT_EQ(FileText(5), "a:1|");
}

TEST_F(UserSettings, DeletingAFileKeepsTheSettingsInMemory) {
    LoadUserSettings(-9);
    ASSERT_TRUE(SetUserSetting("a", "1"));
    ASSERT_EQ(FileText(-9), "a:1|");
    EXPECT_TRUE(DeleteUserSettingsFile(-9));
    EXPECT_EQ(FileText(-9), "<none>");
    EXPECT_EQ(GetUserSetting("a"), "1");
    EXPECT_TRUE(DeleteUserSettingsFile(12345));  // a missing file is no error
}

TEST_F(UserSettings, FlagsAreYesNoMarks) {
    LoadUserSettings(10);
    ASSERT_TRUE(SetUserSettingFlag("SoundPanel_Option", false));
    ASSERT_TRUE(SetUserSettingFlag("PushPanel_Option", true));
    ASSERT_TRUE(SetUserSetting("odd", "maybe"));
    EXPECT_EQ(GetUserSetting("SoundPanel_Option"), "n");
    EXPECT_FALSE(GetUserSettingFlag("SoundPanel_Option", true));
    EXPECT_TRUE(GetUserSettingFlag("PushPanel_Option", false));
    EXPECT_TRUE(GetUserSettingFlag("odd", true));
    EXPECT_FALSE(GetUserSettingFlag("unset", false));
}
