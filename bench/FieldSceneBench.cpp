// One step of the town field (the 16 ms update, then one drawn frame) with the sample town scaled
// up: the login reply's field objects repeated over the whole 44 x 44 grid to 500 objects, and 60
// dragons standing between them, every land unlocked. Counters report the objects really standing,
// the dragons and the draw calls per frame that the quad batch counted.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "App/AppConfig.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Graphics/OffscreenGlContext.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/AnimationLibrary.h"
#include "UI/UITemplateStore.h"
#include "support/TempFolders.h"

namespace {

constexpr int32_t kObjects = 500;
constexpr int32_t kDragons = 60;
constexpr int32_t kCells = TownObject::kFieldCells;
constexpr int32_t kAccount = 10001;
constexpr int32_t kDragonClass = 100;
constexpr int32_t kFillerClass = 1004;  // a 1 x 1 tree, for the cells bigger pieces no longer fit

// Which cells are taken, so the scaled town is laid out without overlaps.
class CellMap {
public:
    bool Fits(int32_t x, int32_t y, int32_t w, int32_t h) const {
        if (x + w > kCells || y + h > kCells) return false;
        for (int32_t i = x; i < x + w; ++i)
            for (int32_t j = y; j < y + h; ++j)
                if (taken_[j * kCells + i]) return false;
        return true;
    }
    void Take(int32_t x, int32_t y, int32_t w, int32_t h) {
        for (int32_t i = x; i < x + w; ++i)
            for (int32_t j = y; j < y + h; ++j) taken_[j * kCells + i] = true;
    }
    // The first free spot for a w x h piece, scanning from the last spot found; false when full.
    bool Place(int32_t w, int32_t h, int32_t& x, int32_t& y) {
        for (int32_t n = 0; n < kCells * kCells; ++n) {
            const int32_t cell = (cursor_ + n) % (kCells * kCells);
            if (Fits(cell % kCells, cell / kCells, w, h)) {
                x = cell % kCells;
                y = cell / kCells;
                Take(x, y, w, h);
                cursor_ = cell + w;
                return true;
            }
        }
        return false;
    }

private:
    std::vector<bool> taken_ = std::vector<bool>(kCells * kCells, false);
    int32_t cursor_ = 0;
};

struct FieldBench {
    OffscreenGlContext context;
    TempFolders folders;
    DataManager store;
    int32_t standing = 0;
    bool ready = false;
};

// The classes of the sample town's field objects, in row order.
std::vector<int32_t> SampleTownClasses() {
    PropertyTree reply;
    std::vector<int32_t> classes;
    if (!reply.Parse(ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json"))))
        return classes;
    const PropertyTree* data = reply.GetObject("D");
    for (int32_t i = 0, n = data ? data->GetArraySize("FOBJECT") : 0; i < n; ++i) {
        if (const PropertyTree* row = data->GetObject("FOBJECT", i))
            classes.push_back(row->GetInt("MASTER_FOBJECT_ID"));
    }
    return classes;
}

void AddRecord(TownObject& town, int32_t number, int32_t classId, int32_t x, int32_t y, int32_t dragonNo) {
    auto record = std::make_unique<FieldObjectData>();
    record->number = number;
    record->masterObjectId = classId;
    record->posX = x;
    record->posY = y;
    record->dragonNo = dragonNo;
    town.fieldObjects[number] = std::move(record);
}

void BuildScaledTown(const DataManager& store, TownObject& town) {
    town.accountNo = kAccount;
    town.level = 30;
    town.nickname = "Bench";
    for (int32_t row = 0; row < 5; ++row)
        for (int32_t column = 0; column < 5; ++column) town.unlockedTileGroups.insert(column + row * 100);
    CellMap cells;
    const std::vector<int32_t> classes = SampleTownClasses();
    int32_t number = 1;
    for (int32_t i = 0; i < kObjects && !classes.empty(); ++i) {
        int32_t classId = classes[static_cast<size_t>(i) % classes.size()];
        const auto master = store.fieldObjects.find(classId);
        int32_t w = master != store.fieldObjects.end() ? std::max(1, master->second.width) : 1;
        int32_t h = master != store.fieldObjects.end() ? std::max(1, master->second.height) : 1;
        int32_t x = 0, y = 0;
        if (!cells.Place(w, h, x, y)) {
            classId = kFillerClass;
            w = h = 1;
            if (!cells.Place(w, h, x, y)) break;
        }
        AddRecord(town, number++, classId, x, y, 0);
    }
    for (int32_t d = 1; d <= kDragons; ++d) {
        auto dragon = std::make_unique<DragonData>();
        dragon->number = d;
        dragon->name = "Dragon " + std::to_string(d);
        dragon->race = d % 2;
        dragon->level = 1 + d % 10;
        town.dragons[d] = std::move(dragon);
        int32_t x = 0, y = 0;
        if (cells.Place(1, 1, x, y)) AddRecord(town, number++, kDragonClass, x, y, d);
    }
}

FieldBench& Bench() {
    static FieldBench bench;
    if (bench.ready || !bench.context.Create(960, 640)) return bench;
    InitGraphics(960, 640);
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    ResourceFolders::Get().SetCaches(bench.folders.Caches());
    ResourceFolders::Get().SetDocuments(bench.folders.Documents());
    AppConfig::Get().LoadFromBundle();  // the system font the HUD's texts are drawn with
    bench.store.Init();
    SetDataManager(&bench.store);
    LocalizedTextTable::Get().Reload();
    UITemplateStore::Get().Load();
    AnimationLibrary::Get().Load();
    GameStateManager& state = GameStateManager::Get();
    state.Reset();
    state.ownAccountNo = kAccount;
    auto town = std::make_unique<TownObject>();
    BuildScaledTown(bench.store, *town);
    state.towns[kAccount] = std::move(town);
    SceneMainField& field = SceneMainField::Get();
    field.Load();
    field.Show();
    bench.standing = static_cast<int32_t>(field.objects.ObjectCount());
    bench.ready = true;
    return bench;
}

void BM_FieldStepOfScaledSampleTown(benchmark::State& state) {
    FieldBench& bench = Bench();
    if (!bench.ready) {
        state.SkipWithError(bench.context.Error().c_str());
        return;
    }
    SceneMainField& field = SceneMainField::Get();
    int drawCalls = 0;
    for (auto _ : state) {
        field.OnUpdate();
        BeginFrameDrawing();
        glClear(GL_COLOR_BUFFER_BIT);
        GetUICamera().ApplyProjection();
        QuadBatch::Get().ResetDrawCallCount();
        field.Draw({0, 0});
        QuadBatch::Get().Flush();
        drawCalls = QuadBatch::Get().DrawCallCount();
        // Rasterising happens on the driver's threads; the step's CPU cost is what came before.
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = drawCalls;
    state.counters["objects_on_field"] = bench.standing;
    state.counters["dragons"] = static_cast<double>(field.dragonSprites.size());
}

BENCHMARK(BM_FieldStepOfScaledSampleTown)->Unit(benchmark::kMillisecond);

}  // namespace
