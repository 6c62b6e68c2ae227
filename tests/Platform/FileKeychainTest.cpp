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

// A file far larger than any identities (a sound one padded with blanks) was read whole at every
// start: past its bound it is damaged unread, and kept aside whole before a store.
TEST(FileKeychain, AFileOverItsBoundIsDamagedUnread) {
    TempFolders folders;
    const std::string path = folders.Documents() + "/keychain.json";
    const std::string sound = R"({"org.dragontown.client":{"LoginId":"KEPT"}})";
    for (const std::uintmax_t size : {FileKeychain::kMaxFileBytes, FileKeychain::kMaxFileBytes + 1}) {
        SCOPED_TRACE(size);
        TempFolders::Write(path, sound + std::string(size - sound.size(), ' '));
        FileKeychain keychain(path, "org.dragontown.client");
        const bool withinBound = size == FileKeychain::kMaxFileBytes;
        EXPECT_EQ(keychain.Read("LoginId"), withinBound ? std::optional<std::string>("KEPT") : std::nullopt);
        EXPECT_EQ(keychain.IsDamaged(), !withinBound);
    }
    FileKeychain keychain(path, "org.dragontown.client");
    ASSERT_TRUE(keychain.Store("LoginId", "NEW"));
    EXPECT_EQ(std::filesystem::file_size(path + ".damaged"), FileKeychain::kMaxFileBytes + 1);
    EXPECT_EQ(keychain.Read("LoginId"), "NEW");
}

TEST(FileKeychain, AMissingFileIsNotDamaged) {
    TempFolders folders;
    FileKeychain keychain(folders.Documents() + "/keychain.json", "org.dragontown.client");
    EXPECT_FALSE(keychain.IsDamaged());
}

}  // namespace
