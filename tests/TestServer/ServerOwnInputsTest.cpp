// The test server's own inputs and what it answers of them: its command line (the test controls only
// for tests, whole numbers in range), request numbers past an int, its own files in the data folder
// (never through a link), its tables (a FIFO, a device, a box that pays no row), a duplicated parts
// grade row, a fault planned for one request, and the shop rows the client's shop does not sell.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "App/PropertyTree.h"
#include "RequestLog.h"
#include "ServerJson.h"
#include "SpreadRateBook.h"
#include "support/RunCommandsServer.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace fs = std::filesystem;

namespace {
const std::string& ServerBinary() {
    static const std::string binary = BuildPath("tools/testserver/dragontown_testserver");
    return binary;
}

size_t Drop(char*, size_t size, size_t count, void*) { return size * count; }

// The HTTP status of a GET (or a POST of a body), 0 when nothing answered.
long HttpStatus(const std::string& url, bool post = false) {
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Drop);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    if (post) curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "{\"S\":0}");
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return status;
}

// Every route a test steers a server with, as a test asks it.
struct Control {
    const char* path;
    bool post;
};
constexpr Control kControls[] = {
    {"_control/log", false},
    {"_control/clear", false},
    {"_control/draws?next=0", false},
    {"_control/clock?advance=0", false},
    {"_control/fault?mode=delay&count=0", false},
    {"_control/billing", false},
    {"_control/answers?m=shop&f=buynuse", false},
    {"_control/account_fault?mode=delay&count=0", false},
    {"_control/queue?m=inven&f=list", true},
};

