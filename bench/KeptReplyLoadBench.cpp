// The local test server under load, its store in a data folder as the run command keeps it: 8
// accounts, each on its own thread and login key, sending kept actions one after another (a dragon
// renamed, each request its own, so each keeps its reply for a replay). Every kept action files its
// reply and drops the replies of keys that expired: the cost of that must not grow with the replies
// kept by keys still in use. Both loads run in this one benchmark, each on a fresh server, and the
// counters give each one's actions per second and their ratio (1,500 actions per account against
// 500; at or above 0.9 the table's size costs nothing worth the name).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "App/PropertyTree.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace {
constexpr int kLoadAccounts = 8;

// Actions per second of `actions` kept actions per account, all accounts at once; 0 when an action
// was refused or the server did not start.
double KeptActionsPerSecond(int actionsPerAccount) {
    const StoreDataFolder data;
    TestServer server(false, data.path);
    if (!server.Running()) return 0;
    std::vector<StoreSession> sessions;
    std::vector<int> dragons;
    for (int i = 0; i < kLoadAccounts; ++i) {
        sessions.emplace_back(server);
        const std::unique_ptr<PropertyTree> login = LogIn(sessions.back(), kSampleMember + i);
        if (login == nullptr || login->GetArraySize("DRAGON") == 0) return 0;
        dragons.push_back(login->GetObject("DRAGON", 0)->GetInt("NO"));
    }
    std::atomic<int> refused{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> players;
    for (int i = 0; i < kLoadAccounts; ++i) {
        players.emplace_back([&, i] {
            const std::string dragon = std::to_string(dragons[static_cast<size_t>(i)]);
            for (int action = 0; action < actionsPerAccount; ++action) {
                const std::string body =
                    R"({"n":)" + dragon + R"(,"m":"Load)" + std::to_string(action % 2) + R"("})";
                const std::unique_ptr<PropertyTree> reply =
                    sessions[static_cast<size_t>(i)].Send("dragon", "editname", body);
                if (!reply->HasKey("S") || reply->GetInt("S") != 0) ++refused;
            }
        });
    }
    for (std::thread& player : players) player.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (refused > 0 || seconds <= 0) return 0;
    return kLoadAccounts * actionsPerAccount / seconds;
}

void BM_KeptActionsAt8x500And8x1500(benchmark::State& state) {
    double light = 0;
    double heavy = 0;
    for (auto _ : state) {
        // A first short load warms the file cache and the allocator, so neither load pays for that.
        KeptActionsPerSecond(100);
        light = KeptActionsPerSecond(500);
        heavy = KeptActionsPerSecond(1500);
    }
    if (light <= 0 || heavy <= 0) {
        state.SkipWithError("the server did not start, or refused an action");
        return;
    }
    state.counters["per_s_8x500"] = light;
    state.counters["per_s_8x1500"] = heavy;
    state.counters["ratio_1500_to_500"] = heavy / light;
}
BENCHMARK(BM_KeptActionsAt8x500And8x1500)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
}  // namespace
