#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "App/FileUtil.h"
#include "App/LogObserver.h"
#include "App/ResourceFolders.h"
#include "support/TempFolders.h"
#include "support/WaitingFifo.h"

namespace fs = std::filesystem;

TEST(FileUtil, RefusesUnsafeNames) {
    struct Case {
        std::string name;
        bool safe;
    } cases[] = {
        {"lang.csv", true},
        {"ui\\button.png", true},
        {"a/b/c.xml", true},
        {"..hidden/x", true},
        {"", false},
        {"/etc/passwd", false},
        {"\\etc\\passwd", false},
        {"../x", false},
        {"a/../../x", false},
        {"a\\..\\x", false},
        {"..", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeResourceName(c.name), c.safe) << c.name;
}

// What a download may name: one file, whose name fits one line of the patch record.
TEST(FileUtil, FlatNamesHaveNoFolderAndNoControlCharacter) {
    const std::pair<std::string, bool> cases[] = {
        {"note.txt", true},  {"龙.png", true},    {"a b.txt", true}, {"a/b.txt", false},
        {"a\\b.txt", false}, {"a\tb.txt", false}, {"a\nb", false},   {"a\rb", false},
        {"\x1b", false},     {"a\x7f", false},    {"../x", false},   {"", false},
    };
    for (const auto& [name, flat] : cases) EXPECT_EQ(IsFlatResourceName(name), flat) << name;
}

TEST(FileUtil, LookupPrefersCachesThenDocumentsThenBundle) {
    TempFolders folders;
    TempFolders::Write(folders.Bundle() + "/data/a.txt", "bundle");
    TempFolders::Write(folders.Bundle() + "/data/b.txt", "bundle");
    TempFolders::Write(folders.Bundle() + "/data/c.txt", "bundle");
    TempFolders::Write(folders.Documents() + "/data/a.txt", "documents");
    TempFolders::Write(folders.Documents() + "/data/b.txt", "documents");
    TempFolders::Write(folders.Caches() + "/data/a.txt", "caches");

    EXPECT_EQ(LoadResourceFile("data/a.txt")->view(), "caches");
    EXPECT_EQ(LoadResourceFile("data\\b.txt")->view(), "documents");
    EXPECT_EQ(LoadResourceFile("data/c.txt")->view(), "bundle");
    EXPECT_EQ(LoadResourceFile("data/missing.txt"), nullptr);
    EXPECT_EQ(LoadResourceFile("../bundle/data/c.txt"), nullptr);
}

TEST(FileUtil, FileDataIsNulTerminated) {
    TempFolders folders;
    TempFolders::Write(folders.Bundle() + "/x.bin", std::string("ab\0c", 4));
    FileDataPtr file = LoadResourceFile("x.bin");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->size, 4);
    EXPECT_EQ(file->data()[4], '\0');
    ReleaseFileData(file);
    EXPECT_EQ(file, nullptr);
}

TEST(FileUtil, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    TempFolders folders;
    ASSERT_TRUE(WriteTextToDocuments("sub/settings.cfg", "first version, longer"));
    ASSERT_TRUE(WriteTextToDocuments("sub/settings.cfg", "second"));
    EXPECT_EQ(LoadFileFromDocuments("sub/settings.cfg")->view(), "second");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folders.Documents() + "/sub")) ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(WriteTextToDocuments("../escape.cfg", "x"));
    EXPECT_FALSE(fs::exists(folders.Root() + "/escape.cfg"));
}

