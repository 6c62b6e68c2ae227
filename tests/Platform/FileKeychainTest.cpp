// The keychain file: items survive a new reader, the file is the owner's alone, and a damaged
// file reads as empty.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "Platform/FileKeychain.h"
#include "support/TempFolders.h"

namespace {

TEST(FileKeychain, StoresItemsInAnOwnerOnlyFile) {
    TempFolders folders;
    const std::string path = folders.Documents() + "/keychain.json";
    FileKeychain keychain(path, "org.dragontown.client");
    EXPECT_EQ(keychain.Read("LoginId"), std::nullopt);
    ASSERT_TRUE(keychain.Store("LoginId", "0A1B-\"quoted\""));
    ASSERT_TRUE(keychain.Store("LoginIdType", "RAND"));
    ASSERT_TRUE(keychain.Store("LoginIdType", "GC"));

    FileKeychain again(path, "org.dragontown.client");
    EXPECT_EQ(again.Read("LoginId"), "0A1B-\"quoted\"");
    EXPECT_EQ(again.Read("LoginIdType"), "GC");
    EXPECT_EQ(FileKeychain(path, "another.service").Read("LoginId"), std::nullopt);

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(FileKeychain, DamagedFileReadsAsEmpty) {
    TempFolders folders;
    const std::string path = folders.Documents() + "/keychain.json";
    TempFolders::Write(path, "{\"org.dragontown.client\":{\"LoginId\":");
    FileKeychain keychain(path, "org.dragontown.client");
    EXPECT_EQ(keychain.Read("LoginId"), std::nullopt);
    EXPECT_TRUE(keychain.IsDamaged());
    ASSERT_TRUE(keychain.Store("LoginId", "X"));
    EXPECT_EQ(keychain.Read("LoginId"), "X");
    EXPECT_FALSE(keychain.IsDamaged());
    // What the damaged file held is kept aside, not written over.
    EXPECT_EQ(ReadWholeFile(path + ".damaged"), "{\"org.dragontown.client\":{\"LoginId\":");
}

// A file far larger than any identities was read whole at every start, and then, refused past its
// bound, cost the player the town; so did a file whose items were followed by other bytes (a write
// cut into an older, longer file). Only its first bytes are read: when they begin with the items
// whole, the items are kept and the file is rewritten with them alone, and one with other bytes
// after them is first kept aside as it was; when they do not, the file is damaged and kept aside
// before a store.
TEST(FileKeychain, AFileOverItsBoundKeepsTheItemsOfItsFirstBytes) {
    TempFolders folders;
    const std::string path = folders.Documents() + "/keychain.json";
    const std::string sound = R"({"org.dragontown.client":{"LoginId":"KEPT"}})";
    const std::uintmax_t past = FileKeychain::kMaxFileBytes + 1;
    struct Case {
        const char* label;
        std::string file;
        bool kept;
        bool keptAside;  // the file as it was, beside the rewritten one
    };
    const Case cases[] = {
        {"blanks up to the bound", sound + std::string(FileKeychain::kMaxFileBytes - sound.size(), ' '), true,
         false},
        {"blanks past the bound", sound + std::string(past - sound.size(), ' '), true, false},
        {"NULs past the bound", sound + std::string(2 * past, '\0'), true, false},
        {"the items cut at the bound", std::string(past - 2, '[') + sound, false, true},
        {"the items cut in half", sound.substr(0, sound.size() / 2), false, true},
        {"garbage past the bound after the items", sound + "x" + std::string(past, ' '), true, true},
        {"5 bytes of garbage after the items", sound + "grbge", true, true},
        {"a line end, 8 NULs and garbage after the items", sound + "\n" + std::string(8, '\0') + "garbage",
         true, true},
        {"a second object after the items", sound + R"({"org.dragontown.client":{"LoginId":"LOST"}})", true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove(path + ".damaged");
        TempFolders::Write(path, c.file);
        FileKeychain keychain(path, "org.dragontown.client");
        EXPECT_EQ(keychain.IsDamaged(), !c.kept);
        EXPECT_EQ(keychain.Read("LoginId"), c.kept ? std::optional<std::string>("KEPT") : std::nullopt);
        if (c.kept) {
            EXPECT_LE(std::filesystem::file_size(path), FileKeychain::kMaxFileBytes) << "rewritten";
            if (c.keptAside) {
                EXPECT_EQ(ReadWholeFile(path), sound) << "rewritten with the items alone";
            }
            EXPECT_EQ(FileKeychain(path, "org.dragontown.client").Read("LoginId"), "KEPT");
        } else {
            ASSERT_TRUE(keychain.Store("LoginId", "NEW"));
            EXPECT_EQ(keychain.Read("LoginId"), "NEW");
        }
        ASSERT_EQ(std::filesystem::exists(path + ".damaged"), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(std::filesystem::file_size(path + ".damaged"), c.file.size());
        }
    }
}

TEST(FileKeychain, AMissingFileIsNotDamaged) {
    TempFolders folders;
    FileKeychain keychain(folders.Documents() + "/keychain.json", "org.dragontown.client");
    EXPECT_FALSE(keychain.IsDamaged());
}

}  // namespace
