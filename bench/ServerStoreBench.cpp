// The test server's store with a town of 500 records (the sample town grown with placed
// buildings), in a WAL file as the run command keeps it: building a login or a resume reply from the store,
// one purchase in its own transaction (checked, charged, recorded, delivered, committed), a
// message posted to the own wall with the wall's first page read back, one harvest, one mission
// battle (started and finished, its drops and prizes delivered, the dragon's XP kept), and one
// town edit that moves an object (checked against the stored town, applied, committed).
// Each should stay well under 2 ms at the median so the scenario suite does not slow down.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "AccountLedger.h"
#include "FieldDesk.h"
#include "FieldMasterBook.h"
#include "GameStore.h"
#include "GiftDesk.h"
#include "HoldingCaps.h"
#include "LairDesk.h"
#include "MissionDesk.h"
#include "ServerJson.h"
#include "ShopDesk.h"
#include "StoreTransaction.h"
#include "TownEditDesk.h"
#include "TownStore.h"
#include "support/TempFolders.h"

namespace {
constexpr int kTownRecords = 500;
constexpr int kGrass = 1005;

struct BenchTown {
    std::string folder;
    server::GameStore store;
    server::TownStore town{store};
    std::string root = SourcePath("tools/testserver/data");
    const server::HoldingCaps caps{root};
    server::AccountLedger ledger{town, caps};
    server::LairDesk lairs{root, ledger, town};
    server::DrawPlan draws;
    const server::TreasureBoxBook boxes{root};
    server::ShopDesk shop{root, ledger, town, {boxes, draws, lairs}};
    server::GiftDesk gifts{root, ledger, store, town, lairs};
    server::MissionDesk mission{root, store, town, ledger};
    const server::FieldMasterBook fieldBook{root};
    server::TownEditDesk townEdit{root, fieldBook, ledger, town};