// Every folder MakeDirectory makes gets its mode; a folder that was there keeps its own.
TEST(FileUtil, MakeDirectoryGivesTheFoldersItMakesTheirMode) {
    TempFolders folders;
    const mode_t umaskBefore = umask(022);
    fs::create_directories(folders.Documents() + "/open");
    fs::permissions(folders.Documents() + "/open", static_cast<fs::perms>(0755));
    const struct Case {
        const char* path;
        int mode;
        std::vector<std::pair<const char*, int>> expected;
    } cases[] = {
        {"/private/billOrder", 0700, {{"/private", 0700}, {"/private/billOrder", 0700}}},
        {"/shared/patch", 0755, {{"/shared", 0755}, {"/shared/patch", 0755}}},
        {"/open/inner", 0700, {{"/open", 0755}, {"/open/inner", 0700}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_TRUE(MakeDirectory(folders.Documents() + c.path, c.mode));
        for (const auto& [path, mode] : c.expected)
            EXPECT_EQ(static_cast<int>(fs::status(folders.Documents() + path).permissions() & fs::perms::all),
                      mode)
                << path;
    }
    EXPECT_TRUE(MakeDirectory(folders.Documents() + "/private/billOrder", 0700)) << "an existing folder";
    TempFolders::Write(folders.Documents() + "/file", "x");
    EXPECT_FALSE(MakeDirectory(folders.Documents() + "/file/below", 0700)) << "below a file";
    umask(umaskBefore);
}

TEST(FileUtil, RemoveIsConfinedToGameFolders) {
    TempFolders folders;
    TempFolders::Write(folders.Bundle() + "/keep.txt", "x");
    TempFolders::Write(folders.Caches() + "/patch/one.csv", "x");
    EXPECT_FALSE(RemoveFile(folders.Bundle() + "/keep.txt"));
    EXPECT_TRUE(fs::exists(folders.Bundle() + "/keep.txt"));
    EXPECT_FALSE(RemoveFile(folders.Caches()));
    EXPECT_TRUE(RemoveCachesFile("patch"));
    EXPECT_FALSE(fs::exists(folders.Caches() + "/patch"));
    // A link is judged by its own place: one in Caches naming a file or folder outside goes, and
    // what it names stays; one outside naming a Caches file is refused.
    fs::create_directories(folders.Root() + "/outside");
    fs::create_symlink(folders.Bundle() + "/keep.txt", folders.Caches() + "/to-file");
    fs::create_directory_symlink(folders.Root() + "/outside", folders.Caches() + "/to-folder");
    TempFolders::Write(folders.Caches() + "/inside.txt", "x");
    fs::create_symlink(folders.Caches() + "/inside.txt", folders.Root() + "/to-inside");
    EXPECT_TRUE(RemoveCachesFile("to-file"));
    EXPECT_TRUE(RemoveCachesFile("to-folder"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folders.Caches() + "/to-file")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folders.Caches() + "/to-folder")));
    EXPECT_EQ(ReadWholeFile(folders.Bundle() + "/keep.txt"), "x");
    EXPECT_TRUE(fs::is_directory(folders.Root() + "/outside"));
    EXPECT_FALSE(RemoveFile(folders.Root() + "/to-inside"));
    EXPECT_TRUE(fs::is_symlink(folders.Root() + "/to-inside"));
    EXPECT_FALSE(RemoveFile(folders.Caches() + "/.."));
    EXPECT_TRUE(fs::is_directory(folders.Caches()));
}

// A run killed between an atomic write and its rename leaves "<target>.tmp<pid>": the next start
// removes those of ended processes directly in Caches and Documents, and nothing else.
TEST(FileUtil, LeftoverTemporariesOfEndedRunsGoAtStartAndNothingElse) {
    TempFolders folders;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);  // an ended process
    const std::string alive = std::to_string(getpid());
    struct Case {
        std::string path;
        bool removed;
    };
    const Case cases[] = {
        {folders.Caches() + "/notices.json.tmp" + dead, true},
        {folders.Documents() + "/settings_1.txt.tmp" + dead, true},
        {folders.Documents() + "/settings_2.txt.tmp" + alive, false},  // a live run's write in progress
        {folders.Documents() + "/notes.tmp", false},
        {folders.Documents() + "/notes.tmp" + dead + "x", false},
        {folders.Documents() + "/.tmp" + dead, false},
        {folders.Caches() + "/patch/one.csv.tmp" + dead, false},  // never in a sub-folder
        {folders.Bundle() + "/config.json.tmp" + dead, false},
    };
    for (const Case& c : cases) TempFolders::Write(c.path, "x");
    EXPECT_EQ(RemoveDeadAtomicTemporaries(folders.Caches()), 1);
    EXPECT_EQ(RemoveDeadAtomicTemporaries(folders.Documents()), 1);
    EXPECT_EQ(RemoveDeadAtomicTemporaries(folders.Bundle()), 0) << "only Caches and Documents";
    EXPECT_EQ(RemoveDeadAtomicTemporaries(folders.Caches() + "/patch"), 0);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(c.path), !c.removed) << c.path;
}

