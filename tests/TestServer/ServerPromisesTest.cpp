// The local server keeps its promises whatever happens to its process, its disk or its store file:
// an order is credited once across kills and restarts, a gift for nobody keeps its receipt, an
// action the store cannot take (another process's lock, a full disk) is refused whole and can be
// sent again, an account is answered only once stored, one server runs per data folder, a store
// that cannot be trusted is named and left as it is, and login keys expire.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "App/PropertyTree.h"
#include "HoldingCaps.h"
#include "Network/ByteCodecs.h"
#include "Platform/LinuxPaymentStore.h"
#include "TestServer/ForeignLock.h"
#include "support/AccountExchange.h"
#include "support/RestartableStore.h"
#include "support/SmallDisk.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace server_promises {
namespace fs = std::filesystem;

constexpr int kFixtureCash = 50;  // the sample's cash before any credit
constexpr int kRubyPack = 60;     // what town.ruby.60 credits
// The campaign's distinct orders all fit under the cap.
constexpr size_t kOrdersWithinCap = (server::HoldingCaps::kMostCash - kFixtureCash) / kRubyPack;
constexpr int kStatusAlreadyCredited = -12;
constexpr int kFriend = 20002;  // the account of the sample's friend 米娅

std::string Receipt(const std::string& order, const std::string& product) {
    return Base64Encode(LinuxPaymentStore::MakeReceipt(order, product));
}

std::string OrderBody(const std::string& order) {
    return R"({"o":")" + order + R"(","i":"town.ruby.60","r":")" + Receipt(order, "town.ruby.60") + R"("})";
}

std::string GiftBody(const std::string& order, int recipient) {
    return R"({"o":")" + Receipt(order, "town.gift.60") + R"(","i":"town.gift.60","a":)" +
           std::to_string(recipient) + "}";
}

int Cash(const PropertyTree& login) { return login.GetInt("T", 3); }

// What the billing desk reports as credited: order id -> times, and the cash of an account.
struct Credited {
    std::map<std::string, int> orders;
    std::map<std::string, int> cash;
    explicit Credited(const TestServer& server) {
        PropertyTree state;
        if (!state.Parse(server.BillingState())) return;
        for (const auto& [key, into] : {std::pair{"orders", &orders}, std::pair{"cash", &cash}}) {
            const PropertyTree* object = state.GetObject(key);
            std::vector<std::string> names;
            if (object == nullptr) continue;
            object->GetKeys(names);
            for (const std::string& name : names) (*into)[name] = object->GetInt(name);
        }
    }
};

TEST(ServerPromises, EveryOrderKindIsCreditedOnceAcrossAKilledServer) {
    RestartableStore store;
    struct Case {
        const char* action;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"order", OrderBody("KILL-O1")},
        {"event_order", R"({"e":1,"o":"KILL-E1","r":")" + Receipt("KILL-E1", "town.event.1") + R"("})"},
        {"present", GiftBody("KILL-G1", kFriend)},
    };
    int cash = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        ASSERT_NE(LogIn(session, kSampleMember), nullptr);
        for (const Case& c : cases)
            EXPECT_EQ(session.Send("billing", c.action, c.body)->GetInt("S"), 0) << c.action;
        cash = Cash(*LogIn(session, kSampleMember));
        server.Kill();
    }
    EXPECT_EQ(cash, kFixtureCash + kRubyPack + 120);
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    StoreSession session{restarted};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(session.Send("billing", c.action, c.body)->GetInt("S"), kStatusAlreadyCredited) << c.action;
    }
    EXPECT_EQ(Cash(*LogIn(session, kSampleMember)), cash) << "the buyer's cash credited once";
    const Credited credited(restarted);
    EXPECT_EQ(credited.orders, (std::map<std::string, int>{{"KILL-E1", 1}, {"KILL-G1", 1}, {"KILL-O1", 1}}));
    EXPECT_EQ(credited.cash, (std::map<std::string, int>{{"10001", kRubyPack + 120}, {"20002", kRubyPack}}));
}

