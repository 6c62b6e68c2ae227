// PropertyTree::Parse of a reply-sized JSON text (about 1 MB, shaped like a login reply: status,
// status array and a data object with long record lists), beside a raw cJSON_Parse of the same
// text. The "vs_raw_cJSON" counter is the tree's time over the raw parser's, measured in the same run.
#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>

#include <chrono>
#include <string>

#include "App/PropertyTree.h"

namespace {

// NAME carries non-ASCII text, RATE a fraction and END_TIME a value too big for 32 bits, so the
// parsers meet more than short ASCII words and small integers. For n = 120, DRAGON_ID is 1023,
// LEVEL 20, EXP 4440 and RATE 20.25.
std::string DragonRecord(int n) {
    const std::string id = std::to_string(n);
    return "{\"DRAGON_NO\":" + id + ",\"DRAGON_ID\":" + std::to_string(1000 + n % 97) + ",\"NAME\":\"小龙" +
           id + "\",\"LEVEL\":" + std::to_string(n % 50) + ",\"EXP\":" + std::to_string(n * 37 % 10000) +
           ",\"GROWTH\":\"1~3\",\"RATE\":" + std::to_string(n % 100) +
           ".25,\"COSTUME\":[1,2,3,4,5,6,7,8,9,10,11,12],\"IS_LOCK\":false,\"END_TIME\":" +
           std::to_string(1700000000000LL + n) + "}";
}

// X and Y walk a 64 by 64 grid row by row: n = 130 lands on X 2, Y 2. From n = 4096 on the cells
// repeat, which is harmless because the text is only parsed.
std::string ObjectRecord(int n) {
    return "{\"OBJ_NO\":" + std::to_string(n) + ",\"OBJ_ID\":" + std::to_string(n % 300) +
           ",\"X\":" + std::to_string(n % 64) + ",\"Y\":" + std::to_string(n / 64 % 64) +
           ",\"D\":" + std::to_string(n % 2) +
           ",\"STATE\":\"built\",\"HARVEST_TIME\":" + std::to_string(1700000000 + n) + "}";
}

// Built once, on the first call, and shared by both benchmarks, so they parse the same bytes.
// Callers fetch it before their timed loop to keep the building out of the result.
const std::string& ReplyText() {
    static const std::string text = [] {
        std::string reply = "{\"S\":0,\"T\":[12,34567,890123,45,30,7,1700000000,2,1],\"D\":{";
        reply += "\"DRAGON_LIST\":[";
        for (int n = 0; n < 3000; ++n) reply += (n ? "," : "") + DragonRecord(n);
        reply += "],\"FIELD_OBJECT_LIST\":[";
        for (int n = 0; n < 5000; ++n) reply += (n ? "," : "") + ObjectRecord(n);
        reply += "],\"INCLUDE_PRESENT_INVENTORY\":1}}";
        return reply;
    }();
    return text;
}

// The span covers the delete as well as the parse, to match the tree's span, which includes its
// destructor.
double RawParseSeconds(const std::string& text) {
    const auto start = std::chrono::steady_clock::now();
    cJSON* root = cJSON_ParseWithLength(text.data(), text.size());
    benchmark::DoNotOptimize(root);
    cJSON_Delete(root);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PropertyTreeParse(benchmark::State& state) {
    const std::string& text = ReplyText();
    double treeSeconds = 0.0;
    double rawSeconds = 0.0;
    for (auto _ : state) {
        // A clock of its own beside the benchmark's timer, because the ratio below needs the
        // tree's time as a number.
        const auto start = std::chrono::steady_clock::now();
        bool ok = false;
        {
            PropertyTree tree;  // released inside the timed span, as the raw tree is
            ok = tree.Parse(text);
            benchmark::DoNotOptimize(ok);
        }
        treeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The raw parse runs with the timer paused, so the reported time is the tree's alone, yet
        // both parsers run in turn under the same conditions.
        state.PauseTiming();
        if (!ok) state.SkipWithError("the reply did not parse");
        rawSeconds += RawParseSeconds(text);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["reply_bytes"] = static_cast<double>(text.size());
    // Ratio of the summed times, not a mean of ratios: 30 ms for the tree against 20 ms raw gives
    // 1.5. It stays 0 if no raw time was measured.
    state.counters["vs_raw_cJSON"] = rawSeconds > 0.0 ? treeSeconds / rawSeconds : 0.0;
}

void BM_RawCJSONParse(benchmark::State& state) {
    const std::string& text = ReplyText();
    for (auto _ : state) {
        cJSON* root = cJSON_ParseWithLength(text.data(), text.size());
        benchmark::DoNotOptimize(root);
        cJSON_Delete(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_RawCJSONParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PropertyTreeParse)->Unit(benchmark::kMillisecond);
