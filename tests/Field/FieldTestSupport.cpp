/*
 * Puts the town field into a known state before a test and takes it down afterwards, with a chain
 * of fixtures that each run their base's set-up first and its tear-down last. One branch fills a
 * local object manager or a registered field scene by hand; the other logs in to the test server
 * and steps the scene on a clock held in the fixture. The field scene, scene manager, clock source
 * and template store are shared by the whole process, so what one test leaves there reaches the
 * next. Scenes are registered before the scene manager's Init, and its open and close commands
 * take effect in ProcessCommands.
 */
#include "Field/FieldTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "App/ScreenMetrics.h"
#include "App/TouchInput.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Network/NetworkServices.h"
#include "Network/NetworkUnit.h"
#include "Network/RequestBuilders.h"
#include "Platform/AnalyticsLog.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Common/NoticeManager.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldObjectIcon.h"
#include "Scene/GameScene/Field/FieldTouchInput.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "State/Buff.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIItemBox.h"
#include "UI/UIPanel.h"
#include "UI/UITemplateStore.h"

// Children are placed relative to the menu. The frame spans x -110 to 110 and ends at -194 + 174 =
// -20, just above the anchor; the button covers 126 to 166 of the frame's 174 points.
std::unique_ptr<UIPanel> MakeBuildingMenu() {
    auto menu = std::make_unique<UIPanel>("ObjectBalloon");
    menu->SetPosition(0, -194);
    auto frame = std::make_unique<UIElement>("bg_object_balloon");
    frame->SetPosition(-110, 0);
    frame->SetSize(220, 174);
    menu->AddChild(std::move(frame));
    auto button = std::make_unique<UIElement>("HarvestUpgrade_UtilityUI");
    button->SetPosition(-60, 126);
    button->SetSize(120, 40);
    menu->AddChild(std::move(button));
    return menu;
}

RgbaImage PartlyOpaqueImage(int width, int height, int firstOpaqueColumn) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    // Zero bytes make every pixel transparent, so the loop writes only the opaque columns. The
    // cast comes first so that the product is computed in size_t rather than int.
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        // A negative first column is raised to 0, which keeps the write inside the row; one at or
        // beyond the width leaves the image fully transparent. Width 4 with first column 2 paints
        // columns 2 and 3.
        for (int x = std::max(firstOpaqueColumn, 0); x < width; ++x) {
            uint8_t* pixel = image.Row(y) + x * 4;
            pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255;
        }
    }
    return image;
}

// The assertion leaves only this helper, so a caller that must not go on without the picture has
// to check HasFatalFailure itself. The name may contain subfolders.
void WriteBundlePng(const std::string& bundle, const std::string& name, const RgbaImage& image) {
    const std::filesystem::path path = std::filesystem::path(bundle) / name;
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(SaveImagePng(image, path.string())) << path;
}

// An empty member differs from one holding a "none" value: kNoObjectId or -1 is written and clears
// the pick, while an empty member is skipped.
void SetFieldSelection(SceneMainField& field, const FieldPick& pick) {
    FieldSelection& selection = field.Selection();
    if (pick.object) selection.SetObjectId(*pick.object);
    if (pick.dragon) selection.SetDragonNo(*pick.dragon);
    if (pick.tileGroup) selection.SetTileGroup(*pick.tileGroup);
    if (pick.mode) selection.SetMode(*pick.mode);
}

// The tile group is not named here, so it keeps whatever value it had.
void ReturnFieldToNormalMode(SceneMainField& field) {
    SetFieldSelection(field, {.object = kNoObjectId, .dragon = -1, .mode = kFieldNormal});
}

void RemoveFieldObjects(SceneMainField& field) {
    field.Objects().RemoveAllObjects();
    field.Npcs().clear();
    field.EffectSprites().clear();
    field.DragonSprites().Clear();
}

void UseDesignScreen() {
    // The size is set before the metrics are initialised and the camera is centred, at (480, 320)
    // for 960 x 640.
    SetScreenSize(kDesignScreenWidth, kDesignScreenHeight);
    InitScreenMetrics();
    GetUICamera().SetPosition({kDesignScreenWidth / 2, kDesignScreenHeight / 2}, true);
}

