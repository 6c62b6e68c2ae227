// A paid purchase survives the process ending at any moment of its road to the server. A child
// process (this test program, re-run on one test) buys against the local test server and ends
// itself at a named moment; a second child starts on the same Documents and runs until nothing
// is left. Each order, plain and event, is then credited exactly once, the client's cash matches
// the server's, billOrder is empty and the store holds no unfinished transaction.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/FileUtil.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/LinuxPaymentStore.h"
#include "Platform/PendingPurchaseFolder.h"
#include "Platform/PurchaseCheckpoint.h"
#include "Platform/ServerMessageHandlerBilling.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "State/GameStateManager.h"
#include "State/ServerMessageHandlerAuth.h"
#include "State/StateTestSupport.h"
#include "State/TownObject.h"
#include "support/ChildProcess.h"
#include "support/NetworkRecorder.h"
#include "support/TestServer.h"

namespace {
namespace fs = std::filesystem;

// The exit code of a child that ended itself on purpose. The parent demands it of each buying
// child, so one that ran to its end without reaching its step, and returned 0, is noticed.
constexpr int kEndedAtStep = 77;
constexpr int kFixtureCash = 50;  // the login fixture's cash before any credit
constexpr const char* kStoreFile = "store_transactions.json";

// An unset variable reads as empty text and not as null, so the result can go straight into
// std::string and atoi.
const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// std::_Exit runs no destructors and no exit handlers and leaves streams unflushed, so nothing
// gets tidied up after the chosen moment.
[[noreturn]] void EndHere() { std::_Exit(kEndedAtStep); }

std::string BillOrder(const std::string& documents) {
    return documents + "/" + PendingPurchaseFolder::kFolderName;
}

// A missing folder counts as no records. If the folder exists but cannot be read, is_empty reports
// false and the answer is true, so the child goes on waiting and does not finish early.
bool HasRecords(const std::string& documents) {
    std::error_code ec;
    return fs::exists(BillOrder(documents)) && !fs::is_empty(BillOrder(documents), ec);
}

// The server's state holds only the credits, so the fixture's cash is added: a credit of 60 gives
// 50 + 60 = 110, and no entry for the account gives 50. An unreadable state gives -1, which
// matches no expected amount.
int ServerCash(const std::string& server) {
    PropertyTree state;
    if (!state.Parse(HttpGetText(server + "_control/billing"))) return -1;
    const PropertyTree* cash = state.GetObject("cash");
    return kFixtureCash + (cash && cash->HasKey("10001") ? cash->GetInt("10001") : 0);
}

// ---- the child ----

class Child {
public:
    // The child is a fresh process, so its instructions come through the environment. The resuming
    // run leaves DT_END_AT unset, and the empty text matches none of the steps.
    Child() : documents_(Env("DT_DOCS")), server_(Env("DT_SERVER")), endAt_(Env("DT_END_AT")) {}

    void Run(bool buy) {
        Prepare();
        LogIn();
        if (buy) {
            TandrelManager::Get().PurchaseProduct(Env("DT_PRODUCT"), false, std::atoi(Env("DT_EVENT")),
                                                  std::atoi(Env("DT_CASH")));
        }
        // The resuming run needs the rescans: the virtual clock moves 1 s per step.
        ASSERT_TRUE(PumpNetworkUntil([&] { return StepAndCheck(!buy); }, 20000));
        // The result holds the client's cash and then the server's, as in "110 110"; a missing
        // town is written as -1. A child that ends at its step never gets here.
        const TownObject* own = GameStateManager::Get().GetMyTown();
        TempFolders::Write(Env("DT_RESULT"),
                           std::to_string(own ? own->cash : -1) + " " + std::to_string(ServerCash(server_)));
    }

private:
    void Prepare() {
        ResourceFolders& folders = ResourceFolders::Get();
        folders.SetBundle(SourceAssetsFolder());
        folders.SetDocuments(documents_);
        folders.SetCaches(documents_ + "/../caches");
        MakeDirectory(documents_ + "/../caches");
        ReloadTexts();
        // The clock is read once and then stands still at nowMs_, until StepAndCheck moves it. The
        // read has to come before the new source is set, since that source returns nowMs_ itself.
        nowMs_ = GetTimeMs();
        SetTimeSource([this] { return nowMs_; });
        TestServer::ConfigureClientFor(server_, server_);
        RegisterAuthReplyHandlers();
        RegisterBillingReplyHandlers();
        // The real handlers are registered just above and copied here before registering again
        // under the same id. At "answered" the process ends with the reply received but not yet
        // acted on.
        for (const int32_t id : {ProtocolId::BillingOrder, ProtocolId::BillingEventOrder}) {
            const ReplyHandler real = *ReplyDispatchTable::Get().Find(id);
            RegisterReplyHandler(id, [this, real](ServerMessageHandler& h, PropertyTree& reply) {
                if (endAt_ == "answered") EndHere();
                return real(h, reply);
            });
        }
        SetPurchaseCheckpointObserver([this](std::string_view step) {
            if (step == endAt_) EndHere();
        });
        // Only writes into the billOrder folder count for this step, so an atomic write of some
        // other file does not end the process too early.
        SetAtomicWriteObserver([this](const std::string& target) {
            if (endAt_ == "temp written" && target.find("/billOrder/") != std::string::npos) EndHere();
        });
        // The store keeps its transactions in the Documents folder, which is how the second child
        // finds those that the first one left unfinished.
        TandrelPlatformIOS::sharedInstance().SetPaymentStore(std::make_unique<LinuxPaymentStore>(
            documents_ + "/" + kStoreFile, std::set<std::string>{"town.ruby.60", "town.event.1"}));
        TandrelManager::Get().memberNo = 10001;
        TandrelManager::Get().Init();
    }

