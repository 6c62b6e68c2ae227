// The local test server: the game server, the account server and the static files (configuration,
// patch list, archives, notices) on 127.0.0.1, plain HTTP and optionally TLS. Usage:
//   dragontown_testserver --port 0 --port-file FILE --root DIR [--config FILE] [--data DIR]
//                         [--tls-cert PEM --tls-key PEM --tls-port N --tls-port-file FILE] [--log FILE]
//                         [--clock-offset SECONDS] [--clock-millisecond MS] [--test-controls]
//   dragontown_testserver --fork-server FD --root DIR [--config FILE] [--test-controls]
//   dragontown_testserver --help
// A port of 0 takes a free port, written to the port file once the server listens. The accounts'
// towns are kept in the store file of the --data folder (made when missing), or in memory for the
// server's run only when no folder is given. --log sends the standard output to FILE.
// With --fork-server, the server is built up to its listeners and then forks one in-memory server
// for each request on the listening unix socket FD (ForkServer.h); a request carries the options
// from --port on. The /_control/ routes (planned draws, the clock, queued replies, faults, billing,
// answers) are installed only with --test-controls, which the tests' servers pass: without it every
// /_control/ path is refused (404), so no local process can choose a player's chances or move the
// clock of the server the run command starts.
#include <fcntl.h>
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "AccountServer.h"
#include "AnsweredRequests.h"
#include "BillingDesk.h"
#include "CollectionDesk.h"
#include "DailyBonusDesk.h"
#include "DataFolderLock.h"
#include "DragonDesk.h"
#include "DrawPlan.h"
#include "EventPresentDesk.h"
#include "FaultPlan.h"
#include "FieldDesk.h"
#include "ForkServer.h"
#include "FriendDesk.h"
#include "GameServer.h"
#include "GameStore.h"
#include "GiftDesk.h"
#include "HttpListener.h"
#include "InventoryDesk.h"
#include "LairDesk.h"
#include "MissionDesk.h"
#include "MoneyTreeDesk.h"
#include "MuseumDesk.h"
#include "QuestDesk.h"
#include "ReplyQueue.h"
#include "RequestLog.h"
#include "ServerClock.h"
#include "ServerJson.h"
#include "ShopDesk.h"
#include "SpreadDesk.h"
#include "StoreTransaction.h"
#include "TournamentDesk.h"
#include "TownEditDesk.h"
#include "TownLevelBook.h"
#include "TownStore.h"
#include "TreasureBoxBook.h"

namespace {
struct Options {
    int port = 0;
    std::string portFile;
    std::string root = "tools/testserver/data";
    std::string config;
    std::string data;  // the store's folder; "" keeps the store in memory
    std::string tlsCert, tlsKey;
    int tlsPort = 0;
    std::string tlsPortFile;
    std::string log;                // where the standard output goes; "" keeps it
    int forkServer = -1;            // the listening socket of fork requests
    int64_t clockOffset = 0;        // seconds the server's clock runs ahead of the system's
    int32_t clockMillisecond = -1;  // the milliseconds the clock reads in every second; -1 runs them
    bool testControls = false;      // the /_control/ routes answer (the tests' servers only)
    bool help = false;
};

// The most the server's clock may run ahead of the system's, or behind it: a century, far past
// any test's need, and far from the 64-bit times' ends.
constexpr int64_t kMostClockOffset = int64_t{100} * 366 * 86400;

// A whole number written in digits (a leading "-" where `least` is below 0) between least and
// most; nothing for anything else ("0.5", "abc", "8080x", "70000" as a port).
std::optional<int64_t> NumberInRange(const std::string& text, int64_t least, int64_t most) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative && least >= 0) return std::nullopt;
    const std::optional<int64_t> magnitude = server::WholeNumber(negative ? text.substr(1) : text);
    if (!magnitude) return std::nullopt;
    const int64_t value = negative ? -*magnitude : *magnitude;
    if (value < least || value > most) return std::nullopt;
    return value;
}

