// The local test server under load, its store in a data folder as the run command keeps it: 8
// accounts, each on its own thread and login key, sending kept actions one after another (a dragon
// renamed, each request its own, so each keeps its reply for a replay). Every kept action files its
// reply and drops the replies of keys that expired: the cost of that must not grow with the replies
// kept by keys still in use, and nothing else may make the first actions of a run dearer than the
// last. The server's own CPU time per action (from /proc) of the first 500 actions of each account
// and of the last 500 of its 1,500 are the counters, with their ratio (last to first; near 1 the
// table's size and the run's age cost nothing), and the actions per second of the whole load.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "App/PropertyTree.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace {
constexpr int kLoadAccounts = 8;
constexpr int kActionsPerPart = 500;
constexpr int kParts = 3;  // 1,500 actions per account

// The CPU time the process has used, user and system, in seconds; -1 when it cannot be read.
double ProcessCpuSeconds(int pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(file, stat);
    // The fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string skipped;
    for (int i = 0; i < 11; ++i) fields >> skipped;
    double user = 0, system = 0;
    if (!(fields >> user >> system)) return -1;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct LoadFigures {
    double cpuMsFirst = 0;  // the server's CPU per action, first 500 actions of each account
    double cpuMsLast = 0;   // the same, last 500
    double perSecond = 0;   // actions per second of the whole load
};

// `parts` rounds of 500 kept actions per account, all accounts at once, every account done with a
// round before the next begins; nothing when an action was refused or the server did not start.
std::optional<LoadFigures> KeptActionLoad(int parts) {
    const StoreDataFolder data;
    TestServer server(false, data.path);
    if (!server.Running()) return std::nullopt;
    std::vector<StoreSession> sessions;
    std::vector<int> dragons;
    for (int i = 0; i < kLoadAccounts; ++i) {
        sessions.emplace_back(server);
        const std::unique_ptr<PropertyTree> login = LogIn(sessions.back(), kSampleMember + i);
        if (login == nullptr || login->GetArraySize("DRAGON") == 0) return std::nullopt;
        dragons.push_back(login->GetObject("DRAGON", 0)->GetInt("NO"));
    }
    std::vector<double> cpuAtRound{ProcessCpuSeconds(server.Pid())};
    // The last account to finish a round reads the server's CPU time before any begins the next.
    std::barrier roundDone(kLoadAccounts,
                           [&]() noexcept { cpuAtRound.push_back(ProcessCpuSeconds(server.Pid())); });
    std::atomic<int> refused{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> players;
    for (int i = 0; i < kLoadAccounts; ++i) {
        players.emplace_back([&, i] {
            const std::string dragon = std::to_string(dragons[static_cast<size_t>(i)]);
            for (int action = 0; action < parts * kActionsPerPart; ++action) {
                const std::string body =
                    R"({"n":)" + dragon + R"(,"m":"Load)" + std::to_string(action % 2) + R"("})";
                const std::unique_ptr<PropertyTree> reply =
                    sessions[static_cast<size_t>(i)].Send("dragon", "editname", body);
                if (!reply->HasKey("S") || reply->GetInt("S") != 0) ++refused;
                if ((action + 1) % kActionsPerPart == 0) roundDone.arrive_and_wait();
            }
        });
    }
    for (std::thread& player : players) player.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (refused > 0 || seconds <= 0 || cpuAtRound.front() < 0) return std::nullopt;
    constexpr double kRoundActions = kLoadAccounts * kActionsPerPart;
    LoadFigures figures;
    figures.cpuMsFirst = (cpuAtRound[1] - cpuAtRound[0]) * 1000 / kRoundActions;
    figures.cpuMsLast =
        (cpuAtRound[cpuAtRound.size() - 1] - cpuAtRound[cpuAtRound.size() - 2]) * 1000 / kRoundActions;
    figures.perSecond = kRoundActions * parts / seconds;
    return figures;
}

void BM_KeptActionsAt8x500And8x1500(benchmark::State& state) {
    std::optional<LoadFigures> figures;
    for (auto _ : state) {
        // A first short load on a server of its own warms the file cache, so the measured one's
        // first actions do not pay for that.
        KeptActionLoad(1);
        figures = KeptActionLoad(kParts);
    }
    if (!figures || figures->cpuMsFirst <= 0) {
        state.SkipWithError("the server did not start, or refused an action");
        return;
    }
    state.counters["per_s_8x1500"] = figures->perSecond;
    state.counters["cpu_ms_first_8x500"] = figures->cpuMsFirst;
    state.counters["cpu_ms_last_8x500"] = figures->cpuMsLast;
    state.counters["ratio_last_to_first"] = figures->cpuMsLast / figures->cpuMsFirst;
}
BENCHMARK(BM_KeptActionsAt8x500And8x1500)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}  // namespace
