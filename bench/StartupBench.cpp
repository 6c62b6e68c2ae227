// The whole game started headless until its first frame and ended, as a player's launch would be:
// the program built beside this one, fresh Caches and Documents folders, a server address nobody
// answers. Each launch is timed by the kernel's account of the child (user + system CPU of all its
// threads, and its peak resident size), so the figures hold on a busy machine where wall time does
// not. The counters are the medians of the launches; "load_1min" is the machine's load beside them.
// A second benchmark launches the game with the sample bundle installed as a patch, beside fresh
// launches in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "App/FileUtil.h"
#include "App/ResourceFolders.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "Scene/GameScene/Startup/PatchCacheCheck.h"
#include "support/EarlierPatchRecord.h"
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

// How the Caches folder stands at the launch.
enum class CachesAtLaunch {
    Fresh,
    // The whole sample bundle (715 files) installed as a patch and recorded as a good installation
    // leaves it: the start looks at each file's size and time only.
    AfterAGoodInstall,
    // The same, recorded by a build before the record kept times: the start reads, decodes and
    // checks every file, as every start did before.
    RecordedWithoutTimes,
};

void InstallBundleAsAPatch(const TempFolders& folders, CachesAtLaunch caches) {
    ResourceFolders& resources = ResourceFolders::Get();
    const ResourceFolders saved = resources;
    resources.SetBundle(SourceAssetsFolder());
    resources.SetCaches(folders.Caches());
    const std::string patch = folders.Caches() + "/" + kPatchFolderName;
    std::filesystem::create_directories(patch);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SourceAssetsFolder())) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || !IsFlatResourceName(name) || name == kCurrentVersionFileName)
            continue;
        std::filesystem::copy_file(entry.path(), patch + "/" + name);
        names.push_back(name);
    }
    const DataVersions bundle = DataVersions::Unpack(ReadBundleVersions());
    PatchCacheCheck::RecordInstalled(names, bundle);
    WriteCurrentVersion(bundle.csv, bundle.patch);
    if (caches == CachesAtLaunch::RecordedWithoutTimes)
        DropRecordedTimes(GetCachesPath(PatchCacheCheck::kManifestName));
    resources = saved;
}

LaunchCost LaunchToFirstFrame(CachesAtLaunch caches = CachesAtLaunch::Fresh) {
    TempFolders folders;
    if (caches != CachesAtLaunch::Fresh) InstallBundleAsAPatch(folders, caches);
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

void Launches(benchmark::State& state, CachesAtLaunch caches) {
    std::vector<double> cpu;
    std::vector<double> wall;
    std::vector<double> peak;
    for (auto _ : state) {
        const LaunchCost cost = LaunchToFirstFrame(caches);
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

void BM_StartToFirstFrame(benchmark::State& state) { Launches(state, CachesAtLaunch::Fresh); }

// The start with an installed patch beside a fresh one, launched in turn in the same run: a quiet
// start after a good installation costs what a fresh start costs ("vs_fresh", the CPU time over the
// fresh launches', near 1), where a start that reads every installed file does not.
void BM_StartWithAnInstalledPatch(benchmark::State& state) {
    const auto caches = static_cast<CachesAtLaunch>(state.range(0));
    std::vector<double> own;
    std::vector<double> fresh;
    std::vector<double> peak;
    std::vector<double> freshPeak;
    for (auto _ : state) {
        const LaunchCost freshCost = LaunchToFirstFrame(CachesAtLaunch::Fresh);
        const LaunchCost cost = LaunchToFirstFrame(caches);
        if (!cost.ok || !freshCost.ok) {
            state.SkipWithError("the game did not start and end cleanly (is dragontown built?)");
            return;
        }
        state.SetIterationTime(cost.cpuMs / 1e3);
        own.push_back(cost.cpuMs);
        fresh.push_back(freshCost.cpuMs);
        peak.push_back(cost.peakRssMb);
        freshPeak.push_back(freshCost.peakRssMb);
    }
    state.counters["peak_rss_mb"] = Median(peak);
    state.counters["fresh_peak_rss_mb"] = Median(freshPeak);
    state.counters["cpu_ms"] = Median(own);
    state.counters["fresh_cpu_ms"] = Median(fresh);
    state.counters["vs_fresh"] = Median(own) / Median(fresh);
}

}  // namespace

// The time column is the children's CPU time; each launch takes about a second of it.
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(kLaunches)->Unit(benchmark::kMillisecond);
// 1: after a good installation; 2: the same installation recorded without times.
BENCHMARK(BM_StartWithAnInstalledPatch)
    ->ArgName("caches")
    ->Arg(static_cast<int>(CachesAtLaunch::AfterAGoodInstall))
    ->Arg(static_cast<int>(CachesAtLaunch::RecordedWithoutTimes))
    ->UseManualTime()
    ->Iterations(kLaunches)
    ->Unit(benchmark::kMillisecond);