TEST(ServerPromises, AGiftForNoAccountIsRefusedAndItsReceiptStaysUsable) {
    TestServer server;
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    EXPECT_EQ(session.Send("billing", "present", GiftBody("NOBODY-1", 99999999))->GetInt("S"), -1);
    EXPECT_TRUE(Credited(server).orders.empty());
    EXPECT_EQ(session.Send("billing", "present", GiftBody("NOBODY-1", kFriend))->GetInt("S"), 0)
        << "the receipt credits the friend it is sent to next";
    EXPECT_EQ(Credited(server).cash, (std::map<std::string, int>{{"20002", kRubyPack}}));
}

// While another process holds the store past the busy time-out, an order and a new account are
// refused and nothing of them is kept: the order credits when sent again, and the login id that
// was refused is unknown until made again.
TEST(ServerPromises, AnOrderAndAnAccountUnderAForeignLockAreRefusedWholeAndTakenWhenSentAgain) {
    const StoreDataFolder data;
    const ServerRootWith root(kBriefBusyTimeout);
    TestServer server(false, data.path, 0, root.Path());
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    {
        ForeignLock lock(data.path);
        EXPECT_EQ(session.Send("billing", "order", OrderBody("LOCK-1"))->GetInt("S"), -1);
        EXPECT_EQ(AccountStatus(
                      AccountExchange(server, "auth/create", R"({"u":"locked-out","t":"r","n":"Latch"})")),
                  -1);
    }
    const std::string said = server.ErrorOutput();
    EXPECT_NE(said.find("billing/order failed: another process holds the store's lock"), std::string::npos)
        << said;
    EXPECT_NE(said.find("account/auth/create failed"), std::string::npos) << said;
    EXPECT_EQ(AccountStatus(
                  AccountExchange(server, "auth/login", R"({"u":"locked-out","t":"r","code":"","v":"6.1"})")),
              -100);
    EXPECT_EQ(
        AccountStatus(AccountExchange(server, "auth/create", R"({"u":"locked-out","t":"r","n":"Latch"})")),
        0);
    EXPECT_EQ(session.Send("billing", "order", OrderBody("LOCK-1"))->GetInt("S"), 0) << "not marked credited";
    EXPECT_EQ(Cash(*LogIn(session, kSampleMember)), kFixtureCash + kRubyPack);
}

// A full disk: every action is answered as the store then holds it (refused ones left nothing),
// the disk is named on the error output, and what was refused is taken once space is back.
TEST(ServerPromises, OnAFullDiskEveryReplyIsTheStoresTruthAndRefusedOrdersCreditLater) {
    const SmallDisk disk("4m");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const std::string data = disk.DataFolder();
    TestServer server(false, data);
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    disk.Fill();
    std::vector<std::string> orders;
    std::map<std::string, int> statuses;
    for (int i = 0; i < 6; ++i) {
        orders.push_back("FULL-" + std::to_string(i));
        statuses[orders.back()] = session.Send("billing", "order", OrderBody(orders.back()))->GetInt("S");
    }
    std::vector<int> placed;  // the grass answered as placed
    for (int x = 0; x < 4; ++x) {
        const std::unique_ptr<PropertyTree> reply = session.Send(
            "shop", "buynplace", R"({"s":2025,"x":)" + std::to_string(10 + x) + R"(,"y":0,"d":0})");
        if (reply->GetInt("S") == 0)
            placed.push_back(reply->GetObject("D")->GetObject("FOBJECT_INFO")->GetInt("NO"));
    }
    const int created =
        AccountStatus(AccountExchange(server, "auth/create", R"({"u":"full-disk","t":"r","n":"Brim"})"));
    EXPECT_TRUE(created == 0 || created == -1) << created;
    disk.Free();

    int refused = 0, credited = 0;
    for (const auto& [order, status] : statuses) {
        EXPECT_TRUE(status == 0 || status == -1) << order << " " << status;
        (status == 0 ? credited : refused)++;
    }
    EXPECT_GT(refused + (4 - static_cast<int>(placed.size())) + (created != 0), 0)
        << "the disk refused writes";
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Cash(*after), Cash(*before) + kRubyPack * credited)
        << "an order answered 0 is credited, no other";
    EXPECT_EQ(Gold(*after), Gold(*before) - 10 * static_cast<int>(placed.size()));
    EXPECT_EQ(after->GetArraySize("FOBJECT"),
              before->GetArraySize("FOBJECT") + static_cast<int>(placed.size()));
    for (const int number : placed) EXPECT_NE(FieldObject(*after, number), nullptr) << number;
    const int login = AccountStatus(
        AccountExchange(server, "auth/login", R"({"u":"full-disk","t":"r","code":"","v":"6.1"})"));
    EXPECT_EQ(login, created == 0 ? 0 : -100) << "an account is known exactly when it was answered OK";
    for (const auto& [order, status] : statuses) {
        EXPECT_EQ(session.Send("billing", "order", OrderBody(order))->GetInt("S"),
                  status == 0 ? kStatusAlreadyCredited : 0)
            << order;
    }
    EXPECT_EQ(Cash(*LogIn(session, kSampleMember)),
              Cash(*before) + kRubyPack * static_cast<int>(orders.size()));
    if (refused > 0) {
        const std::string said = server.ErrorOutput();
        EXPECT_NE(said.find("the disk is full"), std::string::npos) << said;
    }
}