    void LogIn() {
        ASSERT_EQ(RequestAuthLogin(10001, "", "Sample"), 1);
        ASSERT_TRUE(PumpNetworkUntil([] { return ServerMessageHandler::Get().loginCompleted; }));
        // Requests that follow the login must be over before the purchase starts, because the
        // "sent" step takes any pending request for the purchase's order.
        ASSERT_TRUE(PumpNetworkIdle());
    }

    // One platform step; ends the process once the request is on the server's side, when asked.
    bool StepAndCheck(bool advanceClock) {
        if (advanceClock) nowMs_ += 1000;
        TandrelPlatformIOS& platform = TandrelPlatformIOS::sharedInstance();
        platform.DeliverStoreEvents();
        TandrelManager::Get().ResendPendingPurchases();
        const NetworkUnit& unit = NetworkUnit::Get();
        if (endAt_ == "sent" && unit.HasPending()) WaitForTheServerThenEnd();
        // A purchase moves between these places on its way, so the run is over only when all of
        // them are empty at once: the record folder, the purchase under way, the store, the
        // network queue, the pending request and the manager's own queue.
        return !HasRecords(documents_) && !platform.PurchaseUnderWay() &&
               platform.Store()->UnfinishedTransactions().empty() && unit.Queued().empty() &&
               !unit.HasPending() && TandrelManager::Get().QueuedPurchaseCount() == 0;
    }

    // A pending request may not have arrived yet, so this polls the server until it knows the
    // order and then ends the process before the client handles the answer. With no record to look
    // for, or after 3000 tries, the process ends all the same.
    void WaitForTheServerThenEnd() {
        const std::vector<std::string> ids = PendingPurchaseFolder(BillOrder(documents_)).ListOrderIds();
        for (int i = 0; i < 3000 && !ids.empty(); ++i) {
            // The quotes make the whole id match, so an id that merely begins with this one is not
            // taken for it.
            if (HttpGetText(server_ + "_control/billing").find("\"" + ids[0] + "\"") != std::string::npos)
                EndHere();
            usleep(1000);
        }
        EndHere();
    }