// The command line's output (standard output and error together) and its exit status.
struct Ran {
    std::string output;
    int status = -1;
};
Ran RunServer(const std::string& arguments) {
    Ran ran;
    FILE* pipe = popen((ServerBinary() + " " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return ran;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) ran.output += buffer;
    const int status = pclose(pipe);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

// A copy of the server's data (links followed) that a test changes.
struct DataRootCopy {
    StoreDataFolder root;
    DataRootCopy() { fs::copy(SourcePath("tools/testserver/data"), root.path, fs::copy_options::recursive); }
    std::string File(const std::string& name) const { return root.path + "/" + name; }
    // Replaces the first occurrence of `from` in the file with `to`; false when it is not there.
    bool Replace(const std::string& name, const std::string& from, const std::string& to) const {
        std::string text = ReadWholeFile(File(name));
        const size_t at = text.find(from);
        if (at == std::string::npos) return false;
        text.replace(at, from.size(), to);
        std::ofstream(File(name), std::ios::trunc) << text;
        return true;
    }
};

// A server of its own, on a data folder, with the data of the root given, and the sample member's
// login to it (null when none came).
struct RootSession {
    explicit RootSession(const std::string& root)
        : server(false, data.path, 0, root),
          login(server.Running() ? LogIn(session, kSampleMember) : nullptr) {}

    StoreDataFolder data;
    TestServer server;
    StoreSession session{server};
    std::unique_ptr<PropertyTree> login;
};

// The run command's server refuses every control (404) and says nothing of them; the servers the
// tests start (forked in memory, or spawned on a data folder) answer each.
TEST(TestControls, TheRunCommandsServerRefusesEveryControlAndTheTestsServersKeepThem) {
    const std::string line = RunCommandsServerLine();
    ASSERT_FALSE(line.empty()) << "scripts/run.sh starts the server";
    EXPECT_EQ(line.find("--test-controls"), std::string::npos) << line;
    {
        const RunCommandsServer played(line);
        ASSERT_GT(played.port, 0) << played.Said();
        const std::string base = "http://127.0.0.1:" + std::to_string(played.port) + "/";
        for (const Control& control : kControls)
            EXPECT_EQ(HttpStatus(base + control.path, control.post), 404) << control.path;
        EXPECT_EQ(HttpStatus(base + "_control", false), 404);
        EXPECT_EQ(played.Said().find("control"), std::string::npos) << played.Said();
    }
    TestServer forked;
    const StoreDataFolder data;
    TestServer spawned(false, data.path);
    for (const TestServer* server : {&forked, &spawned}) {
        ASSERT_TRUE(server->Running());
        for (const Control& control : kControls)
            EXPECT_EQ(HttpStatus(server->HttpBase() + control.path, control.post), 200) << control.path;
    }
}

// Whether the process runs: one that has ended but is not yet reaped by whoever took it over counts
// as ended.
bool Running(int pid) {
    if (kill(pid, 0) != 0) return false;
    std::string stat;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/stat"), stat);
    const size_t name = stat.rfind(')');
    return name == std::string::npos || name + 2 >= stat.size() || stat[name + 2] != 'Z';
}

// The run command's server ends with the shell that started it: kept while that shell waits, as
// scripts/run.sh waits for the game, and stopped once a shell that only started it has ended.
TEST(TestControls, TheRunCommandsServerEndsWithTheShellThatStartedIt) {
    const std::string line = RunCommandsServerLine();
    ASSERT_FALSE(line.empty()) << "scripts/run.sh starts the server";
    for (const bool shellWaits : {true, false}) {
        SCOPED_TRACE(shellWaits ? "the shell waits" : "the shell has ended");
        const RunCommandsServer played(line, shellWaits);
        ASSERT_GT(played.port, 0) << played.Said();
        bool running = true;
        for (int i = 0; i < 200 && running; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            running = Running(played.pid);
        }
        EXPECT_EQ(running, shellWaits);
    }
}

TEST(TestControls, TheUsageNamesTheOptionAndHelpPrintsIt) {
    const Ran help = RunServer("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("[--test-controls]"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("/_control/"), std::string::npos) << help.output;
    const Ran wrong = RunServer("--no-such-option");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.output.find("unknown option --no-such-option"), std::string::npos) << wrong.output;
    EXPECT_NE(wrong.output.find("[--test-controls]"), std::string::npos) << wrong.output;
}

// A number of the command line is whole and in its range, or the server stops and names the option,
// listening nowhere (a mistyped port once listened elsewhere without a word).
TEST(ServerCommandLine, NumbersAreWholeAndInRangeOrTheServerStopsNamingTheOption) {
    const struct {
        const char* option;
        const char* value;
    } kCases[] = {
        {"--port", "0.5"},
        {"--port", "abc"},
        {"--port", "4294967296"},
        {"--port", "-1"},
        {"--port", "70000"},
        {"--port", "8080x"},
        {"--port", ""},
        {"--tls-port", "65536"},
        {"--clock-offset", "1.5e9"},
        {"--clock-offset", "soon"},
        {"--clock-offset", "-99999999999"},
        {"--clock-offset", "+5"},
        {"--clock-millisecond", "1000"},
        {"--clock-millisecond", "-1"},
        {"--fork-server", "-3"},
    };
    const StoreDataFolder folder;
    for (const auto& c : kCases) {
        const std::string portFile = folder.path + "/port";
        const Ran ran = RunServer(std::string(c.option) + " '" + c.value + "' --port-file " + portFile +
                                  " --root " + SourcePath("tools/testserver/data"));
        EXPECT_EQ(ran.status, 2) << c.option << " " << c.value << ": " << ran.output;
        EXPECT_NE(ran.output.find(std::string("testserver: ") + c.option + " takes a whole number"),
                  std::string::npos)
            << c.option << " " << c.value << ": " << ran.output;
        EXPECT_FALSE(fs::exists(portFile)) << "listened nowhere";
    }
    // The edges of the ranges are taken.
    TestServer ahead(false, "", 86400);
    EXPECT_TRUE(ahead.Running());
}

// A request number past an int names nothing: refused whole, never wrapped to the number it
// would cut to (4294967396 was land 100, 4294967296 gold).
TEST(ServerRequestNumbers, NumbersPastAnIntAreRefusedNotWrapped) {
    SampleSession sample;
    ASSERT_NE(sample.login, nullptr);
    const std::vector<Refusal> kWrapped = {
        {"tile_group", "unlock", R"({"i":4294967396,"ct":0,"ca":3000})", -1, "a land past an int"},
        {"tile_group", "unlock", R"({"i":100,"ct":4294967296,"ca":3000})", -1, "a currency past an int"},
        {"tile_group", "unlock", R"({"i":-4294967196,"ct":0,"ca":3000})", -1, "a land below an int"},
        {"moneytree", "hang", R"({"a":4294977297,"n":1,"m":20,"t":1,"s":"hi"})", -1, "a town past an int"},
    };
    ExpectRefused(sample.session, kWrapped);
    const std::unique_ptr<PropertyTree> after = LogIn(sample.session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(StatusSlots(*after), StatusSlots(*sample.login)) << "nothing charged";
    EXPECT_EQ(after->GetArraySize("TILE_GROUP_IDS"), sample.login->GetArraySize("TILE_GROUP_IDS"));
    // The number it is not mistaken for unlocks the land.
    EXPECT_EQ(sample.session.Send("tile_group", "unlock", R"({"i":100,"ct":0,"ca":3000})")->GetInt("S"), 0);
}

// A link at the lock file's name or at one of the store's files, symbolic or a second name of the
// file (a hard link), is refused at start, and the file it names (outside the folder) keeps its text
// and its mode.
TEST(ServerOwnFiles, ALinkAtTheLockOrAStoreFileIsRefusedAndWhatItNamesIsUntouched) {
    const struct {
        const char* kind;
        void (*make)(const std::string& target, const std::string& link);
        const char* said;
    } kLinks[] = {
        {"symbolic",
         [](const std::string& target, const std::string& link) { fs::create_symlink(target, link); },
         " is a link"},
        {"hard",
         [](const std::string& target, const std::string& link) { fs::create_hard_link(target, link); },
         " is a hard link"},
    };
    for (const auto& link : kLinks) {
        for (const char* name : {"server.lock", "town.sqlite", "town.sqlite-wal", "town.sqlite-shm"}) {
            SCOPED_TRACE(std::string(link.kind) + " " + name);
            const StoreDataFolder outside;
            const std::string victim = outside.path + "/notes.txt";
            std::ofstream(victim) << "notes\n";
            fs::permissions(victim, static_cast<fs::perms>(0644));
            const StoreDataFolder data;
            link.make(victim, data.path + "/" + name);
            TestServer server(false, data.path);
            EXPECT_FALSE(server.Running());
            EXPECT_NE(server.ErrorOutput().find(std::string(name) + link.said), std::string::npos)
                << server.ErrorOutput();
            EXPECT_EQ(ReadWholeFile(victim), "notes\n");
            EXPECT_EQ(fs::status(victim).permissions() & fs::perms::all, static_cast<fs::perms>(0644));
            EXPECT_TRUE(fs::exists(fs::symlink_status(data.path + "/" + name))) << "the link stays";
        }
    }
}

// A FIFO, or a link to a device, in place of a master table stops the start at once with a message
// naming the table, where the start waited for a writer or read for ever.
TEST(ServerOwnFiles, AFifoOrADeviceInPlaceOfATableStopsTheStartNamingIt) {
    const std::function<void(const std::string&)> kPlaces[] = {
        [](const std::string& table) { ASSERT_EQ(mkfifo(table.c_str(), 0600), 0); },
        [](const std::string& table) { fs::create_symlink("/dev/zero", table); },
    };
    for (const auto& place : kPlaces) {
        const DataRootCopy copy;
        const std::string table = copy.File("master_town_level.csv");
        fs::remove(table);
        place(table);
        if (HasFatalFailure()) return;
        const StoreDataFolder data;
        const auto started = std::chrono::steady_clock::now();
        TestServer server(false, data.path, 0, copy.root.path);
        EXPECT_FALSE(server.Running());
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_NE(server.ErrorOutput().find(table + " is missing or unreadable"), std::string::npos)
            << server.ErrorOutput();
    }
}

// A box an item opens whose type has no weighed row would be sold and refused at every opening:
// the start stops and names the item and its box type.
TEST(ServerOwnFiles, ABoxTypeWithNoWeighedRowStopsTheStartNamingIt) {
    const std::string kUnweighed[] = {"1;11;0\n1;12;0\n1;13;0\n1;14;0\n", "1;11;\n1;12;\n1;13;\n1;14;\n"};
    for (const std::string& rows : kUnweighed) {
        const DataRootCopy copy;
        ASSERT_TRUE(copy.Replace("treasure_box_weight.csv", "1;11;40\n1;12;30\n1;13;20\n1;14;10\n", rows));
        const StoreDataFolder data;
        TestServer server(false, data.path, 0, copy.root.path);
        EXPECT_FALSE(server.Running());
        EXPECT_NE(server.ErrorOutput().find("the box item 3003"), std::string::npos) << server.ErrorOutput();
        EXPECT_NE(server.ErrorOutput().find("opens box type 1, which has no row with a weight"),
                  std::string::npos)
            << server.ErrorOutput();
    }
}

// A number of the server's own files that does not read whole (a quest's, a shop row's or a land's
// list, a billing event's number, a version mark of the schema, a key of the sample town) stops the
// start, naming the file and the
// value, where it was read as 0 (a reward of nothing, a dragon of race 0, a section applied twice).
TEST(ServerOwnFiles, ADamagedNumberOfATableTheSchemaOrTheSampleStopsTheStartNamingIt) {
    const struct {
        const char* file;
        std::string from, to, said;
    } kDamaged[] = {
        {"master_quest.csv", ";1005,1005;", ";1005,1OO5;",
         "quest 4002's reward_fobject_id_list \"1005,1OO5\""},
        {"master_quest.csv", ";8002,8003\n", ";8002,,8003\n",
         "reward_collection_item_id_list \"8002,,8003\""},
        {"master_shop.csv", ";3|0|0|1,2,3,4,0,0,5,6,7,8;", ";3|0|x|1,2,3,4,0,0,5,6,7,8;",
         "shop row 2001's stats \"3|0|x|1,2,3,4,0,0,5,6,7,8\""},
        {"master_shop.csv", ";3|0|0|1,2,3,4,0,0,5,6,7,8;", ";3|0|0|1,2,3,4,0,0,5,6,7,-8;",
         "shop row 2001's stats"},
        {"master_shop.csv", ";3|100;", ";3|1e2;", "shop row 2011's stats \"3|1e2\""},
        {"master_shop.csv", ";3|100;", ";3;", "shop row 2011's stats \"3\""},
        {"master_tile_group.csv", ";南边森林;101", ";南边森林;1O1", "ref_tile_group_ids \"1O1\""},
        {"billing.json", "\"701\": {", "\"7O1\": {", "the event \"7O1\" is no whole number"},
        {"store_schema.sql", "\n-- version 10\n", "\n-- version 1O\n",
         "\"-- version 1O\" is no version after 9"},
        {"store_schema.sql", "\n-- version 3\n", "\n-- version 2\n",
         "\"-- version 2\" is no version after 2"},
        {"replies/auth_login.json", R"("7003": 1)", R"("7OO3": 1)", "DRAGON_BALL keys a member by \"7OO3\""},
        {"replies/auth_login.json", R"("4001": [3, 0])", R"(" 4001": [3, 0])",
         "QUEST keys a member by \" 4001\""},
    };
    for (const auto& damaged : kDamaged) {
        SCOPED_TRACE(damaged.to);
        const DataRootCopy copy;
        ASSERT_TRUE(copy.Replace(damaged.file, damaged.from, damaged.to));
        const StoreDataFolder data;
        TestServer server(false, data.path, 0, copy.root.path);
        EXPECT_FALSE(server.Running());
        const std::string said = server.ErrorOutput();
        EXPECT_NE(said.find(damaged.said), std::string::npos) << said;
        EXPECT_NE(said.find(fs::path(damaged.file).filename().string()), std::string::npos) << said;
    }
}

// A data folder whose seed of the sample's friends is missing or unreadable stops the start naming
// the file, where each friend was given the visit sample's town and marked as given its own for
// good; with the file back, the next start on the same store gives each friend its own town.
TEST(ServerOwnFiles, AMissingOrUnreadableSeedFileStopsTheStartNamingIt) {
    const struct {
        const char* file;
        void (*damage)(const std::string& path);
    } kSeeds[] = {
        {"friend_towns.json", [](const std::string& path) { fs::remove(path); }},
        {"friend_towns.json",
         [](const std::string& path) { std::ofstream(path, std::ios::trunc) << "{\"20002\":"; }},
        {"friend_towns.json",
         [](const std::string& path) {
             fs::remove(path);
             mkfifo(path.c_str(), 0600);
         }},
        {"replies/friend_visit.json", [](const std::string& path) { fs::remove(path); }},
        {"replies/friend_visitlist.json",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
         }},
    };
    for (const auto& seed : kSeeds) {
        SCOPED_TRACE(seed.file);
        const DataRootCopy copy;
        const std::string path = copy.File(seed.file);
        const std::string whole = ReadWholeFile(path);
        seed.damage(path);
        const StoreDataFolder data;
        {
            TestServer refused(false, data.path, 0, copy.root.path);
            EXPECT_FALSE(refused.Running());
            EXPECT_NE(refused.ErrorOutput().find(path + " is missing or unreadable"), std::string::npos)
                << refused.ErrorOutput();
        }
        fs::remove_all(path);
        std::ofstream(path) << whole;
        TestServer server(false, data.path, 0, copy.root.path);
        ASSERT_TRUE(server.Running()) << server.ErrorOutput();
        StoreSession session{server};
        ASSERT_NE(LogIn(session, kSampleMember), nullptr);
        const std::unique_ptr<PropertyTree> own = session.Send("friend", "visit", R"({"a":20002})");
        const std::unique_ptr<PropertyTree> sample = session.Send("friend", "visit", R"({"a":20013})");
        ASSERT_NE(own->GetObject("D"), nullptr);
        ASSERT_NE(sample->GetObject("D"), nullptr);
        EXPECT_NE(own->GetObject("D")->GetArraySize("FOBJECT"),
                  sample->GetObject("D")->GetArraySize("FOBJECT"))
            << "the friend's own town, not the visit sample's";
    }
}

// The console line of a request shows its category and action only as checked names: control
// characters written as \xHH, a path as "?", a long name cut, so no request writes terminal escapes
// or a forged line of its own into the terminal the server runs in.
TEST(ServerConsole, ARequestsNamesArePrintedCheckedAndEscapedOnOneLine) {
    const struct {
        std::map<std::string, std::string> fields;
        std::string shown;
    } kRequests[] = {
        {{{"m", "\x1b]0;TITLE\a\x1b[31mRED"},
          {"f", "x\nFAKE LINE testserver: http / auth/login signature ok"}},
         "\\x1b]0;TITLE\\x07\\x1b[31mRED/?"},
        {{{"m", "friend\x7f"}, {"f", "list\r\nFAKE"}}, "friend\\x7f/list\\x0d\\x0aFAKE"},
        {{{"m", "../server"}, {"f", "config"}}, "?/config"},
        {{{"m", "friend"}, {"f", std::string(100, 'a')}}, "friend/" + std::string(64, 'a') + "..."},
        {{{"f", "list"}}, "-/list"},
        {{{"m", "friend"}, {"f", "list"}}, "friend/list"},
    };
    for (const auto& request : kRequests) {
        server::RequestLog log(false);
        testing::internal::CaptureStdout();
        log.Add({"http", "/", request.fields, true, false});
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, "testserver: http / " + request.shown + " signature BAD\n");
    }
}

// A seeded record whose class or race is no int (past an int's range) is not stored, so no desk
// reads it cut to another number: such values are checked when they are stored.
TEST(ServerOwnFiles, ASeededRecordWhoseClassOrRaceIsNoIntIsNotStored) {
    const DataRootCopy copy;
    ASSERT_TRUE(copy.Replace("replies/auth_login.json", R"({"NO": 22, "MASTER_FOBJECT_ID": 1010,)",
                             R"({"NO": 22, "MASTER_FOBJECT_ID": 4294968306,)"));
    ASSERT_TRUE(copy.Replace("replies/auth_login.json", R"("NAME": "翠玉", "RACE": 0,)",
                             R"("NAME": "翠玉", "RACE": 4294967296,)"));
    const RootSession seeded(copy.root.path);
    ASSERT_NE(seeded.login, nullptr);
    EXPECT_EQ(FieldObject(*seeded.login, 22), nullptr) << "a class past an int";
    EXPECT_EQ(Dragon(*seeded.login, kJade), nullptr) << "a race past an int";
    EXPECT_NE(FieldObject(*seeded.login, 16), nullptr) << "the other records are stored";
    EXPECT_NE(Dragon(*seeded.login, kMaster), nullptr);
}

// A part listed twice with two grades counts its highest, whichever row comes first: the rate the
// laboratory rolls against is the one the client shows (it rates a dragon by its highest grade).
TEST(ServerOwnFiles, ADuplicatedPartsGradeRowCountsItsHighestGradeInEitherOrder) {
    const server::Json claw(server::ParseJson(R"({"LEVEL":1,"PRICE_PARTS":0,"COSTUME04":7})"));
    const server::Json plain(server::ParseJson(R"({"LEVEL":1,"PRICE_PARTS":0})"));
    int rates[2] = {};
    for (const bool highestFirst : {false, true}) {
        const DataRootCopy copy;
        if (highestFirst) {
            ASSERT_TRUE(copy.Replace("master_partsgrade_client.csv", "3_claw;7;2\n3_claw;7;3\n",
                                     "3_claw;7;3\n3_claw;7;2\n"));
        }
        rates[highestFirst] = server::SpreadRateBook(copy.root.path).BaseRate(claw.get());
    }
    const DataRootCopy gradeThreeOnly;
    ASSERT_TRUE(gradeThreeOnly.Replace("master_partsgrade_client.csv", "3_claw;7;2\n", ""));
    const int highest = server::SpreadRateBook(gradeThreeOnly.root.path).BaseRate(claw.get());
    EXPECT_EQ(rates[0], highest);
    EXPECT_EQ(rates[1], highest);
    EXPECT_NE(highest, server::SpreadRateBook(gradeThreeOnly.root.path).BaseRate(plain.get()))
        << "the grade changes the rate";
}

// A fault planned for one request waits for it: the requests before it are answered as usual.
TEST(ServerFaults, AFaultPlannedForARequestWaitsForIt) {
    SampleSession sample;
    ASSERT_NE(sample.login, nullptr);
    sample.server.SetFault("mode=status&status=-7500&path=friend/list");
    EXPECT_EQ(sample.session.Send("inven", "list", "{}")->GetInt("S"), 0) << "not the planned request";
    EXPECT_EQ(sample.session.Send("dragon", "editname", R"({"n":11,"m":"Kept"})")->GetInt("S"), 0);
    EXPECT_EQ(sample.session.Send("friend", "list", R"({"p":1})")->GetInt("S"), -7500);
    EXPECT_EQ(sample.session.Send("friend", "list", R"({"p":1})")->GetInt("S"), 0) << "once";
    // Without a path, the next request takes it, whatever it is.
    sample.server.SetFault("mode=status&status=-7501");
    EXPECT_EQ(sample.session.Send("inven", "list", "{}")->GetInt("S"), -7501);
}

// The server sells a row only as the client's shop offers it, from the same columns: listed
// (visible), for the app version the login named or an older one, and the town's level reached.
// Refused rows take nothing.
TEST(ShopRows, ARowTheShopLocksOrHidesIsRefusedWithNothingTaken) {
    const std::string kLaboratoryBuilding = R"({"s":2023,"x":12,"y":0,"d":0})";  // 研究所, level 30
    const std::string kNewPack = R"({"s":2027,"a1":"","a2":""})";                // 新版礼包, from 9.9.9
    {
        SampleSession sample;
        ASSERT_NE(sample.login, nullptr);
        ASSERT_LT(sample.login->GetInt("T", 0), 30);
        ExpectRefused(sample.session,
                      {{"shop", "buynplace", kLaboratoryBuilding, -1, "locked below level 30"},
                       {"shop", "buynuse", kNewPack, -1, "a login naming no version"}});
        ASSERT_NE(LogIn(sample.session, kSampleMember, "1.1.2"), nullptr);
        ExpectRefused(sample.session, {{"shop", "buynuse", kNewPack, -1, "listed from 9.9.9 only"}});
        const std::unique_ptr<PropertyTree> refused = LogIn(sample.session, kSampleMember, "9.9.9");
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(StatusSlots(*refused), StatusSlots(*sample.login)) << "nothing taken";
        const std::unique_ptr<PropertyTree> bought = sample.session.Send("shop", "buynuse", kNewPack);
        ASSERT_EQ(bought->GetInt("S"), 0) << "the version it is listed for: " << bought->ToJson();
    }
    // The same columns decide: the building at the town's level is sold, a hidden row is not.
    const DataRootCopy copy;
    const std::string level = std::to_string(5);
    ASSERT_TRUE(copy.Replace("master_shop.csv", ";0;0;0;0;30;", ";0;0;0;0;" + level + ";"));
    ASSERT_TRUE(copy.Replace("master_shop.csv", "2006;6;3001;;;5;1;", "2006;6;3001;;;5;0;"));
    const RootSession changed(copy.root.path);
    ASSERT_NE(changed.login, nullptr);
    ASSERT_EQ(changed.login->GetInt("T", 0), 5);
    EXPECT_EQ(changed.session.Send("shop", "buynplace", kLaboratoryBuilding)->GetInt("S"), 0)
        << "level 5 reached";
    EXPECT_EQ(changed.session.Send("shop", "buynuse", R"({"s":2006,"a1":"","a2":""})")->GetInt("S"), -1)
        << "hidden";
}
}  // namespace