void FieldWorldTest::SetUp() {
    StateTest::SetUp();
    ReturnFieldToNormalMode(SceneMainField::Get());
    manager_.SetGridSize(TownObject::kFieldCells, TownObject::kFieldCells);
}

void FieldWorldTest::TearDown() {
    manager_.RemoveAllObjects();
    ReturnFieldToNormalMode(SceneMainField::Get());
    StateTest::TearDown();
}

// Filing an id again reuses its row: these fields are overwritten and the others keep their
// values. The returned reference lets a caller fill in more, as AddTaggedClass does with stringid.
FieldObjectMasterRecord& FieldWorldTest::AddClass(int32_t id, int32_t width, int32_t height, int32_t overlap,
                                                  const std::string& image) {
    FieldObjectMasterRecord& row = Store().fieldObjects[id];
    row.id = id;
    row.width = width;
    row.height = height;
    row.overlap = overlap;
    row.image = image;
    return row;
}

void FieldWorldTest::AddBuff(const std::string& effectType, int32_t percent) {
    Buff buff;
    buff.name = effectType;
    buff.effects = {{effectType, percent}};
    // The end date is in seconds while kNowMs is in milliseconds, hence the division before the
    // hour is added.
    buff.endDate = kNowMs / 1000 + 3600;
    buff.dailyEndHour = 23;
    buff.dailyEndMinute = 59;
    State().buffs.push_back(buff);
}

void FieldSceneTest::SetUp() {
    FieldWorldTest::SetUp();
    // The start-up reads the notices before any field opens; the field asks for them as it plays
    // its events, and a first read there (writing the cache) would come or not with the tests run
    // before in the same process.
    NoticeManager::Create();
    UseDesignScreen();
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    UITemplateStore::Get().Clear();
    LocalizedTextTable::Get().Reload();
    // The running scenes are shut down before their registrations are cleared and new ones are
    // made.
    SceneManager::Get().Shutdown();
    SceneManager::ClearRegisteredScenes();
    for (const std::string& name : standInScenes_)
        SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
    SceneMainField::Register();
    // These names come from the virtual method and the earlier ones from the member, so a fixture
    // can use either. The lambda copies the name because it outlives the loop's list.
    for (const std::string& name : StandInScenes())
        SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
    SceneManager::Get().Init();
    field_ = GetSceneMainField();
    // If the scene is not found, set-up ends here and Field() has nothing to refer to.
    ASSERT_NE(field_, nullptr);
    field_->Objects().SetGridSize(TownObject::kFieldCells, TownObject::kFieldCells);
}

void FieldSceneTest::TearDown() {
    SceneManager::Get().Shutdown();
    SceneManager::ClearRegisteredScenes();
    UITemplateStore::Get().Clear();
    FieldWorldTest::TearDown();
}

// This goes through AddClass with its defaults, so using it on an existing class resets the
// footprint to 1 x 1, the overlap to 0 and the picture to none.
void FieldSceneTest::AddTaggedClass(int32_t classId, const std::string& tags) {
    AddClass(classId, 1, 1).stringid = tags;
}

FieldObjectData& FieldSceneTest::AddRecord(TownObject& town, int32_t number, int32_t classId, GridCell cell) {
    // The check protects a class the test has already filed: without it a 3 x 2 footprint would
    // become 1 x 1.
    if (!Store().fieldObjects.contains(classId)) AddTaggedClass(classId);
    return FileFieldRecord(town, number, classId, cell);
}

FieldObjectData& FileFieldRecord(TownObject& town, int32_t number, int32_t classId, GridCell cell) {
    auto record = std::make_unique<FieldObjectData>();
    record->number = number;
    record->masterObjectId = classId;
    record->posX = cell.x;
    record->posY = cell.y;
    // The reference is taken before the pointer is moved. The record itself stays put on the heap,
    // so the reference holds until the town drops the record or another is filed under the same
    // number.
    FieldObjectData& kept = *record;
    town.fieldObjects[number] = std::move(record);
    return kept;
}