// Under a file-size limit (`ulimit -f`) a write of the store past it fails as on a full disk: the
// action is refused and named, the server serves on and ends when asked (the limit's signal does
// not end it), and every action it answered is kept.
TEST(ServerPromises, AFileSizeLimitRefusesTheActionAndTheServerServesOn) {
    constexpr rlim_t kLimit = rlim_t{1} << 20;
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    if (before.rlim_max != RLIM_INFINITY && before.rlim_max < kLimit) GTEST_SKIP() << "a lower hard limit";
    const StoreDataFolder data;
    // The server is spawned with the limit; this process has it back at once.
    const rlimit limited{kLimit, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    auto server = std::make_unique<TestServer>(false, data.path);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    ASSERT_TRUE(server->Running()) << server->ErrorOutput();
    StoreSession session{*server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    std::string kept;
    int status = 0;
    for (int i = 0; i < 1000 && status == 0; ++i) {
        const std::string name = "Limit" + std::to_string(i);
        const std::unique_ptr<PropertyTree> reply =
            session.Send("dragon", "editname", R"({"n":11,"m":")" + name + "\"}");
        status = reply->HasKey("S") ? reply->GetInt("S") : 999;  // 999: no reply came
        if (status == 0) kept = name;
    }
    EXPECT_EQ(status, -1) << "refused once the store's file reached the limit";
    ASSERT_FALSE(kept.empty()) << server->ErrorOutput();
    EXPECT_NE(server->ErrorOutput().find("reached the file-size limit"), std::string::npos)
        << server->ErrorOutput();
    EXPECT_EQ(server->Stop(), "");
    server.reset();
    SampleSession again(data.path);
    ASSERT_NE(again.login, nullptr);
    ASSERT_NE(Dragon(*again.login, kMaster), nullptr);
    EXPECT_EQ(Dragon(*again.login, kMaster)->GetString("NAME"), kept) << "the last name answered is kept";
}

TEST(ServerPromises, AServerOnAReadOnlyFolderSaysSoAndDoesNotStart) {
    const SmallDisk disk("4m");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    const std::string data = disk.DataFolder();
    {
        TestServer server(false, data);
        ASSERT_TRUE(server.Running());
    }
    ASSERT_TRUE(disk.MakeReadOnly()) << std::strerror(errno);
    TestServer server(false, data);
    EXPECT_FALSE(server.Running());
    EXPECT_NE(server.ErrorOutput().find("is read-only"), std::string::npos) << server.ErrorOutput();
}

TEST(ServerPromises, ASecondServerOnTheDataFolderRefusesToStartAndSaysWhy) {
    const StoreDataFolder data;
    TestServer first(false, data.path);
    ASSERT_TRUE(first.Running());
    TestServer second(false, data.path);
    EXPECT_FALSE(second.Running());
    EXPECT_NE(second.ErrorOutput().find("another server (process " + std::to_string(first.Pid()) +
                                        ") is already using the data folder " + data.path),
              std::string::npos)
        << second.ErrorOutput();
    StoreSession session{first};
    EXPECT_NE(LogIn(session, kSampleMember), nullptr) << "the first one serves on";
}

// The rule guards the store itself: a second server on another data folder whose store is a link
// to the first one's (refused as a link: the server opens no file of its store through one) or a
// second name of the same file (refused as a hard link, for the same reason), or on a link to the
// first one's folder, is refused and says why;
// nothing of the store is touched, and the first server serves on.
TEST(ServerPromises, ASecondServerReachingTheStoreThroughALinkRefusesToStart) {
    const StoreDataFolder data;
    const StoreDataFolder other;
    TestServer first(false, data.path);
    ASSERT_TRUE(first.Running());
    const std::string linkedStore = other.path + "/store";
    fs::create_directories(linkedStore);
    fs::create_symlink(data.path + "/town.sqlite", linkedStore + "/town.sqlite");
    const std::string sameFile = other.path + "/same";
    fs::create_directories(sameFile);
    fs::create_hard_link(data.path + "/town.sqlite", sameFile + "/town.sqlite");
    const std::string linkedFolder = other.path + "/folder";
    fs::create_directory_symlink(data.path, linkedFolder);
    struct Case {
        const char* name;
        std::string folder;
        const char* said;
    } cases[] = {{"the store linked from another folder", linkedStore, "town.sqlite is a link"},
                 {"the store's second name in another folder", sameFile, "town.sqlite is a hard link"},
                 {"a link to the folder", linkedFolder, "is already using the data folder"}};
    for (const Case& c : cases) {
        TestServer second(false, c.folder);
        EXPECT_FALSE(second.Running()) << c.name;
        EXPECT_NE(second.ErrorOutput().find(c.said), std::string::npos)
            << c.name << ": " << second.ErrorOutput();
    }
    StoreSession session{first};
    EXPECT_NE(LogIn(session, kSampleMember), nullptr) << "the first one serves on";
}

// A data folder that lost a master table (a copy that lost its links into the bundle), holds one
// it cannot read, or one cut to its header line, stops the server at start with a message that
// names the table (a table without rows would start a server refusing every purchase unsaid).
TEST(ServerPromises, AServerWhoseMasterTableIsMissingOrUnreadableSaysWhichAndDoesNotStart) {
    const struct {
        const char* name;
        std::function<void(const std::string& table)> make;
        const char* said;
    } cases[] = {
        {"missing", [](const std::string&) {}, "is missing or unreadable"},
        {"a folder", [](const std::string& table) { fs::create_directory(table); },
         "is missing or unreadable"},
        {"its header alone",
         [](const std::string& table) {
             const std::string whole = ReadWholeFile(SourcePath("tools/testserver/data/master_shop.csv"));
             std::ofstream(table) << whole.substr(0, whole.find('\n') + 1);
         },
         "has no rows"},
    };
    for (const auto& c : cases) {
        const StoreDataFolder data;
        const ServerRootWith root("\"session_idle_seconds\": 86400");
        const std::string table = root.Path() + "/master_shop.csv";
        fs::remove(table);
        c.make(table);
        TestServer server(false, data.path, 0, root.Path());
        EXPECT_FALSE(server.Running()) << c.name;
        EXPECT_NE(server.ErrorOutput().find("master table " + table + " " + c.said), std::string::npos)
            << c.name << ": " << server.ErrorOutput();
    }
}

// Overwrites a page of the store with random bytes: the root page of the table.
void DamageTable(const std::string& file, const std::string& table) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(
        db,
        ("SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = '" +
         table + "'")
            .c_str(),
        -1, &read, nullptr);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    const int64_t page = sqlite3_column_int64(read, 0), size = sqlite3_column_int64(read, 1);
    sqlite3_finalize(read);
    sqlite3_close(db);
    std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp((page - 1) * size);
    std::mt19937 random(7);
    for (int64_t i = 0; i < size; ++i) out.put(static_cast<char>(random()));
}