    BenchTown() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dt-bench-store-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        if (!store
                 .Open(folder + "/" + server::GameStore::kFileName,
                       server::ReadFile(root + "/store_schema.sql"))
                 .empty())
            return;
        server::StoreTransaction transaction(store);
        const server::Json login = server::ReadLoginFixture(root);
        const cJSON* sample = cJSON_GetObjectItemCaseSensitive(login.get(), "D");
        town.Seed(server::TownStore::kSampleAccount, server::TownStore::kSampleAccount, "Sample", sample, 0,
                  static_cast<int64_t>(std::time(nullptr)));
        for (int i = cJSON_GetArraySize(cJSON_GetObjectItemCaseSensitive(sample, "FOBJECT"));
             i < kTownRecords; ++i)
            town.AddFieldObject(server::TownStore::kSampleAccount, kGrass, -1, i % 40, i / 40, 0);
        transaction.Commit();
    }
    ~BenchTown() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

void BM_StoreLoginReplyOf500Records(benchmark::State& state) {
    BenchTown bench;
    const std::string fixture = server::ReadFile(bench.root + "/replies/auth_login.json");
    for (auto _ : state) {
        server::StoreTransaction transaction(bench.store);
        server::Json reply = server::ParseJson(fixture);
        cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
        bench.town.PutTown(server::TownStore::kSampleAccount, data);
        bench.ledger.PutStatus(server::TownStore::kSampleAccount, data);
        benchmark::DoNotOptimize(server::PrintJson(reply.get()));
        transaction.Commit();
    }
}
BENCHMARK(BM_StoreLoginReplyOf500Records)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What the resume reply takes from the store: the dragons, the helped buildings among the 500 records,
// the counters, the new-present mark and the status array.
void BM_StoreResumeReplyOf500Records(benchmark::State& state) {
    BenchTown bench;
    for (auto _ : state) {
        server::StoreTransaction transaction(bench.store);
        server::Json reply(cJSON_CreateObject());
        cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
        bench.town.PutResumedTown(server::TownStore::kSampleAccount, data);
        bench.gifts.PutLogin(server::TownStore::kSampleAccount, data);
        bench.ledger.PutStatus(server::TownStore::kSampleAccount, data);
        benchmark::DoNotOptimize(server::PrintJson(reply.get()));
        transaction.Commit();
    }
}
BENCHMARK(BM_StoreResumeReplyOf500Records)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StorePurchaseIn500Records(benchmark::State& state) {
    BenchTown bench;
    int x = 0;
    for (auto _ : state) {
        // A free cell each time; the grass row costs 10 gold, so the sample's gold lasts.
        const std::string body = "{\"s\":2025,\"x\":" + std::to_string(x++ % 40) + ",\"y\":30,\"d\":0}";
        server::StoreTransaction transaction(bench.store);
        benchmark::DoNotOptimize(
            bench.shop.Reply(server::TownStore::kSampleAccount, "shop", "buynplace", body, ""));
        transaction.Commit();
    }
}
BENCHMARK(BM_StorePurchaseIn500Records)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StoreWallPostAndPageIn500Records(benchmark::State& state) {
    BenchTown bench;
    const std::string wall = std::to_string(server::TownStore::kSampleAccount);
    for (auto _ : state) {
        server::StoreTransaction transaction(bench.store);
        benchmark::DoNotOptimize(bench.gifts.Reply(server::TownStore::kSampleAccount, "msgwall", "send_msg",
                                                   "{\"a\":" + wall + ",\"m\":\"hello\",\"s\":0}", ""));
        benchmark::DoNotOptimize(bench.gifts.Reply(server::TownStore::kSampleAccount, "msgwall", "list",
                                                   "{\"a\":" + wall + ",\"p\":1}", ""));
        transaction.Commit();
    }
}
BENCHMARK(BM_StoreWallPostAndPageIn500Records)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StoreTownEditIn500Records(benchmark::State& state) {
    BenchTown bench;
    int x = 0;
    for (auto _ : state) {
        // The sample's first flower bed, to a cell of the row below the grass and back.
        const std::string body = "{\"l\":\"9," + std::to_string(x++ % 40) + ",31,0\"}";
        server::StoreTransaction transaction(bench.store);
        benchmark::DoNotOptimize(
            bench.townEdit.Reply(server::TownStore::kSampleAccount, "field", "move_batch", body, ""));
        transaction.Commit();
    }
}
BENCHMARK(BM_StoreTownEditIn500Records)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_StoreMissionBattleIn500Records(benchmark::State& state) {
    BenchTown bench;
    constexpr size_t kEnergySlot = 4;
    for (auto _ : state) {
        // The slime costs an energy a fight: the bench keeps the account's energy up.
        server::StoreTransaction transaction(bench.store);
        bench.town.SetStatusSlot(server::TownStore::kSampleAccount, kEnergySlot, 20);
        benchmark::DoNotOptimize(bench.mission.Reply(server::TownStore::kSampleAccount, "mission", "start",
                                                     R"({"n":13,"m":0,"e":6001,"p":""})", ""));
        benchmark::DoNotOptimize(bench.mission.Reply(server::TownStore::kSampleAccount, "mission", "finish",
                                                     R"({"n":13,"m":0,"e":6001,"s":0,"h":"3,5,8"})", ""));
        transaction.Commit();
    }
}
BENCHMARK(BM_StoreMissionBattleIn500Records)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A harvest of the sample's ready gold mine: checked, paid and answered from the store, then
// rolled back, so the mine is ready again for the next round.
void BM_StoreHarvestIn500Records(benchmark::State& state) {
    BenchTown bench;
    server::FieldDesk field{bench.root, bench.fieldBook, bench.ledger, bench.town, bench.store};
    for (auto _ : state) {
        server::StoreTransaction transaction(bench.store);
        benchmark::DoNotOptimize(field.Reply(server::TownStore::kSampleAccount, "field", "harvest_batch",
                                             R"({"f":"4,0","t":0})", ""));
    }
}
BENCHMARK(BM_StoreHarvestIn500Records)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
}  // namespace