// Reads the command line into the options; "" when it reads whole, else what is wrong with it,
// naming the option.
std::string ParseOptions(const std::vector<std::string>& arguments, Options& options) {
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--test-controls") {
            options.testControls = true;
            continue;
        }
        if (name == "--help") {
            options.help = true;
            continue;
        }
        static const std::set<std::string> kValued = {"--port",
                                                      "--port-file",
                                                      "--root",
                                                      "--config",
                                                      "--data",
                                                      "--tls-cert",
                                                      "--tls-key",
                                                      "--tls-port",
                                                      "--tls-port-file",
                                                      "--log",
                                                      "--fork-server",
                                                      "--clock-offset",
                                                      "--clock-millisecond"};
        if (kValued.count(name) == 0) return "unknown option " + name;
        if (i + 1 >= arguments.size()) return name + " needs a value";
        const std::string& value = arguments[++i];
        const auto number = [&](int64_t least, int64_t most, auto& into) {
            const std::optional<int64_t> read = NumberInRange(value, least, most);
            if (read) into = static_cast<std::remove_reference_t<decltype(into)>>(*read);
            return read ? std::string()
                        : name + " takes a whole number from " + std::to_string(least) + " to " +
                              std::to_string(most) + ", not \"" + value + "\"";
        };
        std::string problem;
        if (name == "--port")
            problem = number(0, 65535, options.port);
        else if (name == "--port-file")
            options.portFile = value;
        else if (name == "--root")
            options.root = value;
        else if (name == "--config")
            options.config = value;
        else if (name == "--data")
            options.data = value;
        else if (name == "--tls-cert")
            options.tlsCert = value;
        else if (name == "--tls-key")
            options.tlsKey = value;
        else if (name == "--tls-port")
            problem = number(0, 65535, options.tlsPort);
        else if (name == "--tls-port-file")
            options.tlsPortFile = value;
        else if (name == "--log")
            options.log = value;
        else if (name == "--fork-server")
            problem = number(0, INT_MAX, options.forkServer);
        else if (name == "--clock-offset")
            problem = number(-kMostClockOffset, kMostClockOffset, options.clockOffset);
        else  // --clock-millisecond
            problem = number(0, 999, options.clockMillisecond);
        if (!problem.empty()) return problem;
    }
    return {};
}

void PrintUsage(FILE* to, const char* program) {
    std::fprintf(to,
                 "usage: %s --port N --port-file FILE --root DIR [--config FILE] [--data DIR] "
                 "[--tls-cert PEM --tls-key PEM --tls-port N --tls-port-file FILE] [--log FILE]\n"
                 "       [--clock-offset SECONDS] [--clock-millisecond MS] [--test-controls]\n"
                 "       %s --fork-server FD --root DIR [--config FILE] [--test-controls]\n"
                 "       %s --help\n"
                 "--test-controls answers the /_control/ routes the tests steer the server with (planned\n"
                 "draws, the clock, queued replies, faults, billing, answers); without it every /_control/\n"
                 "path is refused (404).\n",
                 program, program, program);
}

// Written once the listener is bound, through a rename so a reader never sees half a number.
void WritePortFile(const std::string& path, int port) {
    if (path.empty()) return;
    const std::string temporary = path + ".tmp";
    std::ofstream(temporary) << port << "\n";
    std::rename(temporary.c_str(), path.c_str());
}

// A file of the static folder; ".." and absolute names are refused.
bool IsSafeStaticPath(const std::string& path) {
    return !path.empty() && path.find("..") == std::string::npos && path.find('\0') == std::string::npos;
}

// What the test servers share besides the game and account servers: faults for the account
// endpoints and the static files, and the one-shot replies.
struct TestControls {
    TestControls(const std::string& root, server::GameStore& store, server::TownStore& town)
        : levels(root),
          caps(root),
          ledger(town, caps),
          billing(root, ledger, store, town),
          boxes(root),
          shop(root, ledger, town, {boxes, draws, lairs}),
          dragons(root, ledger, town),
          lairs(root, ledger, town),
          inventory(root, ledger, town, {boxes, draws, lairs}),
          friends(root, ledger, store, town),
          mission(root, store, town, ledger),
          gifts(root, ledger, store, town, lairs),
          spread(root, store, town, ledger, draws),
          dailyBonus(ledger, store, town),
          eventPresents(root, ledger, store, town),
          fieldBook(root),
          field(root, fieldBook, ledger, town, store),
          moneyTrees(fieldBook, ledger, town, store),
          quests(root, store, town, ledger, levels),
          collections(root, store, town, ledger),
          tournaments(root, store, town, ledger),
          townEdit(root, fieldBook, ledger, town),
          museum(root, store, town, ledger) {
        town.HoldSlotsWithin(caps);
        ledger.SetLevelBook(&levels);
    }
    server::FaultPlan accountFaults;
    server::FaultPlan staticFaults;
    server::ReplyQueue replies;
    const server::TownLevelBook levels;
    const server::HoldingCaps caps;  // what every grant and every cap check holds to
    server::AccountLedger ledger;
    server::BillingDesk billing;
    server::DrawPlan draws;  // every chance the desks draw
    const server::TreasureBoxBook boxes;
    server::ShopDesk shop;
    server::DragonDesk dragons;
    server::LairDesk lairs;
    server::InventoryDesk inventory;
    server::FriendDesk friends;
    server::MissionDesk mission;
    server::GiftDesk gifts;
    server::SpreadDesk spread;
    server::DailyBonusDesk dailyBonus;
    server::EventPresentDesk eventPresents;
    const server::FieldMasterBook fieldBook;
    server::FieldDesk field;
    server::MoneyTreeDesk moneyTrees;
    server::QuestDesk quests;
    server::CollectionDesk collections;
    server::TournamentDesk tournaments;
    server::TownEditDesk townEdit;
    server::MuseumDesk museum;
};

