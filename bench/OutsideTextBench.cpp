// Outside text whose handling once grew with the square of its size: a server popup's text and a
// kept notice's text, each full of "\n" escapes (a 3 MB popup froze the game 20 s), and the
// purchase records the resend scan reads every 30 s (10,000 of them stalled the frame). Each runs
// at a few sizes and Google Benchmark fits the cost: it must come out linear (O(N)), and the
// scan's second pass, over records read before, far below the first. A popup's text laid out in
// its box, made of characters without width (a zero-width space, a combining mark) that never fill
// a line, once took time growing with the square of its length: it must come out linear too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>

#include "App/AppConfig.h"
#include "Data/CsvText.h"
#include "Graphics/SystemFontText.h"
#include "Platform/PendingPurchase.h"
#include "Platform/PendingPurchaseFolder.h"
#include "Scene/GameScene/Common/NoticeEntry.h"
#include "support/TempFolders.h"

namespace {
std::string Escapes(int64_t count) {
    std::string text;
    text.reserve(static_cast<size_t>(count) * 3);
    for (int64_t i = 0; i < count; ++i) text += "a\\n";
    return text;
}

// A server popup's text as the field's event runner opens it.
void BM_PopupTextLineBreaks(benchmark::State& state) {
    const std::string text = Escapes(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(CsvLineBreaks(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PopupTextLineBreaks)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Complexity(benchmark::oN);

// "hello" and a run of one character without width, fitted as NormalPopup's message is (18 px,
// 460 px wide, two lines).
void FitRun(benchmark::State& state, std::string_view character) {
    AppConfig::Get().Set("system_font", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    std::string text = "hello";
    text.reserve(text.size() + static_cast<size_t>(state.range(0)) * character.size());
    for (int64_t i = 0; i < state.range(0); ++i) text += character;
    for (auto _ : state) benchmark::DoNotOptimize(SystemFontText::FitText(text, 18, 460, 2));
    state.SetComplexityN(state.range(0));
}
void BM_PopupTextZeroWidthRun(benchmark::State& state) { FitRun(state, "\u200b"); }
BENCHMARK(BM_PopupTextZeroWidthRun)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);
void BM_PopupTextCombiningRun(benchmark::State& state) { FitRun(state, "\u0301"); }
BENCHMARK(BM_PopupTextCombiningRun)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oN);

// A notice kept in the older line format, as a start reads it from Caches.
void BM_OlderNoticeLine(benchmark::State& state) {
    const std::string line = "5;1;1;1;4000000000;0;0;0;0;0;x;y;" + Escapes(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(NoticeEntry(line));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OlderNoticeLine)->RangeMultiplier(4)->Range(1 << 14, 1 << 20)->Complexity(benchmark::oN);

// One resend scan's reading of every record: the first pass parses each file, later passes take
// the records whose files did not change from memory.
void BM_PurchaseRecordScan(benchmark::State& state) {
    TempFolders folders;
    PendingPurchaseFolder records(folders.Documents() + "/" + PendingPurchaseFolder::kFolderName);
    PendingPurchase record;
    record.pid = "town.ruby.60";
    record.tr = std::string(2000, 'r');
    record.recentSendTime = 1;
    for (int i = 0; i < state.range(0); ++i) {
        record.orderId = "LX" + std::to_string(i);
        records.Write(record);
    }
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& id : records.ListOrderIds()) benchmark::DoNotOptimize(records.Read(id));
    state.counters["first_pass_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (auto _ : state)
        for (const std::string& id : records.ListOrderIds()) benchmark::DoNotOptimize(records.Read(id));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PurchaseRecordScan)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
}  // namespace
