// The keychain file: items survive a new reader, the file is the owner's alone, and a damaged
// file reads as empty.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "App/FileUtil.h"
#include "Platform/FileKeychain.h"
#include "support/SmallDisk.h"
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

// A name written twice: the reader takes the first, and a store that replaced only that one left
// the second to be read back (the next start logged in as an identity neither stored nor in use).
// The file is damaged like one with other bytes after its items: read as the JSON reader reads it,
// kept aside as it was, rewritten whole. Set aside again, an earlier copy is never written over,
// and an aside name taken by a folder gets the next one.
TEST(FileKeychain, ARepeatedNameReadsAsTheFirstAndEveryAsideCopyIsKept) {
    TempFolders folders;
    const std::string path = folders.Documents() + "/keychain.json";
    const std::string service = "org.dragontown.client";
    const std::string record = R"({"org.dragontown.client":{"LoginId":"SAMPLE","LoginIdType":"RAND"}})";
    const struct Case {
        const char* label;
        std::string file;
        std::function<void()> before;
        std::optional<std::string> read;
        std::string firstAside;  // where the file as it was is kept
    } cases[] = {
        {"the identity twice",
         R"({"org.dragontown.client":{"LoginId":"A","LoginId":"B","LoginIdType":"RAND"}})", [] {}, "A",
         path + kAsideSuffix},
        {"the service twice",
         R"({"org.dragontown.client":{"LoginId":"A"},"org.dragontown.client":{"LoginId":"B"}})", [] {}, "A",
         path + kAsideSuffix},
        {"the identity twice, a folder at the aside name",
         R"({"org.dragontown.client":{"LoginId":"A","LoginId":"B"}})",
         [&] { std::filesystem::create_directories(path + kAsideSuffix); }, "A", path + kAsideSuffix + ".2"},
        {"an empty object, then the record", "{}" + record, [] {}, std::nullopt, path + kAsideSuffix},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const auto& entry : std::filesystem::directory_iterator(folders.Documents()))
            std::filesystem::remove_all(entry.path());
        c.before();
        TempFolders::Write(path, c.file);
        FileKeychain keychain(path, service);
        EXPECT_EQ(keychain.Read("LoginId"), c.read);
        EXPECT_EQ(ReadWholeFile(c.firstAside), c.file) << "the file as it was, kept aside";
        ASSERT_TRUE(keychain.Store("LoginId", "C"));
        EXPECT_EQ(FileKeychain(path, service).Read("LoginId"), "C") << "a fresh read gives what was stored";
        EXPECT_EQ(ReadWholeFile(c.firstAside), c.file) << "a later set-aside keeps the first copy";
        EXPECT_EQ(ReadWholeFile(path).find("\"B\""), std::string::npos) << ReadWholeFile(path);
    }
}

TEST(FileKeychain, AMissingFileIsNotDamaged) {
    TempFolders folders;
    FileKeychain keychain(folders.Documents() + "/keychain.json", "org.dragontown.client");
    EXPECT_FALSE(keychain.IsDamaged());
}

// Something at the keychain's name that is no file (a FIFO, a folder) holds no identity: it is
// named as damaged, so the nickname box says the account's record is damaged, and a new identity
// is still stored in its place. A folder there was never moved: the new identity could not be
// stored, and every start made a new town. A store sets it aside with what it holds (a FIFO is
// replaced), and the identity stored is the one the next start reads.
TEST(FileKeychain, AFifoOrAFolderAtItsNameIsDamaged) {
    TempFolders folders;
    const std::string path = folders.Documents() + "/keychain.json";
    const struct {
        const char* label;
        std::function<bool()> make;
        bool setAside;
    } cases[] = {{"a FIFO", [&] { return mkfifo(path.c_str(), 0600) == 0; }, false},
                 {"a folder",
                  [&] {
                      TempFolders::Write(path + "/inside.txt", "kept");
                      return true;
                  },
                  true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const auto& entry : std::filesystem::directory_iterator(folders.Documents()))
            std::filesystem::remove_all(entry.path());
        ASSERT_TRUE(c.make());
        FileKeychain keychain(path, "org.dragontown.client");
        EXPECT_TRUE(keychain.IsDamaged());
        EXPECT_EQ(keychain.Read("LoginId"), std::nullopt);
        ASSERT_TRUE(keychain.Store("LoginId", "NEW"));
        FileKeychain nextStart(path, "org.dragontown.client");
        EXPECT_FALSE(nextStart.IsDamaged());
        EXPECT_EQ(nextStart.Read("LoginId"), "NEW");
        EXPECT_EQ(ReadWholeFile(path + kAsideSuffix + "/inside.txt"), c.setAside ? "kept" : "");
    }
}

// A damaged keychain on a full disk: its repair cannot be written, and the damaged file stays at
// its name, still read as it was (the player's identity), with no aside copy left behind; once
// there is room, the repair is written and the damaged file kept aside, beside an earlier aside
// copy it never replaces. At no moment is there no keychain at its name.
TEST(FileKeychain, ADamagedFileOnAFullDiskStaysAtItsName) {
    TempFolders folders;
    const SmallDisk disk("256k", folders.Documents());
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const std::string path = folders.Documents() + "/keychain.json";
    const std::string service = "org.dragontown.client";
    const std::string repeated =
        R"({"org.dragontown.client":{"LoginId":"A","LoginId":"B","LoginIdType":"RAND"}})";
    const struct {
        const char* label;
        bool earlierAside;
    } cases[] = {{"no earlier aside copy", false}, {"an earlier aside copy", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (const auto& entry : std::filesystem::directory_iterator(folders.Documents()))
            std::filesystem::remove_all(entry.path());
        if (c.earlierAside) TempFolders::Write(path + kAsideSuffix, "EARLIER");
        TempFolders::Write(path, repeated);
        disk.Fill();
        EXPECT_EQ(FileKeychain(path, service).Read("LoginId"), "A");
        EXPECT_EQ(ReadWholeFile(path), repeated) << "the damaged file stays at its name";
        EXPECT_FALSE(std::filesystem::exists(path + kAsideSuffix + (c.earlierAside ? ".2" : "")));
        EXPECT_FALSE(FileKeychain(path, service).Store("LoginId", "C")) << "nothing is written";
        EXPECT_EQ(FileKeychain(path, service).Read("LoginId"), "A") << "the next start is still the player";
        disk.Free();
        EXPECT_EQ(FileKeychain(path, service).Read("LoginId"), "A");
        EXPECT_EQ(ReadWholeFile(path + kAsideSuffix + (c.earlierAside ? ".2" : "")), repeated);
        if (c.earlierAside) {
            EXPECT_EQ(ReadWholeFile(path + kAsideSuffix), "EARLIER");
        }
        EXPECT_EQ(ReadWholeFile(path).find("\"B\""), std::string::npos) << "rewritten with the items alone";
    }
}

}  // namespace