// A planned static-file fault; true when it has answered the request.
bool ApplyStaticFault(server::FaultPlan& faults, const std::string& name, server::HttpResponse& response) {
    const std::optional<server::Fault> fault = faults.TakeFor(name);
    if (!fault) return false;
    if (fault->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
    if (fault->mode == "http500") {
        response.status = 500;
        return true;
    }
    if (fault->mode == "close") {
        response.contentType = "application/octet-stream";
        response.promisedButNotSent = 1024;
        return true;
    }
    if (fault->mode == "redirect") {
        response.status = 302;
        response.location = "/" + name + ".moved";
        return true;
    }
    return false;  // "delay": the file follows
}

void ServeStatic(const server::GameServer& game, const std::string& root, TestControls& controls,
                 const server::HttpRequest& request, server::HttpResponse& response) {
    const std::string name = request.path.substr(1);
    if (ApplyStaticFault(controls.staticFaults, name, response)) return;
    if (std::optional<std::string> queued = controls.replies.Take(server::ReplyQueue::StaticKey(name))) {
        return response.SetContent(*queued, "application/octet-stream");
    }
    std::string content = IsSafeStaticPath(name) ? server::ReadFile(root + "/static/" + name) : "";
    if (content.empty()) {
        response.status = 404;
        return;
    }
    const bool json = name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
    if (json) {
        for (const auto& [marker, value] :
             {std::pair<std::string, std::string>{"{{HTTP_BASE}}", game.HttpBase()},
              {"{{HTTPS_BASE}}", game.HttpsBase()}}) {
            for (size_t at = content.find(marker); at != std::string::npos;
                 at = content.find(marker, at + value.size()))
                content.replace(at, marker.size(), value);
        }
    }
    response.SetContent(content, json ? "application/json" : "application/octet-stream");
}

void SetFault(server::FaultPlan& faults, const server::HttpRequest& request) {
    server::Fault fault;
    fault.path = request.Param("path");
    fault.mode = request.Param("mode");
    if (request.HasParam("count")) fault.count = std::atoi(request.Param("count").c_str());
    if (request.HasParam("delay_ms")) fault.delayMs = std::atoi(request.Param("delay_ms").c_str());
    if (request.HasParam("status")) fault.status = std::atoi(request.Param("status").c_str());
    fault.message = request.Param("msg");
    faults.Set(fault);
}

// POST /_control/queue?m=CATEGORY&f=ACTION or ?path=STATIC_PATH: the body is the next reply.
void QueueReply(server::ReplyQueue& replies, const server::HttpRequest& request) {
    const std::string key = request.HasParam("path")
                                ? server::ReplyQueue::StaticKey(request.Param("path"))
                                : server::ReplyQueue::GameKey(request.Param("m"), request.Param("f"));
    replies.Push(key, request.body);
}

server::HttpListener::PathMatcher Exactly(std::set<std::string> paths) {
    return [paths = std::move(paths)](const std::string& path) { return paths.count(path) > 0; };
}

// The routes a test steers the server with: its log, planned faults, draws and clock, queued replies.
void InstallControlRoutes(server::HttpListener& http, server::GameServer& game, server::RequestLog& log,
                          server::FaultPlan& faults, TestControls& controls) {
    using server::HttpRequest, server::HttpResponse;
    http.Route(Exactly({"/_control/log"}), [&log](const HttpRequest&, HttpResponse& r) {
        r.SetContent(log.ToJson(), "application/json");
    });
    http.Route(Exactly({"/_control/clear"}), [&log, &faults, &controls](const HttpRequest&, HttpResponse& r) {
        log.Clear();
        faults.Clear();
        controls.accountFaults.Clear();
        controls.staticFaults.Clear();
        controls.replies.Clear();
        controls.draws.Clear();
        r.SetContent("{}", "application/json");
    });
    // /_control/draws?next=R1,R2...: the next rolls of the server's chance, so a test names the
    // box reward or the laboratory outcome it meets.
    http.Route(Exactly({"/_control/draws"}), [&controls](const HttpRequest& q, HttpResponse& r) {
        std::vector<int64_t> rolls;
        std::istringstream list(q.Param("next"));
        for (std::string roll; std::getline(list, roll, ',');) rolls.push_back(std::atoll(roll.c_str()));
        controls.draws.Plan(rolls);
        r.SetContent("{}", "application/json");
    });
    http.Route(Exactly({"/_control/fault"}), [&faults, &controls](const HttpRequest& q, HttpResponse& r) {
        SetFault(q.Param("target") == "static" ? controls.staticFaults : faults, q);
        r.SetContent("{}", "application/json");
    });
    // What the billing desk credited: {"orders", "cash", "refused"}.
    // /_control/clock?advance=SECONDS: server time passes at once; answers the new now.
    // &millisecond=MS holds the milliseconds each second reads from now on (-1 runs them).
    http.Route(Exactly({"/_control/clock"}), [](const HttpRequest& q, HttpResponse& r) {
        if (q.HasParam("millisecond")) server::HoldMilliseconds(std::atoi(q.Param("millisecond").c_str()));
        const int64_t now = server::AdvanceClock(std::atoll(q.Param("advance").c_str()));
        r.SetContent(std::to_string(now), "text/plain");
    });
    http.Route(Exactly({"/_control/billing"}), [&controls](const HttpRequest&, HttpResponse& r) {
        r.SetContent(controls.billing.StateJson(), "application/json");
    });
    // /_control/answers?m=CATEGORY&f=ACTION: "state" when the store answers the action, "fixture"
    // when its reply file does.
    http.Route(Exactly({"/_control/answers"}), [&game](const HttpRequest& q, HttpResponse& r) {
        r.SetContent(game.AnswersFromState(q.Param("m"), q.Param("f")) ? "state" : "fixture", "text/plain");
    });
    // Faults of the account endpoints, planned apart from the game server's.
    http.Route(Exactly({"/_control/account_fault"}), [&controls](const HttpRequest& q, HttpResponse& r) {
        SetFault(controls.accountFaults, q);
        r.SetContent("{}", "application/json");
    });
    // The one route that takes a body: a queued reply may be a whole patch archive.
    constexpr size_t kMaxQueuedReply = 64 * 1024 * 1024;
    http.Route(
        Exactly({"/_control/queue"}),
        [&controls](const HttpRequest& q, HttpResponse& r) {
            QueueReply(controls.replies, q);
            r.SetContent("{}", "application/json");
        },
        "POST", kMaxQueuedReply);
}

bool IsControlPath(const std::string& path) {
    return path == "/_control" || path.rfind("/_control/", 0) == 0;
}

void InstallRoutes(server::HttpListener& http, const std::string& channel, server::GameServer& game,
                   server::AccountServer& accounts, server::RequestLog& log, server::FaultPlan& faults,
                   TestControls& controls, const std::string& root, bool testControls) {
    using server::HttpRequest, server::HttpResponse;
    http.Route(Exactly({"/"}),
               [&game, channel](const HttpRequest& q, HttpResponse& r) { game.Handle(q, r, channel); });
    // A server for players has no control route: no local process may plan its chances, move its
    // clock or queue its replies, whatever the method (404, as for any path no route takes).
    if (testControls) InstallControlRoutes(http, game, log, faults, controls);
    http.Route(Exactly({"/auth/exist", "/auth/login", "/auth/create", "/auth/bind", "/user/findUserByUids"}),
               [&accounts](const HttpRequest& q, HttpResponse& r) { accounts.Handle(q, r); });
    http.Route([](const std::string& path) { return path.size() > 1 && !IsControlPath(path); },
               [&game, &controls, root](const HttpRequest& q, HttpResponse& r) {
                   ServeStatic(game, root, controls, q, r);
               });
}

// Written once SIGTERM or SIGINT arrives; both listeners stop when it becomes readable, so the
// process ends through main's return and its exit status carries what the sanitizers found.
int g_stopPipe[2] = {-1, -1};

void OnStopSignal(int) {
    const char stop = 1;
    [[maybe_unused]] const ssize_t written = write(g_stopPipe[1], &stop, 1);
}

bool InstallStopSignals() {
    if (pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
}

bool LoadSettings(const Options& options, server::ServerSettings& settings) {
    const std::string path = options.config.empty() ? options.root + "/server_config.json" : options.config;
    server::Json config = server::ParseJson(server::ReadFile(path));
    settings.key = server::JsonText(config.get(), "server_aes_key");
    settings.salt = server::JsonText(config.get(), "signature_salt");
    settings.root = options.root;
    // A test's copy of the data folder may let sessions expire sooner.
    const int64_t idle = server::JsonInt64(config.get(), "session_idle_seconds", settings.sessionIdleSeconds);
    if (idle > 0) settings.sessionIdleSeconds = idle;
    // A test that holds the store's lock from another process need not wait out the real time-out.
    const int64_t busy =
        server::JsonInt64(config.get(), "store_busy_timeout_ms", settings.storeBusyTimeoutMs);
    if (busy >= 0 && busy <= INT32_MAX) settings.storeBusyTimeoutMs = static_cast<int>(busy);
    if (settings.key.size() != 16) {
        std::fprintf(stderr, "testserver: %s needs a 16-character server_aes_key\n", path.c_str());
        return false;
    }
    return true;
}
void WarnIfOpenToOthers(const std::string& folder) {
    std::error_code error;
    const std::filesystem::perms mode = std::filesystem::status(folder, error).permissions();
    using std::filesystem::perms;
    if (error || (mode & (perms::group_all | perms::others_all)) == perms::none) return;
    std::fprintf(stderr,
                 "testserver: warning: the data folder %s is open to others (mode %03o); the store files "
                 "are kept the owner's alone, and the folder keeps its mode\n",
                 folder.c_str(), static_cast<unsigned>(mode & perms::all));
}

// Reads a file the sample towns are made from into `json`; false, naming the file, when it is
// missing, unreadable or no JSON object.
bool ReadSeedFile(const std::string& path, server::Json& json) {
    json = server::ParseJson(server::ReadFile(path));
    if (cJSON_IsObject(json.get())) return true;
    std::fprintf(stderr, "testserver: the seed file %s is missing or unreadable (or not a JSON object)\n",
                 path.c_str());
    return false;
}

// Opens the store of the data folder (or one in memory) and makes the sample account from the login
// fixture when the store has none yet.
// `now`: the time the seeded cool-downs are counted from.
bool OpenStore(const Options& options, server::DataFolderLock& folderLock, server::GameStore& store,
               server::TownStore& town, int64_t now) {
    std::string location = server::GameStore::kInMemory;
    bool storeLocked = true;  // a store in memory has no file to lock
    if (!options.data.empty()) {
        std::error_code error;
        // A folder the server makes is the owner's alone (the mask set at start). One it is given
        // keeps its mode, whatever else it holds (`--data .` in a checkout must not narrow the
        // checkout); the store files are narrowed below, and the person is told where others
        // could read the folder.
        if (!std::filesystem::create_directories(options.data, error) && !error)
            WarnIfOpenToOthers(options.data);
        // The folder is this server's before anything of the store is read.
        location = options.data + "/" + server::GameStore::kFileName;
        std::string problem = folderLock.Take(options.data);
        // A store that is there (perhaps a second name of another folder's store) is locked before
        // it is read, a new one as soon as it is made; a link at its name is refused by the lock.
        storeLocked = std::filesystem::exists(std::filesystem::symlink_status(location, error));
        if (problem.empty() && storeLocked) problem = folderLock.TakeStore(location);
        if (!problem.empty()) {
            std::fprintf(stderr, "testserver: %s\n", problem.c_str());
            return false;
        }
    }
    const std::string schema = server::ReadFile(options.root + "/" + server::GameStore::kSchemaFileName);
    std::string problem = store.Open(location, schema);
    if (problem.empty() && !storeLocked) problem = folderLock.TakeStore(location);
    if (!problem.empty()) {
        std::fprintf(stderr, "testserver: %s\n", problem.c_str());
        return false;
    }
    // The store holds the members' login ids: a store an earlier server left readable by others
    // is made the owner's alone (new files are, by the mask set at start).
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::error_code ignored;
        if (location != server::GameStore::kInMemory &&
            std::filesystem::is_regular_file(std::filesystem::symlink_status(location + suffix, ignored)))
            std::filesystem::permissions(
                location + suffix, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                ignored);
    }
    server::StoreTransaction transaction(store, "start-up");
    // The login keys live in memory: none signed before this start can sign again, so the replies
    // kept for a replay under them go, once, here.
    server::AnsweredRequests(store).DropAll();
    const server::Json login = server::ReadLoginFixture(options.root);
    const cJSON* sample = cJSON_GetObjectItemCaseSensitive(login.get(), "D");
    const int64_t written =
        static_cast<int64_t>(cJSON_GetNumberValue(cJSON_GetObjectItemCaseSensitive(login.get(), "T")));
    if (const std::string damage = server::TownStore::SeedProblem(sample); !damage.empty()) {
        std::fprintf(stderr, "testserver: the login sample %s/replies/auth_login.json is damaged: %s\n",
                     options.root.c_str(), damage.c_str());
        return false;
    }
    if (!town.Exists(server::TownStore::kSampleAccount) &&
        !town.Seed(server::TownStore::kSampleAccount, server::TownStore::kSampleAccount,
                   server::JsonText(sample, "NICKNAME"), sample, written, now)) {
        std::fprintf(stderr, "testserver: cannot make the sample account in the store %s\n",
                     location.c_str());
        return false;
    }
    // The sample's friends are accounts of the store too, each with a town of its own: the visited
    // town's, with the buildings, dragons and lands the friend's entry of friend_towns.json names.
    // A seed file that is missing or unreadable stops the start, as a master table does: the towns
    // it would have made are marked as made, and a later start would not make them again.
    server::Json friends, visit, ownTowns;
    if (!ReadSeedFile(options.root + "/replies/friend_list.json", friends) ||
        !ReadSeedFile(options.root + "/replies/friend_visit.json", visit) ||
        !ReadSeedFile(options.root + "/friend_towns.json", ownTowns))
        return false;
    const cJSON* friendTown = cJSON_GetObjectItemCaseSensitive(visit.get(), "D");
    if (const std::string damage = server::TownStore::SeedProblem(friendTown); !damage.empty()) {
        std::fprintf(stderr, "testserver: the seed file %s/replies/friend_visit.json is damaged: %s\n",
                     options.root.c_str(), damage.c_str());
        return false;
    }
    const cJSON* names = cJSON_GetObjectItemCaseSensitive(sample, "TANDREL_INFO_LIST");
    for (const cJSON* list : {cJSON_GetObjectItemCaseSensitive(sample, "FRIEND_LIST"),
                              cJSON_GetObjectItemCaseSensitive(sample, "VISIT_LIST"),
                              cJSON_GetObjectItemCaseSensitive(
                                  cJSON_GetObjectItemCaseSensitive(friends.get(), "D"), "FRIEND_LIST")}) {
        town.SeedFriends(list, names, friendTown, ownTowns.get(), written, now);
    }
    // So are the players the friend searches and the visitor list name, so they can be added.
    for (const auto& [file, key] :
         {std::pair{"friend_find.json", "LIST"}, std::pair{"friend_recommend.json", "LIST"},
          std::pair{"friend_visitlist.json", "VISIT_LIST"}}) {
        server::Json listed;
        if (!ReadSeedFile(options.root + "/replies/" + file, listed)) return false;
        town.SeedFriends(
            cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(listed.get(), "D"), key), names,
            friendTown, ownTowns.get(), written, now);
    }
    if (!transaction.Commit()) {
        std::fprintf(stderr, "testserver: cannot write the sample towns into the store %s\n",
                     location.c_str());
        return false;
    }
    return true;
}