RanchOnTileObjectInstance* FieldSceneTest::Place(int32_t classId, GridCell cell, FieldObjectData* record) {
    if (!Store().fieldObjects.contains(classId)) AddTaggedClass(classId);
    const uint32_t id = field_->Objects().AddObject(classId, cell, false, false, false);
    RanchOnTileObjectInstance* object = field_->Objects().GetObjectById(id);
    // A method that returns a value cannot use ASSERT, so a failed placement is reported and null
    // is returned; callers have to allow for it.
    EXPECT_NE(object, nullptr) << "class " << classId;
    // The object only borrows the record, which must outlive it.
    if (object != nullptr) object->record = record;
    return object;
}

DragonData& FieldSceneTest::AddDragonWithSpot(TownObject& town, int32_t dragonNo, GridCell cell) {
    constexpr int32_t kSpotClass = 100;
    auto dragon = std::make_unique<DragonData>();
    dragon->number = dragonNo;
    DragonData& kept = *dragon;
    town.dragons[dragonNo] = std::move(dragon);
    // Dragon 3 gets spot record 53, tied to it by dragonNo. A record already filed under that
    // number is replaced. Nothing is placed on the field itself.
    AddRecord(town, 50 + dragonNo, kSpotClass, cell).dragonNo = dragonNo;
    return kept;
}

DragonSprite* FieldSceneTest::DragonObject(int32_t dragonNo) {
    // The cast turns both a missing object and one of another type into null.
    return dynamic_cast<DragonSprite*>(
        field_->Objects().GetObjectById(field_->DragonSprites().IdOf(dragonNo)));
}

UIElement* FieldSceneTest::Child(const RanchOnTileObjectInstance* object, std::string_view name) {
    return object ? object->GetChildElement(name) : nullptr;
}

bool FieldSceneTest::HasKeptChild(const RanchOnTileObjectInstance* object, std::string_view name) {
    const UIElement* child = Child(object, name);
    // A child marked for removal can still be found by name, so finding it is not enough.
    return child != nullptr && !child->IsMarkedForRemoval();
}

UIElement* FieldSceneTest::AddPanelChild(RanchOnTileObjectInstance& object, std::string_view name) {
    // The pointer is declared as UIElement because AddChildElement takes the owning pointer
    // itself, and one to UIPanel would not match. The raw pointer is saved first, since ownership
    // passes to the object.
    std::unique_ptr<UIElement> panel = std::make_unique<UIPanel>(name);
    UIElement* added = panel.get();
    EXPECT_TRUE(object.AddChildElement(panel)) << name;
    return added;
}

void FieldSceneTest::ShowField() { field_->Show(); }

void FieldServerTest::SetUp() {
    UseSampleBundleForLogin(store);
    // A failed assertion inside a helper ends only that helper, so set-up has to stop itself.
    if (HasFatalFailure()) return;
    // The templates and texts of the sample bundle, not those an earlier test's bundle left.
    UITemplateStore::Get().Clear();
    LocalizedTextTable::Get().Reload();
    UseDesignScreen();
    // Scene replacements asked for during login do nothing, as no scene is open yet.
    SceneCalls::Get().replaceScene = [](const std::string&) {};
    TandrelManager::Get().memberNo = kAccount;
    TandrelManager::Get().nickname = "Sample";
    // The clock is fixed before the login, so that the login already runs on the test's time. The
    // lambda holds this fixture and must be removed in TearDown.
    SetTimeSource([this] { return now; });
    ASSERT_TRUE(server.Running());
    server.ConfigureClient();
    ASSERT_EQ(RequestAuthLogin(kAccount, "", "Sample"), 1);
    // The town appears with the login reply; the second pump lets the remaining requests finish,
    // so that clearing the log leaves the test an empty one.
    ASSERT_TRUE(PumpNetworkUntil([] { return GameStateManager::Get().GetMyTown() != nullptr; }));
    ASSERT_TRUE(PumpNetworkIdle());
    server.Clear();
    SceneMainField& field = Field();
    ReturnFieldToNormalMode(field);
    field.TouchInput().SetLastTouchTimeMs(-1);
    field.Batches().UseSenders({});
}