TEST(FileUtil, ClearAndRenameInCaches) {
    TempFolders folders;
    TempFolders::Write(folders.Caches() + "/dl/a.zip", "a");
    TempFolders::Write(folders.Caches() + "/dl/inner/b.txt", "b");
    EXPECT_EQ(ClearDirectory(folders.Caches() + "/dl/a.zip", false), -1);
    // What is no file goes too, a link as the link alone: none may stand where the game writes next.
    TempFolders::Write(folders.Root() + "/outside.txt", "kept");
    fs::create_symlink(folders.Root() + "/outside.txt", folders.Caches() + "/dl/link");
    fs::create_directory_symlink(folders.Caches() + "/dl/inner", folders.Caches() + "/dl/folder-link");
    ASSERT_EQ(::mkfifo((folders.Caches() + "/dl/fifo").c_str(), 0600), 0);
    EXPECT_EQ(ClearDirectory(folders.Caches() + "/dl", false), 0);
    for (const char* gone : {"/dl/a.zip", "/dl/link", "/dl/folder-link", "/dl/fifo"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(folders.Caches() + gone))) << gone;
    EXPECT_TRUE(fs::exists(folders.Caches() + "/dl/inner/b.txt"));
    EXPECT_EQ(ReadWholeFile(folders.Root() + "/outside.txt"), "kept");

    EXPECT_EQ(RenameCachesFile("missing", "x"), -1);
    TempFolders::Write(folders.Caches() + "/v.new", "2");
    TempFolders::Write(folders.Caches() + "/v.cfg", "1");
    EXPECT_EQ(RenameCachesFile("v.new", "v.cfg"), 0);
    EXPECT_EQ(LoadFileFromCaches("v.cfg")->view(), "2");
}