// Binds the listeners (the TLS one with a certificate) and serves until a stop signal.
int Serve(const Options& options, server::GameServer& game, server::HttpListener& http,
          server::HttpListener& https) {
    const int port = http.Bind(options.port);
    if (port <= 0) {
        std::fprintf(stderr, "testserver: cannot listen on 127.0.0.1:%d\n", options.port);
        return 1;
    }
    std::string httpsBase;
    std::thread tlsThread;
    if (!options.tlsCert.empty()) {
        if (!https.UseTls(options.tlsCert, options.tlsKey)) {
            std::fprintf(stderr, "testserver: cannot use the TLS certificate %s\n", options.tlsCert.c_str());
            return 1;
        }
        const int tlsPort = https.Bind(options.tlsPort);
        if (tlsPort <= 0) {
            std::fprintf(stderr, "testserver: cannot listen with TLS\n");
            return 1;
        }
        httpsBase = "https://127.0.0.1:" + std::to_string(tlsPort) + "/";
        tlsThread = std::thread([&https] { https.Serve(g_stopPipe[0]); });
        WritePortFile(options.tlsPortFile, tlsPort);
    }
    game.SetBaseAddresses("http://127.0.0.1:" + std::to_string(port) + "/", httpsBase);
    std::printf("testserver: listening on 127.0.0.1:%d\n", port);
    std::fflush(stdout);
    WritePortFile(options.portFile, port);
    http.Serve(g_stopPipe[0]);
    OnStopSignal(0);  // the TLS listener ends with the plain one, whatever ended that
    if (tlsThread.joinable()) tlsThread.join();
    return 0;
}