TEST(ServerPromises, AStoreThatCannotBeTrustedIsNamedAndLeftAsItIs) {
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> make;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"an empty file", [](const std::string& folder) { std::ofstream(folder + "/town.sqlite").close(); },
         "is empty (0 bytes)"},
        {"another program's database",
         [](const std::string& folder) {
             sqlite3* db = nullptr;
             sqlite3_open((folder + "/town.sqlite").c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         },
         "is not a store of this server"},
        {"a damaged store",
         [](const std::string& folder) {
             { TestServer server(false, folder); }
             DamageTable(folder + "/town.sqlite", "field_object");
         },
         "is damaged (quick_check"},
        {"a journal without its store",
         [](const std::string& folder) { std::ofstream(folder + "/town.sqlite-wal") << "frames"; },
         "is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StoreDataFolder data;
        c.make(data.path);
        const std::string file = data.path + "/town.sqlite";
        const std::string bytes = ReadWholeFile(file);
        TestServer server(false, data.path);
        EXPECT_FALSE(server.Running());
        const std::string said = server.ErrorOutput();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find(data.path), std::string::npos) << "names the file: " << said;
        EXPECT_NE(said.find("to start over"), std::string::npos) << said;
        EXPECT_EQ(ReadWholeFile(file), bytes) << "left as it was";
    }
}