// A link planted at the temporary's name (which any process of the user can foresee: target, infix,
// pid) is never written through: the file it points at keeps its bytes, and the target gets the new ones.
TEST(FileUtil, AtomicWriteNeverFollowsALinkAtItsTemporary) {
    TempFolders folders;
    const std::string target = folders.Documents() + "/settings.cfg";
    const std::string victim = folders.Root() + "/victim.txt";
    TempFolders::Write(victim, "not the game's");
    fs::create_symlink(victim, target + kAtomicTempInfix + std::to_string(getpid()));
    ASSERT_TRUE(WriteFileAtomically(target, "written", kPrivateFileMode));
    EXPECT_EQ(ReadWholeFile(victim), "not the game's");
    EXPECT_EQ(ReadWholeFile(target), "written");
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(target)));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// What the game writes in place opens at once, or is refused at once, whatever lies at its name: a
// FIFO would hold the open until a reader comes (for ever), a link would take the bytes elsewhere
// (it goes as a link, and a folder is set aside: the file is then written in their place).
TEST(FileUtil, WritingInPlaceRefusesAnythingButARegularFile) {
    TempFolders folders;
    const WaitingFifo fifo(folders.Caches() + "/fifo");
    const std::string link = folders.Caches() + "/link";
    const std::string victim = folders.Root() + "/victim.txt";
    ASSERT_TRUE(fifo.Made());
    TempFolders::Write(victim, "kept");
    fs::create_symlink(victim, link);
    fs::create_directories(folders.Caches() + "/folder");
    for (const bool append : {true, false}) {
        SCOPED_TRACE(append ? "append" : "empty");
        for (const std::string& refused : {fifo.Path(), std::string("/dev/null")}) {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(OpenFileForWriting(refused, append), nullptr) << refused;
            EXPECT_LT(std::chrono::steady_clock::now() - start, WaitingFifo::kGrace / 2) << refused;
        }
        for (const std::string& replaced : {link, folders.Caches() + "/folder"}) {
            fs::remove_all(replaced);
            fs::remove_all(replaced + kAsideSuffix);
            if (replaced == link)
                fs::create_symlink(victim, link);
            else
                fs::create_directories(replaced);
            EXPECT_NE(OpenFileForWriting(replaced, append), nullptr) << replaced;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(replaced))) << replaced;
        }
        EXPECT_TRUE(fs::is_directory(folders.Caches() + "/folder" + kAsideSuffix));
        EXPECT_EQ(ReadWholeFile(victim), "kept");
        const std::string plain = folders.Caches() + "/plain.txt";
        TempFolders::Write(plain, "old ");
        WritableFile file = OpenFileForWriting(plain, append, kPrivateFileMode);
        ASSERT_NE(file, nullptr);
        std::fputs("new", file.get());
        file.reset();
        EXPECT_EQ(ReadWholeFile(plain), append ? "old new" : "new");
        EXPECT_EQ(fs::status(plain).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

namespace {
// A damaged file set aside twice kept only the second copy (the first, often the one holding what
// could be salvaged, was written over), and an aside name taken by a folder lost the copy.
TEST(FileUtil, AFileSetAsideNeverReplacesWhatAlreadyStandsAtAnAsideName) {
    TempFolders folders;
    const std::string path = folders.Documents() + "/kept.json";
    const std::string aside = path + kAsideSuffix;
    const struct Case {
        const char* label;
        std::function<void()> before;  // what already stands at the aside names
        std::string expectedAt;        // where the new copy goes
    } cases[] = {
        {"nothing aside yet", [] {}, aside},
        {"an earlier copy", [&] { TempFolders::Write(aside, "first"); }, aside + ".2"},
        {"a folder at the name", [&] { fs::create_directories(aside); }, aside + ".2"},
        {"a link at the name", [&] { fs::create_symlink(folders.Root() + "/elsewhere", aside); },
         aside + ".2"},
        {"two earlier copies",
         [&] {
             TempFolders::Write(aside, "first");
             TempFolders::Write(aside + ".2", "second");
         },
         aside + ".3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const fs::directory_entry& entry : fs::directory_iterator(folders.Documents()))
            fs::remove_all(entry.path());
        c.before();
        std::vector<std::pair<std::string, std::string>> standing;
        for (const fs::directory_entry& entry : fs::directory_iterator(folders.Documents()))
            standing.emplace_back(entry.path().string(), ReadWholeFile(entry.path().string()));
        TempFolders::Write(path, "newest");
        ASSERT_TRUE(SetFileAside(path));
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        EXPECT_EQ(ReadWholeFile(c.expectedAt), "newest");
        for (const auto& [name, text] : standing) EXPECT_EQ(ReadWholeFile(name), text) << name;
    }
    // Every aside name taken: nothing moves, nothing is lost.
    for (int copy = 1; copy <= kMaxAsideCopies; ++copy)
        TempFolders::Write(aside + (copy == 1 ? std::string() : "." + std::to_string(copy)), "old");
    TempFolders::Write(path, "newest");
    EXPECT_FALSE(SetFileAside(path));
    EXPECT_EQ(ReadWholeFile(path), "newest");
}

// A kept folder (the purchase records, the patch folders) with a file, a link or a FIFO at its name
// could not be made, and what needed it failed at every start.
TEST(FileUtil, AKeptFolderIsMadeWhereSomethingElseStoodAndThatIsSetAside) {
    TempFolders folders;
    const std::string path = folders.Documents() + "/billOrder";
    const std::string victim = folders.Root() + "/victim";
    fs::create_directories(victim);
    const struct Case {
        const char* label;
        std::function<void()> plant;
        bool setAside;
    } cases[] = {
        {"nothing", [] {}, false},
        {"a folder already, kept with what it holds", [&] { fs::create_directories(path + "/inside"); },
         false},
        {"a file", [&] { TempFolders::Write(path, "x"); }, true},
        {"a link to a folder elsewhere", [&] { fs::create_directory_symlink(victim, path); }, true},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const fs::directory_entry& entry : fs::directory_iterator(folders.Documents()))
            fs::remove_all(entry.path());
        c.plant();
        ASSERT_TRUE(MakeKeptFolder(path, 0700));
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(path)));
        EXPECT_EQ(fs::exists(fs::symlink_status(path + kAsideSuffix)), c.setAside);
        EXPECT_TRUE(FolderIsEmpty(victim)) << "nothing is made through a link";
        fs::create_directories(path + "/inside");
        ASSERT_TRUE(MakeKeptFolder(path, 0700)) << "again, on the folder it made";
        EXPECT_TRUE(fs::is_directory(path + "/inside"));
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + kAsideSuffix + ".2")));
    }
}
}  // namespace

