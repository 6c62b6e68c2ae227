// The whole game started headless until its first frame and ended, as a player's launch would be:
// the program built beside this one, fresh Caches and Documents folders, a server address nobody
// answers. Each launch is timed by the kernel's account of the child (user + system CPU of all its
// threads, and its peak resident size), so the figures hold on a busy machine where wall time does
// not. The counters are the medians of the launches; "load_1min" is the machine's load beside them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/TempFolders.h"

namespace {

constexpr int kLaunches = 3;

struct LaunchCost {
    double cpuMs = 0.0;
    double wallMs = 0.0;
    double peakRssMb = 0.0;
    bool ok = false;
};

double Milliseconds(const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; }

LaunchCost LaunchToFirstFrame() {
    TempFolders folders;
    std::vector<std::string> args = {BuildPath("dragontown"),
                                     "--headless",
                                     "--frames",
                                     "1",
                                     "--server",
                                     "http://127.0.0.1:9/",
                                     "--caches",
                                     folders.Caches(),
                                     "--documents",
                                     folders.Documents(),
                                     "--assets",
                                     SourceAssetsFolder()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The game's log would drown the benchmark's table.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    LaunchCost cost;
    if (spawned != 0) return cost;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return cost;
    cost.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    cost.cpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime);
    cost.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux counts it in KiB
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return cost;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StartToFirstFrame(benchmark::State& state) {
    std::vector<double> cpu;
    std::vector<double> wall;
    std::vector<double> peak;
    for (auto _ : state) {
        const LaunchCost cost = LaunchToFirstFrame();
        if (!cost.ok) {
            state.SkipWithError("the game did not start and end cleanly (is dragontown built?)");
            return;
        }
        state.SetIterationTime(cost.cpuMs / 1e3);
        cpu.push_back(cost.cpuMs);
        wall.push_back(cost.wallMs);
        peak.push_back(cost.peakRssMb);
    }
    double load[1] = {0.0};
    getloadavg(load, 1);
    state.counters["cpu_ms"] = Median(cpu);
    state.counters["wall_ms"] = Median(wall);
    state.counters["peak_rss_mb"] = Median(peak);
    state.counters["load_1min"] = load[0];
}

}  // namespace

// The time column is the children's CPU time; each launch takes about a second of it.
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(kLaunches)->Unit(benchmark::kMillisecond);