bool RedirectOutput(const std::string& path) {
    if (path.empty()) return true;
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) return false;
    const bool moved = dup2(file, STDOUT_FILENO) == STDOUT_FILENO;
    close(file);
    return moved;
}

// Fork requests share the one process's building: fork copies only the calling thread, so none
// may run yet (the listeners start theirs in Serve; SQLite, as configured, starts none).
bool IsSingleThreaded() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8) == 1;
    }
    return false;
}

// What a fork request may set: one test's own ports, log and clock. The root, the config and the
// test controls stay as the command line that started the forking server set them, so no fork
// request switches the controls on in a server started without them.
bool IsForkRequestOption(const std::string& name) {
    static const std::set<std::string> kAllowed = {"--port",    "--port-file",    "--tls-cert",
                                                   "--tls-key", "--tls-port",     "--tls-port-file",
                                                   "--log",     "--clock-offset", "--clock-millisecond"};
    return kAllowed.count(name) > 0;
}

// True when every option of the fork request is one it may set. Each takes a value, so the names
// stand at every second place (a missing value is ParseOptions's to report).
bool IsAllowedForkRequest(const std::vector<std::string>& request) {
    for (size_t i = 0; i < request.size(); i += 2)
        if (!IsForkRequestOption(request[i])) return false;
    return true;
}