namespace {
// Every file below the folder with its bytes ("" for a folder), by its path inside it.
std::vector<std::pair<std::string, std::string>> TreeOf(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string inside = fs::relative(entry.path(), folder).string();
        tree.emplace_back(inside, entry.is_directory() ? "" : ReadWholeFile(entry.path().string()));
    }
    std::sort(tree.begin(), tree.end());
    return tree;
}

// The log while it lives.
class LogText {
public:
    LogText() {
        SetLogObserver([this](std::string_view text) { text_ += text; });
    }
    ~LogText() { SetLogObserver({}); }
    LogText(const LogText&) = delete;
    LogText& operator=(const LogText&) = delete;
    bool Holds(std::string_view part) const { return text_.find(part) != std::string::npos; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};
}  // namespace

// A link planted at a folder below Caches or Documents sent the game's clearing, removing, moving and
// writing to wherever it pointed. At either depth, each operation meets the link as a link: it goes
// (named in the log), and the folder it named keeps every byte.
TEST(FileUtil, NoFileOperationFollowsALinkAtAnyDepth) {
    TempFolders folders;
    const std::string victim = folders.Root() + "/victim";
    // base: the game folder; at: the link, relative to it.
    using Run = std::function<void(const std::string& base, const std::string& at)>;
    const struct {
        const char* label;
        Run run;
        bool cachesOnly = false;  // the moves between Caches names
    } operations[] = {
        {"an atomic write below it",
         [](const std::string& base, const std::string& at) {
             EXPECT_TRUE(WriteFileAtomically(base + "/" + at + "/b/new.txt", "new"));
             EXPECT_EQ(ReadWholeFile(base + "/" + at + "/b/new.txt"), "new");
         }},
        {"a write in place below it",
         [](const std::string& base, const std::string& at) {
             EXPECT_EQ(OpenFileForWriting(base + "/" + at + "/x.txt", true), nullptr);
         }},
        {"a folder made below it",
         [](const std::string& base, const std::string& at) {
             EXPECT_TRUE(MakeDirectory(base + "/" + at + "/b/c"));
             EXPECT_TRUE(fs::is_directory(fs::symlink_status(base + "/" + at + "/b/c")));
         }},
        {"a kept folder made below it",
         [](const std::string& base, const std::string& at) {
             EXPECT_TRUE(MakeKeptFolder(base + "/" + at + "/b"));
         }},
        {"it cleared", [](const std::string& base,
                          const std::string& at) { EXPECT_EQ(ClearDirectory(base + "/" + at, true), -1); }},
        {"a folder below it cleared",
         [](const std::string& base, const std::string& at) {
             EXPECT_EQ(ClearDirectory(base + "/" + at + "/b", false), -1);
         }},
        {"it removed",
         [](const std::string& base, const std::string& at) { EXPECT_TRUE(RemoveFile(base + "/" + at)); }},
        {"a folder below it removed",
         [](const std::string& base, const std::string& at) {
             EXPECT_TRUE(RemoveFile(base + "/" + at + "/b"));
         }},
        {"a file moved from below it",
         [](const std::string&, const std::string& at) {
             EXPECT_EQ(RenameCachesFile(at + "/x.txt", "moved.txt"), -1);
         },
         true},
        {"a file moved to below it",
         [](const std::string& base, const std::string& at) {
             TempFolders::Write(base + "/src.txt", "src");
             EXPECT_EQ(RenameCachesFile("src.txt", at + "/x.txt"), -1);
         },
         true},
        {"a file below it set aside",
         [](const std::string& base, const std::string& at) {
             EXPECT_FALSE(SetFileAside(base + "/" + at + "/x.txt"));
         }},
        {"a file below it kept aside",
         [](const std::string& base, const std::string& at) {
             EXPECT_EQ(LinkFileAside(base + "/" + at + "/x.txt"), "");
         }},
    };
    for (const auto& [base, shown] :
         {std::pair{folders.Caches(), "Caches/"}, {folders.Documents(), "Documents/"}}) {
        for (const std::string at : {"a", "a/deeper"}) {
            for (const auto& operation : operations) {
                if (operation.cachesOnly && base != folders.Caches()) continue;
                SCOPED_TRACE(shown + at + ": " + operation.label);
                fs::remove_all(base);
                fs::remove_all(victim);
                TempFolders::Write(victim + "/x.txt", "x");
                TempFolders::Write(victim + "/b/c.txt", "c");
                fs::create_directories(victim + "/b/c");
                const auto before = TreeOf(victim);
                fs::create_directories(fs::path(base + "/" + at).parent_path());
                fs::create_directory_symlink(victim, base + "/" + at);
                const LogText log;
                operation.run(base, at);
                EXPECT_EQ(TreeOf(victim), before);
                EXPECT_FALSE(fs::is_symlink(fs::symlink_status(base + "/" + at)));
                EXPECT_TRUE(log.Holds(shown + at + " is a link")) << log.Text();
            }
        }
    }
}