void FieldServerTest::TearDown() {
    Field().Batches().UseSenders({});
    ReturnFieldToNormalMode(Field());
    ResetPlayerState();
    // The store is a member of this fixture, so the global pointer to it must be gone before the
    // fixture is destroyed.
    SetDataManager(nullptr);
    // The fixture's clock is dropped first, so that the server time on the next line is taken from
    // the default clock and not from the test's fixed one.
    SetTimeSource({});
    SetServerTimeMs(GetTimeMs());
    // The icons OpenFieldScene registered go with the test, whether or not it closed the scene: a
    // later test in the same program draws what it registers itself.
    UIItemBox::SetIconFactory(nullptr);
}

SceneMainField& FieldServerTest::Field() { return SceneMainField::Get(); }

TownObject& FieldServerTest::OwnTown() { return *GameStateManager::Get().GetMyTown(); }

// Visiting the same account again replaces its town, and references to the earlier one become
// invalid.
TownObject& FieldServerTest::VisitFriend(int32_t accountNo) {
    GameStateManager& state = GameStateManager::Get();
    auto& slot = state.towns[accountNo];
    slot = std::make_unique<TownObject>();
    slot->accountNo = accountNo;
    state.visitedAccountNo = accountNo;
    state.visiting = true;
    return *slot;
}

void FieldServerTest::OpenFieldScene() {
    SceneManager::Get().Shutdown();
    SceneManager::ClearRegisteredScenes();
    SceneMainField::Register();
    // The game registers the objects' icons with the field's screens: a quest's condition or a
    // reward shows the object it names.
    RegisterFieldObjectIcons();
    // The hook runs before Init, so a derived fixture's scenes are known when the field opens.
    RegisterSceneNeighbours();
    SceneManager::Get().Init();
    SceneManager::Get().OpenScene(SceneMainField::kSceneName);
    SceneManager::Get().ProcessCommands();
    ASSERT_EQ(SceneManager::Get().GetTopScene(), &Field());
    // Showing the field asks for the friend list; it is answered here, so the tests see only the
    // requests their own steps queue.
    ASSERT_TRUE(PumpNetworkIdle());
    server.Clear();
    // The pump has emptied the queue, so counting starts again from its front.
    seen_ = 0;
}

void FieldServerTest::CloseFieldScene() {
    SceneManager::Get().Shutdown();
    SceneManager::ClearRegisteredScenes();
    UIItemBox::SetIconFactory(nullptr);
}

void FieldServerTest::Step() {
    // The clock moves first, so the update and the requests it queues carry the new time.
    now += kStepMs;
    Field().OnUpdate();
    NoteQueued();
}

// Whole steps round the time up: 1100 ms takes 69 steps, or 1104 ms.
void FieldServerTest::StepFor(int64_t ms) {
    const int64_t until = now + ms;
    while (now < until) Step();
}

// seen_ is a position in the waiting queue: with 2 seen and 5 waiting, entries 2 to 4 are noted
// and it becomes 5. It relies on the queue only growing between calls, which is why SendQueued and
// OpenFieldScene reset it after the queue is sent.
void FieldServerTest::NoteQueued() {
    const auto& waiting = NetworkUnit::Get().Queued();
    for (size_t i = seen_; i < waiting.size(); ++i) queued.push_back({now, waiting[i].messageId});
    seen_ = waiting.size();
}

void FieldServerTest::QueueSampleReply(const std::string& category, const std::string& action) {
    server.QueueReply(
        category, action,
        ReadWholeFile(SourcePath("tools/testserver/data/replies/" + category + "_" + action + ".json")));
}

// Requests are noted before the pump takes them off the queue. The log is not cleared here, so the
// result also holds entries from earlier sends since the last server.Clear().
std::vector<ServerLogEntry> FieldServerTest::SendQueued() {
    NoteQueued();
    EXPECT_TRUE(PumpNetworkIdle());
    seen_ = 0;
    return server.Log();
}

void AnswerQueuedRequests() { NetworkUnit::Get().DropAccountRequests(); }

void UnlockEveryTileGroup(TownObject& town) {
    for (int32_t row = 0; row < 5; ++row) {
        // The key is row x 100 + column, so row 3, column 2 is 302. Five groups of 9 cover 44
        // cells, the last holding 8.
        for (int32_t column = 0; column < 5; ++column) town.unlockedTileGroups.insert(row * 100 + column);
    }
}