// In a forked child: its own stop pipe and signals in place of the forking server's (whose pipe
// would stop the forking server), then the request's options over the forking server's.
bool BecomeForkedServer(const std::vector<std::string>& request, Options& options) {
    close(g_stopPipe[0]);
    close(g_stopPipe[1]);
    const bool stoppable = InstallStopSignals();
    server::SetStopSignalsBlocked(false);  // ForkServer blocked them across the fork
    if (!stoppable) {
        std::perror("testserver: cannot install the stop signals");
        return false;
    }
    options.forkServer = -1;
    if (!IsAllowedForkRequest(request) || !ParseOptions(request, options).empty()) {
        std::fprintf(
            stderr,
            "testserver: a forked server takes --port, --port-file, --tls-*, --log, --clock-* only\n");
        return false;
    }
    if (!RedirectOutput(options.log)) {
        std::fprintf(stderr, "testserver: cannot write the log %s\n", options.log.c_str());
        return false;
    }
    return true;
}
}  // namespace

static int Run(int argc, char** argv) {
    if (!InstallStopSignals()) {
        std::perror("testserver: cannot install the stop signals");
        return 1;
    }
    // Past a file-size limit (ulimit -f) a write then fails with EFBIG, which the store names and
    // refuses the action for, as on a full disk; the signal's default would end the server unsaid.
    std::signal(SIGXFSZ, SIG_IGN);
    // A test that crashes must not leave its server behind (holding the test runner's output pipe).
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The heap, as a long-running service on a shared machine keeps it: a buffer of a long request
    // or a large reply is mapped on its own and goes back to the system when freed (glibc would
    // otherwise raise that bound after the first such buffer and keep the next ones in the heap of
    // whichever thread served them), while the few hundred KiB every reply frees stay in the heap
    // for the next (handed back after each, they were faulted in again by the next reply: most of
    // an action's CPU early in a run).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
    // Everything the server makes (the data folder, the store and its journal, which hold the
    // members' login ids) is the owner's alone.
    umask(077);
    Options options;
    const std::string problem = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options);
    if (options.help && problem.empty()) {
        PrintUsage(stdout, argv[0]);
        return 0;
    }
    if (!problem.empty() || (options.forkServer >= 0 && !options.data.empty())) {
        std::fprintf(
            stderr, "testserver: %s\n",
            problem.empty() ? "--fork-server keeps its stores in memory: no --data" : problem.c_str());
        PrintUsage(stderr, argv[0]);
        return 2;
    }
    if (options.forkServer < 0 && !RedirectOutput(options.log)) {
        std::fprintf(stderr, "testserver: cannot write the log %s\n", options.log.c_str());
        return 1;
    }
    // A forking server keeps the system's clock: each child it forks takes its own offset.
    if (options.forkServer < 0) {
        server::AdvanceClock(options.clockOffset);
        server::HoldMilliseconds(options.clockMillisecond);
    }
    server::ServerSettings settings;
    if (!LoadSettings(options, settings)) return 1;
    server::DataFolderLock folderLock;
    server::GameStore store;
    server::TownStore town(store);
    store.SetBusyTimeoutMs(settings.storeBusyTimeoutMs);
    const int64_t seededAt = server::NowSeconds();
    if (!OpenStore(options, folderLock, store, town, seededAt)) return 1;
    // Only the tests' servers can read the log (/_control/log): the player's keeps none.
    server::RequestLog log(options.testControls);
    server::FaultPlan faults;
    server::GameServer game(settings, log, faults, store, town);
    TestControls controls(options.root, store, town);
    game.SetReplyQueue(&controls.replies);
    game.SetBillingDesk(&controls.billing);
    game.SetLedger(&controls.ledger);
    game.SetLevelBook(&controls.levels);
    game.AddDesk(&controls.shop);
    game.AddDesk(&controls.dragons);
    game.AddDesk(&controls.lairs);
    game.AddDesk(&controls.inventory);
    game.AddDesk(&controls.friends);
    game.AddDesk(&controls.quests);
    game.AddDesk(&controls.collections);
    game.AddDesk(&controls.tournaments);
    game.AddDesk(&controls.mission);
    // The event presents go into the gift box before it says whether a new one waits.
    game.AddDesk(&controls.eventPresents);
    game.AddDesk(&controls.gifts);
    game.AddDesk(&controls.spread);
    game.AddDesk(&controls.dailyBonus);
    game.AddDesk(&controls.field);
    game.AddDesk(&controls.moneyTrees);
    game.AddDesk(&controls.townEdit);
    game.AddDesk(&controls.museum);
    server::AccountServer accounts(settings.key, options.root + "/accounts.json", log, controls.accountFaults,
                                   store);

    server::HttpListener http;
    InstallRoutes(http, "http", game, accounts, log, faults, controls, options.root, options.testControls);
    server::HttpListener https;
    InstallRoutes(https, "https", game, accounts, log, faults, controls, options.root, options.testControls);
    bool forked = false;
    if (options.forkServer >= 0) {
        if (!IsSingleThreaded()) {
            std::fprintf(stderr, "testserver: cannot fork servers from a process with threads\n");
            return 1;
        }
        // Every child gets its own copy of the in-memory store, and this process never touches
        // the store again once it has forked: the children's copies are theirs alone (SQLite's
        // warning against using a connection across fork is about a file's locks; this store has
        // no file).
        std::optional<std::vector<std::string>> request;
        {
            server::ForkServer forks(options.forkServer, g_stopPipe[0]);
            request = forks.Run();
        }
        if (!request) return 0;
        if (!BecomeForkedServer(*request, options)) return 2;
        server::AdvanceClock(options.clockOffset);
        server::HoldMilliseconds(options.clockMillisecond);
        // The town was seeded when this process started; a child served later must show the
        // cool-downs a server started now would.
        town.MoveSeededCooldowns(seededAt, server::NowSeconds());
        game.ReseedLoginKeys();
        controls.draws.Reseed();
        forked = true;
    }
    const int status = Serve(options, game, http, https);
    if (forked) {
        // A forked server ends without the exit handlers: nearly all of its heap is the forking
        // server's, which that server's own exit checks for leaks, and the leak checker scanning
        // it again at the end of every test was a fifth of the field tests' CPU under the
        // sanitizers. The serving code is leak-checked in the servers spawned with a data folder
        // (the store tests), which end through main's return. Its log is flushed first.
        std::fflush(nullptr);
        _exit(status);
    }
    return status;
}

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        // A data folder that lost a master table (a copy that lost the links into assets/) stops
        // the server here, naming the table, rather than refusing every action that needs it.
        std::fprintf(stderr, "testserver: %s\n", error.what());
        return 1;
    }
}