// A folder at the name of a file the game writes (its identity, notices, logs, profile lists) stayed
// for good: every write failed on it, silently, and a new identity could never be stored. Each
// write sets the folder aside with what it holds, names it in the log, and writes the file.
TEST(FileUtil, AFolderWhereAFileBelongsIsSetAsideAndTheFileWritten) {
    TempFolders folders;
    const std::pair<std::string, std::string> names[] = {
        {folders.Documents(), "keychain.json"},    {folders.Caches(), "notices.dat"},
        {folders.Caches(), "analytics.jsonl"},     {folders.Caches(), "notifications.jsonl"},
        {folders.Documents(), "profile_list.cfg"}, {folders.Documents(), "profile_list_Kakao.cfg"},
    };
    for (const bool inPlace : {false, true}) {
        for (const auto& [folder, name] : names) {
            SCOPED_TRACE(name + (inPlace ? ", written in place" : ", written atomically"));
            const std::string path = folder + "/" + name;
            fs::remove_all(path);
            fs::remove_all(path + kAsideSuffix);
            TempFolders::Write(path + "/inside.txt", "kept");
            const LogText log;
            if (inPlace) {
                WritableFile file = OpenFileForWriting(path, true);
                ASSERT_NE(file, nullptr);
                std::fputs("written", file.get());
            } else {
                ASSERT_TRUE(WriteFileAtomically(path, "written"));
            }
            EXPECT_EQ(ReadWholeFile(path), "written");
            EXPECT_EQ(ReadWholeFile(path + kAsideSuffix + "/inside.txt"), "kept");
            const std::string shown = (folder == folders.Caches() ? "Caches/" : "Documents/") + name;
            EXPECT_TRUE(log.Holds(shown + " is a folder where a file belongs; moved aside")) << log.Text();
        }
    }
}

// A damaged file kept aside before its repair is written gained one more aside name at every start
// while the disk was too full for the repair: it keeps one aside name per damage.
TEST(FileUtil, ADamagedFileIsKeptAsideOncePerDamage) {
    TempFolders folders;
    const std::string path = folders.Documents() + "/usrs_1.cfg";
    TempFolders::Write(path, "damaged");
    const std::string first = LinkFileAside(path);
    EXPECT_EQ(first, path + kAsideSuffix);
    EXPECT_EQ(LinkFileAside(path), first) << "the same damage, met again";
    EXPECT_FALSE(fs::exists(path + kAsideSuffix + ".2"));
    EXPECT_TRUE(SetFileAside(path)) << "moved: its own name goes, its aside name stays";
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    EXPECT_FALSE(fs::exists(path + kAsideSuffix + ".2"));
    TempFolders::Write(path, "damaged again");  // a new damage gets a name of its own
    EXPECT_EQ(LinkFileAside(path), path + kAsideSuffix + ".2");
    EXPECT_EQ(ReadWholeFile(first), "damaged");
}