TEST(ServerPromises, ALoginKeyUnusedForLongerThanASessionMayIdleExpires) {
    const ServerRootWith root(R"("session_idle_seconds": 1)");
    const StoreDataFolder data;
    TestServer server(false, data.path, 0, root.Path());
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    EXPECT_EQ(session.Send("auth", "resume", "")->GetInt("S"), 0);
    ASSERT_GE(server.AdvanceClock(2), 0);
    EXPECT_EQ(session.Send("auth", "resume", "")->GetInt("S"), -9993);
}

// Orders stream in while the server is killed at random moments; after each restart every order
// whose reply was lost is sent again (in a new session, as a client that logged in again sends
// it). Each order is answered 0 at most once, and at the end each one is credited exactly once.
TEST(ServerPromises, AKillCampaignWhoseLostRepliesAreSentAgainCreditsEveryOrderOnce) {
    const StoreDataFolder data;
    std::mt19937 random(std::random_device{}());
    std::mutex mutex;
    std::map<std::string, int> accepted;  // order -> replies of 0
    std::vector<std::string> acceptedInOrder;
    std::set<std::string> sent, unanswered;
    int next = 0;
    // One order: a lost reply's order is sent again, taken out of the lost ones while it is under
    // way; now and then an order credited before (perhaps before a kill) is sent once more.
    // New orders stop short of the purse's cap: past it a credit taken twice would not show in the
    // rubies. A slow machine sends more orders within the campaign's kills.
    const auto pick = [&] {
        std::lock_guard lock(mutex);
        const bool full = sent.size() >= kOrdersWithinCap;
        std::string order = "CAMPAIGN-" + std::to_string(next);
        if (!unanswered.empty() && (next % 3 == 0 || full))
            order = unanswered.extract(unanswered.begin()).value();
        else if (!acceptedInOrder.empty() && (next % 5 == 1 || full))
            order = acceptedInOrder[next % acceptedInOrder.size()];
        ++next;
        sent.insert(order);
        return order;
    };
    const auto send = [&](const StoreSession& session, const std::string& order) {
        const std::unique_ptr<PropertyTree> reply = session.Send("billing", "order", OrderBody(order));
        std::lock_guard lock(mutex);
        if (!reply->HasKey("S")) {
            unanswered.insert(order);
        } else if (reply->GetInt("S") == 0) {
            if (++accepted[order] == 1) acceptedInOrder.push_back(order);
        } else {
            EXPECT_EQ(reply->GetInt("S"), kStatusAlreadyCredited) << order;
        }
    };
    for (int round = 0; round < 4; ++round) {
        KillDuringWork(data.path, 3,
                       std::chrono::milliseconds(std::uniform_int_distribution(50, 300)(random)),
                       [&](const StoreSession& session, int, const std::atomic<bool>& stop) {
                           while (!stop) send(session, pick());
                       });
    }
    TestServer server(false, data.path);
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    const std::set<std::string> lost = unanswered;
    unanswered.clear();
    for (const std::string& order : lost) send(session, order);
    EXPECT_TRUE(unanswered.empty());
    EXPECT_FALSE(lost.empty() && accepted.empty()) << "orders were under way at the kills";
    for (const auto& [order, times] : accepted) EXPECT_EQ(times, 1) << order << " answered 0 more than once";
    const Credited credited(server);
    std::set<std::string> creditedOrders;
    for (const auto& [order, times] : credited.orders) {
        EXPECT_EQ(times, 1) << order;
        creditedOrders.insert(order);
    }
    EXPECT_EQ(creditedOrders, sent) << "every order sent is credited, once";
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(Cash(*login), kFixtureCash + kRubyPack * static_cast<int>(sent.size()));
}
}  // namespace server_promises