    std::string documents_, server_, endAt_;
    int64_t nowMs_ = 0;
    NetworkRecorder recorder_;
    DataManager data_;
};

class PurchaseKillChildTest : public ::testing::Test {
public:
    explicit PurchaseKillChildTest(bool buy) : buy_(buy) {}
    void TestBody() override { Child().Run(buy_); }

private:
    bool buy_;
};

// The child's run exists only in the processes the parent starts, so no test list shows it.
[[maybe_unused]] const bool kChildRegistered = [] {
    // This runs during static initialization, so the test is registered before the test run
    // begins. Any other value, or none, registers nothing.
    const std::string mode = Env("DT_PURCHASE_CHILD");
    if (mode != "buy" && mode != "resume") return false;
    const bool buy = mode == "buy";
    ::testing::RegisterTest("PurchaseKillChild", buy ? "Buy" : "Resume", nullptr, nullptr, __FILE__, __LINE__,
                            [buy]() -> PurchaseKillChildTest* { return new PurchaseKillChildTest(buy); });
    return true;
}();

// ---- the parent ----

struct Order {
    const char* product;
    // The plain order passes -1 here, the event order the number of its event.
    int32_t eventId;
    int32_t cash;      // what the offer passes
    int32_t credited;  // what the server credits
};

pid_t StartChild(const std::string& mode, std::map<std::string, std::string> env) {
    env["DT_PURCHASE_CHILD"] = mode;
    // The filter has to spell the suite and test name exactly as registered above, for instance
    // "PurchaseKillChild.Buy".
    return StartTestChild("PurchaseKillChild." + std::string(mode == "buy" ? "Buy" : "Resume"), env);
}

// One purchase ended at one moment, on a server of its own so that the cases can run at once.
struct KillCase {
    Order order;
    std::string step;
    std::unique_ptr<TestServer> server;
    std::string documents;
    std::map<std::string, std::string> env;
    pid_t pid = -1;
};

TEST(PurchaseKill, EveryOrderIsCreditedOnceWhereverTheProcessEnds) {
    TempFolders folders;
    // These names are compared letter by letter. The child's own hooks handle "temp written",
    // "sent" and "answered"; the rest must come from the purchase checkpoints. Ten steps for two
    // orders make twenty cases.
    const std::vector<std::string> steps = {
        "saved",  "paid", "temp written", "renamed", "finished", "under-way removed",
        "queued", "sent", "answered",     "deleted"};
    const std::vector<Order> orders = {{"town.ruby.60", -1, 0, 60}, {"town.event.1", 1, 120, 120}};
    std::vector<KillCase> cases;
    for (const Order& order : orders) {
        for (const std::string& step : steps) {
            KillCase c{order, step, std::make_unique<TestServer>(), {}, {}};
            ASSERT_TRUE(c.server->Running());
            // The number is the count of cases so far, giving run0 to run19. The caches folder and
            // result.txt lie beside documents within the same run folder, so cases share no files.
            c.documents = folders.Root() + "/run" + std::to_string(cases.size()) + "/documents";
            fs::create_directories(c.documents);
            c.env = {{"DT_DOCS", c.documents},
                     {"DT_SERVER", c.server->HttpBase()},
                     {"DT_PRODUCT", order.product},
                     {"DT_EVENT", std::to_string(order.eventId)},
                     {"DT_CASH", std::to_string(order.cash)},
                     {"DT_RESULT", c.documents + "/../result.txt"}};
            cases.push_back(std::move(c));
        }
    }
    for (KillCase& c : cases) {
        // The step goes into a copy, so that c.env stays without DT_END_AT and the resuming child
        // runs through.
        std::map<std::string, std::string> buy = c.env;
        buy["DT_END_AT"] = c.step;
        c.pid = StartChild("buy", std::move(buy));
    }
    // Every buying child has to be gone before the resuming ones start, since each pair works on
    // the same Documents folder.
    for (KillCase& c : cases)
        EXPECT_EQ(WaitForChild(c.pid), kEndedAtStep) << c.order.product << " " << c.step;
    for (KillCase& c : cases) c.pid = StartChild("resume", c.env);
    for (KillCase& c : cases) EXPECT_EQ(WaitForChild(c.pid), 0) << c.order.product << " " << c.step;

    for (const KillCase& c : cases) {
        SCOPED_TRACE(std::string(c.order.product) + " ended at " + c.step);
        // Ended before the payment: nothing was bought.
        const bool paid = c.step != "saved";
        // An event order ended at "sent" must come to 50 + 120 = 170; one ended at "saved" stays
        // at 50.
        const int expectedCash = kFixtureCash + (paid ? c.order.credited : 0);
        PropertyTree state;
        ASSERT_TRUE(state.Parse(c.server->BillingState()));
        std::vector<std::string> ids;
        EXPECT_EQ(state.GetObject("orders")->GetKeys(ids), paid ? 1 : 0);
        // The value under an order id must be 1 even where both children may have sent the order,
        // as after "sent" or "answered".
        for (const std::string& id : ids) EXPECT_EQ(state.GetObject("orders")->GetInt(id), 1) << id;
        EXPECT_EQ(ServerCash(c.server->HttpBase()), expectedCash);
        EXPECT_EQ(ReadWholeFile(c.documents + "/../result.txt"),
                  std::to_string(expectedCash) + " " + std::to_string(expectedCash))
            << "the client's cash is the server's";
        EXPECT_FALSE(HasRecords(c.documents));
        const std::string stored = ReadWholeFile(c.documents + "/" + kStoreFile);
        EXPECT_TRUE(stored.empty() || stored == "{\"transactions\":[]}") << "no transaction left unfinished";
        EXPECT_FALSE(fs::exists(c.documents + "/" + TandrelPlatformIOS::kPurchaseUnderWayFile));
    }
}

}  // namespace
