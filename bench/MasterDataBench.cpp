// Loading all 47 master tables from a synthetic bundle ten times the size of the sample (every
// row of the sample repeated ten times under fresh keys), beside reading the same 47 files into
// memory without parsing them. The "vs_raw_read" counter is the load's time over the plain read's,
// measured in the same run. "vs_raw_read_cpu" is the same ratio in the thread's CPU time, which a busy
// machine (other processes taking the core between the two) disturbs far less than the wall clock.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "App/FileUtil.h"
#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "support/TempFolders.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCopies = 10;
constexpr int kKeyOffset = 100000;

// The row with its first field moved to a fresh key for copy n: numbers are offset, texts suffixed.
std::string CopyRow(const std::string& row, int copy) {
    if (copy == 0 || row.empty()) return row;
    const size_t end = row.find(';');
    const std::string first = row.substr(0, end);
    const std::string rest = end == std::string::npos ? "" : row.substr(end);
    if (!first.empty() && (std::isdigit(static_cast<unsigned char>(first[0])) || first[0] == '-')) {
        return std::to_string(std::atoi(first.c_str()) + copy * kKeyOffset) + rest;
    }
    return first + "_" + std::to_string(copy) + rest;
}

std::string MultiplyTable(const std::string& text, bool hasHeader) {
    std::istringstream in(text);
    std::string header;
    if (hasHeader) std::getline(in, header);
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    std::string out = hasHeader ? header + "\n" : "";
    for (int copy = 0; copy < kCopies; ++copy) {
        for (const std::string& row : rows) out += CopyRow(row, copy) + "\n";
    }
    return out;
}

struct SyntheticBundle {
    std::string folder;
    std::vector<std::string> files;

    SyntheticBundle() {
        folder = (fs::temp_directory_path() / ("dt-bench-data-" + std::to_string(::getpid()))).string();
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(SourcePath("assets"))) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".csv" || name == "lang.csv") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            const bool messages = name == "invite_messages.csv" || name == "present_messages.csv";
            std::ofstream(folder + "/" + name, std::ios::binary) << MultiplyTable(text.str(), !messages);
            files.push_back(name);
        }
    }
    ~SyntheticBundle() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

const SyntheticBundle& Bundle() {
    static const SyntheticBundle bundle;
    ResourceFolders& folders = ResourceFolders::Get();
    folders.SetBundle(bundle.folder);
    folders.SetCaches("");
    folders.SetDocuments("");
    return bundle;
}

size_t ReadAllFiles(const SyntheticBundle& bundle) {
    size_t bytes = 0;
    for (const std::string& name : bundle.files) {
        FileDataPtr file = LoadResourceFile(name);
        benchmark::DoNotOptimize(file);
        if (file) bytes += static_cast<size_t>(file->size);
    }
    return bytes;
}

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Wall and CPU seconds of one step, added to the totals.
template <class Step>
void TimeStep(Step&& step, double& wallSeconds, double& cpuSeconds) {
    const double cpuStart = ThreadCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    step();
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuSeconds += ThreadCpuSeconds() - cpuStart;
}

void BM_LoadMasterData(benchmark::State& state) {
    const SyntheticBundle& bundle = Bundle();
    DataManagerServices quiet;
    quiet.getText = [](std::string_view) { return std::string(); };
    DataManager store;
    store.SetServices(quiet);
    double loadSeconds = 0.0;
    double rawSeconds = 0.0;
    double loadCpu = 0.0;
    double rawCpu = 0.0;
    for (auto _ : state) {
        TimeStep([&store] { store.LoadMasterData(); }, loadSeconds, loadCpu);
        state.PauseTiming();
        TimeStep([&bundle] { ReadAllFiles(bundle); }, rawSeconds, rawCpu);
        state.ResumeTiming();
    }
    if (store.shopItems.size() < kCopies) state.SkipWithError("the synthetic bundle did not load");
    state.counters["shop_rows"] = static_cast<double>(store.shopItems.size());
    state.counters["vs_raw_read"] = rawSeconds > 0.0 ? loadSeconds / rawSeconds : 0.0;
    state.counters["vs_raw_read_cpu"] = rawCpu > 0.0 ? loadCpu / rawCpu : 0.0;
}

void BM_ReadTableFilesRaw(benchmark::State& state) {
    const SyntheticBundle& bundle = Bundle();
    size_t bytes = 0;
    for (auto _ : state) bytes = ReadAllFiles(bundle);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

}  // namespace

BENCHMARK(BM_ReadTableFilesRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMasterData)->Unit(benchmark::kMillisecond);