void FieldShownOnServerTest::SetUp() {
    FieldServerTest::SetUp();
    if (HasFatalFailure()) return;
    TouchInput::Main().Clear();
    TownRewardManager::Get().ClearRewards();
    OpenFieldScene();
    if (HasFatalFailure()) return;
    // The login's welcome notice would open over the field at its first steps and take the touches
    // (what a touch opens is in place before the next one): these tests touch the field itself.
    FieldEventQueue& queue = Field().EventQueue();
    // The events to keep are copied out before the queue is cleared, then added back in their old
    // order.
    std::vector<FieldEvent> kept;
    for (const FieldEvent& event : queue.Events())
        if (event.kind != "popupmsg") kept.push_back(event);
    queue.Clear();
    for (FieldEvent& event : kept) queue.Add(std::move(event));
    Field().Objects().RebuildDrawOrder();
    // WaitOutEntryGuard measures from this moment.
    openedMs = now;
}

// Registrations are not cleared, so the field's own from OpenFieldScene still stands and the call
// only adds neighbours. The server's log keeps the entry requests.
void FieldShownOnServerTest::ReopenFieldWith(void (*registerScenes)()) {
    SceneManager::Get().Shutdown();
    registerScenes();
    SceneManager::Get().Init();
    SceneManager::Get().OpenScene(SceneMainField::kSceneName);
    SceneManager::Get().ProcessCommands();
    SendQueued();
    TownRewardManager::Get().ClearRewards();
    AnalyticsLog::Get().Clear();
}

void FieldShownOnServerTest::Show(const char* scene) {
    SceneManager::Get().OpenScene(scene);
    // OpenScene only queues a command; without this call the check below would run before the
    // scene opens.
    SceneManager::Get().ProcessCommands();
    ASSERT_TRUE(SceneManager::Get().IsSceneShown(scene)) << scene;
}

void FieldShownOnServerTest::Hide(const char* scene) {
    SceneManager::Get().CloseScene(scene, true);
    SceneManager::Get().ProcessCommands();
}

void FieldShownOnServerTest::AnswerEntryRequests() {
    SendQueued();
    server.Clear();
}

void FieldShownOnServerTest::PassSceneCommandsThrough() {
    NetworkServices& services = NetworkServices::Get();
    services.openScene = [this](const std::string& scene) {
        // The call is noted before it is passed on, so the recorder keeps the order in which the
        // replies asked.
        recorder.calls.push_back("open " + scene);
        SceneManager::Get().OpenScene(scene);
    };
    services.closeScene = [this](const std::string& scene, bool atOnce) {
        recorder.calls.push_back("close " + scene);
        SceneManager::Get().CloseScene(scene, atOnce);
    };
}

void FieldShownOnServerTest::TearDown() {
    TouchInput::Main().Clear();
    TownRewardManager::Get().ClearRewards();
    // The scenes close while the town and player state still exist; the base's tear-down resets
    // those.
    SceneManager::Get().Shutdown();
    SceneManager::ClearRegisteredScenes();
    FieldServerTest::TearDown();
}

void FieldShownOnServerTest::Frame() {
    // Touches are read before the step, so they are handled at the clock value from before the 16
    // ms are added.
    SceneManager::Get().ProcessTouchInput();
    Step();
}

// From the moment of opening this takes 32 steps: 31 reach only 496 ms, the next 512. Once the
// time has passed it does nothing.
void FieldShownOnServerTest::WaitOutEntryGuard() {
    while (now < openedMs + 500) Step();
}

// This and PassSceneCommandsThrough both set the open and close hooks, so the later call decides;
// after this one they are no longer noted there.
void FieldShownOnServerTest::SendProtocolToSceneManager() {
    NetworkServices& services = NetworkServices::Get();
    services.openScene = nullptr;
    services.closeScene = nullptr;
    services.replaceScene = nullptr;
    services.showBox = nullptr;
    services.showCommonAlert = nullptr;
}

// Both events are queued before the frame, so a single read sees the whole tap.
void FieldShownOnServerTest::Tap(UIPoint at) {
    TouchInput::Main().Begin(1, at.x, at.y, now);
    TouchInput::Main().End(1, at.x, at.y);
    Frame();
}
