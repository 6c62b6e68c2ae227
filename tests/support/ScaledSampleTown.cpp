#include "support/ScaledSampleTown.h"

#include <GLES/gl.h>

#include <algorithm>
#include <vector>

#include "App/AppConfig.h"
#include "App/Clock.h"
#include "App/GameRandom.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Game/DataManagerServicesWiring.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TextureManager.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Field/FieldObjectIcon.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "Scene/GameScene/Startup/PatchedResources.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/AnimationLibrary.h"
#include "UI/UITemplateStore.h"
#include "support/TempFolders.h"

namespace {

constexpr int32_t kCells = TownObject::kFieldCells;
constexpr int32_t kAccount = 10001;
constexpr int32_t kDragonClass = 100;
constexpr int32_t kFillerClass = 1004;  // a 1 x 1 tree, for the cells bigger pieces no longer fit
constexpr int64_t kClockStartMs = 1700000000000;
constexpr int64_t kStepMs = 16;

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

// The classes of the sample town's buildings and scenery, in row order; its dragons' rows are left
// out, the scaled town stands its own dragons.
std::vector<int32_t> SampleTownClasses() {
    PropertyTree reply;
    std::vector<int32_t> classes;
    if (!reply.Parse(ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json"))))
        return classes;
    const PropertyTree* data = reply.GetObject("D");
    for (int32_t i = 0, n = data ? data->GetArraySize("FOBJECT") : 0; i < n; ++i) {
        const PropertyTree* row = data->GetObject("FOBJECT", i);
        if (row != nullptr && row->GetInt("MASTER_FOBJECT_ID") != kDragonClass)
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
    for (int32_t i = 0; i < ScaledSampleTown::kRecords && !classes.empty(); ++i) {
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
    for (int32_t d = 1; d <= ScaledSampleTown::kDragons; ++d) {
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

// The start-up's loading (engine start, then the title after its patch step) without the scenes.
void LoadLikeTheGame(DataManager& store) {
    AppConfig::Get().LoadFromBundle();  // the system font the HUD's texts are drawn with
    WireDataManagerServices(store);
    SetDataManager(&store);
    store.Init();
    LocalizedTextTable::Get().Reload();
    UITemplateStore::Get().Load();
    AnimationLibrary::Get().Load();
    RegisterFieldObjectIcons();
    PreloadStartupImages();
    ReloadPatchedResources();
}

}  // namespace

ScaledSampleTown::ScaledSampleTown()
    : folders_(std::make_unique<TempFolders>()), store_(std::make_unique<DataManager>()) {
    // The network unit is made first, so that it outlives a town kept until the program's end
    // (the benchmark's): the destructor below still speaks to it.
    NetworkUnit::Get();
}

ScaledSampleTown::~ScaledSampleTown() {
    // The requests its field queued (the friend list on entry) never go out: no server answers this
    // town, and a later test of the process would find them waiting.
    NetworkUnit::Get().DropAccountRequests();
    SetTimeSource({});
    if (GetDataManager() == store_.get()) SetDataManager(nullptr);
}

SceneMainField& ScaledSampleTown::Field() { return SceneMainField::Get(); }

bool ScaledSampleTown::Open() {
    clockMs_ = kClockStartMs;
    SetTimeSource([this] { return clockMs_; });
    SeedGameRandom(1);
    InitGraphics(kWidth, kHeight);
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    ResourceFolders::Get().SetCaches(folders_->Caches());
    ResourceFolders::Get().SetDocuments(folders_->Documents());
    LoadLikeTheGame(*store_);
    GameStateManager& state = GameStateManager::Get();
    state.Reset();
    state.ownAccountNo = kAccount;
    auto town = std::make_unique<TownObject>();
    BuildScaledTown(*store_, *town);
    state.towns[kAccount] = std::move(town);
    SceneMainField& field = Field();
    field.Load();
    field.Show();
    standing_ = static_cast<int32_t>(field.Objects().ObjectCount());
    return standing_ > 0;
}

void ScaledSampleTown::Update() {
    clockMs_ += kStepMs;
    Field().OnUpdate();
}

void ScaledSampleTown::Draw() {
    BeginFrameDrawing();
    glClear(GL_COLOR_BUFFER_BIT);
    GetUICamera().ApplyProjection();
    Field().Draw({0, 0});
    QuadBatch::Get().Flush();
}

void ScaledSampleTown::Settle() {
    // Only the last frame is read back or followed by measured steps: the frames before it run all
    // of the field's updating and drawing code but leave out the software rasteriser, which was
    // most of the time a settle took.
    QuadBatch& batch = QuadBatch::Get();
    const bool rasterizing = batch.Rasterizing();
    for (int step = 0; step < kSettleSteps; ++step) {
        batch.SetRasterizing(rasterizing && step == kSettleSteps - 1);
        Update();
        Draw();
        glFinish();
    }
    batch.SetRasterizing(rasterizing);
}

RgbaImage ScaledSampleTown::ReadFrame() const { return ReadFramebufferPixels(kWidth, kHeight); }

bool ScaledSampleTown::EnterTownEditHoldingCentre() {
    SceneMainField& field = Field();
    field.SetEditMode(kFieldEditTown);
    const IntPoint centre = GetFieldCamera().GetPosition();
    const uint32_t held = field.Objects().PickObjectAt({centre.x, centre.y});
    return held != kNoObjectId && field.TownEdit().PickUpForEdit(held);
}

void ScaledSampleTown::LeaveTownEdit() {
    Field().TownEdit().ConfirmEditedObject();
    Field().SetEditMode(kFieldNormal);
}
