#pragma once
// Helpers for the town field tests: a fresh player state and master-data store (StateTest), the
// field's object classes a test files, the 44 x 44 grid, and pictures written into the bundle; and
// the field against the local test server (FieldServerTest).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Data/DataManager.h"
#include "Graphics/RgbaImage.h"
#include "Scene/GameScene/Field/FieldWorldHost.h"
#include "Scene/GameScene/Field/IsoGrid.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "State/StateTestSupport.h"
#include "UI/UIGeometry.h"
#include "UI/UIPanel.h"
#include "support/NetworkRecorder.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

class DragonData;
class DragonSprite;
class FieldObjectData;
class SceneMainField;
class TownObject;
class UIElement;
struct FieldObjectMasterRecord;

// The field scene lives for the run: a test that ended in town edit or with a selection would
// hand its mode to the next test, which then plays or taps nothing. Fixtures call this on both
// ends of a test.
void ReturnFieldToNormalMode(SceneMainField& field);

// What a test puts in the field's selection before it acts, as a tap, a menu or a reply would have
// left it; a member left empty keeps its value. The mode is set alone, without SetEditMode's HUD
// changes. Tests set the selection and the mode only through this.
struct FieldPick {
    std::optional<uint32_t> object{};
    std::optional<int32_t> dragon{};
    std::optional<int32_t> tileGroup{};
    std::optional<int32_t> mode{};
};
void SetFieldSelection(SceneMainField& field, const FieldPick& pick);

// Removes every object from the field together with the field's own lists that point at them
// (NPCs, effects, dragon sprites), as the field's release does: the NPC list left alone would
// point at freed objects in the next test that leaves town edit.
void RemoveFieldObjects(SceneMainField& field);

// The 960 x 640 design screen with the UI camera showing it one to one, as the shell sets it up:
// a drawing test's GL context leaves its own small size behind, under which the field's HUD covers
// the cells a test taps.
void UseDesignScreen();

// The field a world test's objects stand on: not held, not shown, nothing picked and the normal mode
// until the test says otherwise; no dragon at a tournament and no HUD over it.
class StandInFieldWorld final : public FieldWorldHost {
public:
    bool IsHeld() const override { return held; }
    bool IsShown() const override { return shown; }
    const FieldSelection& Selection() const override { return selection; }
    bool IsDragonInTournament(int32_t) const override { return false; }
    const FieldSubPanelSlots* MenuHud() const override { return nullptr; }

    bool held = false;
    bool shown = false;
    FieldSelection selection;
};

class FieldWorldTest : public StateTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Files a field-object class: footprint, placement type ("overlap") and picture names.
    FieldObjectMasterRecord& AddClass(int32_t id, int32_t width, int32_t height, int32_t overlap = 0,
                                      const std::string& image = "");

    // A buff of one effect in force for the next hour, all day long.
    void AddBuff(const std::string& effectType, int32_t percent);

    StandInFieldWorld world_;
    RanchOnTileObjectManager manager_{&world_};
};

// The field scene itself: the sample bundle's UI templates and texts, and the scene registered
// with the scene manager, so that GetSceneMainField() finds it; objects stand in its manager.
class FieldSceneTest : public FieldWorldTest {
protected:
    void SetUp() override;
    void TearDown() override;

    SceneMainField& Field() { return *field_; }
    // Names of plain scenes registered beside the field, standing in for the screens it opens.
    virtual std::vector<std::string> StandInScenes() const { return {}; }

    // A 1 x 1 class with the path tags (e.g. "/lair/").
    void AddTaggedClass(int32_t classId, const std::string& tags = {});
    // A record of the town at a cell; the class gets a master row when it has none.
    FieldObjectData& AddRecord(TownObject& town, int32_t number, int32_t classId, GridCell cell = {});
    // An object of the class standing on the field, bound to the record when one is given.
    RanchOnTileObjectInstance* Place(int32_t classId, GridCell cell, FieldObjectData* record = nullptr);
    // A dragon of the town standing on its spot record (class 100, numbered 50 + the dragon's
    // number) at the cell.
    DragonData& AddDragonWithSpot(TownObject& town, int32_t dragonNo, GridCell cell);
    // The dragon's sprite on the field, or null.
    DragonSprite* DragonObject(int32_t dragonNo);
    // A live child of the object, or null.
    static UIElement* Child(const RanchOnTileObjectInstance* object, std::string_view name);
    // True when the object has a live child of that name that is not marked for removal.
    static bool HasKeptChild(const RanchOnTileObjectInstance* object, std::string_view name);
    // A plain panel added as a live child under the name.
    static UIElement* AddPanelChild(RanchOnTileObjectInstance& object, std::string_view name);
    // Shows the field scene as the scene manager would (its IsShown becomes true).
    void ShowField();

    // Names registered as plain scenes before start-up, so that commands naming them are kept;
    // a fixture fills it before SetUp.
    std::vector<std::string> standInScenes_;

private:
    SceneMainField* field_ = nullptr;
};

// An image whose columns from `firstOpaqueColumn` on are opaque white, those left of it fully
// transparent (0 gives an opaque image).
RgbaImage PartlyOpaqueImage(int width, int height, int firstOpaqueColumn);
// A menu shaped as the building's ("ObjectBalloon"): a 220 x 174 frame hung from 194 points above
// its anchor, centred on it, with the upgrade button at its foot.
std::unique_ptr<UIPanel> MakeBuildingMenu();
// Writes the image as PNG into the bundle folder (creating folders); fails the test when it cannot.
void WriteBundlePng(const std::string& bundle, const std::string& name, const RgbaImage& image);

// Files a record of the class at the cell in the town, as a reply files it.
FieldObjectData& FileFieldRecord(TownObject& town, int32_t number, int32_t classId, GridCell cell);

// Opens every tile group of the 44 x 44 field (groups of 9 x 9 cells, five rows of five).
void UnlockEveryTileGroup(TownObject& town);

// A reply the test handed to its handler answers the requests queued so far: they leave the queue
// (a request still waiting would keep the next one of its kind and target from being sent).
void AnswerQueuedRequests();

// Town field tests against the local test server: the sample bundle's master data, the login
// fixture's town logged in through the real login reply, and the field stepped on a fixed clock
// (every step moves the clock by 16 ms, as the engine's update does). Requests the field queues are
// noted with the clock of their moment; SendQueued() lets them reach the server.
class FieldServerTest : public ::testing::Test {
protected:
    static constexpr int32_t kAccount = 10001;  // the login fixture's account
    static constexpr int64_t kStepMs = 16;

    struct QueuedRequest {
        int64_t atMs;  // the fixed clock when it was queued
        int32_t messageId;
    };

    void SetUp() override;
    void TearDown() override;

    SceneMainField& Field();
    TownObject& OwnTown();
    // Files a friend's town and shows it, as a visit does.
    TownObject& VisitFriend(int32_t accountNo);
    // A fresh scene manager with the town field opened on top, as the game opens it.
    void OpenFieldScene();
    // The scenes a fixture registers beside the field before it opens (none here).
    virtual void RegisterSceneNeighbours() {}
    // Shuts the scene manager down and forgets its scenes.
    static void CloseFieldScene();

    // One field update: the clock moves by 16 ms, then the scene's step runs.
    void Step();
    // Steps until the clock has moved on by at least ms.
    void StepFor(int64_t ms);
    // Notes the requests queued since the last call (the steps call it themselves).
    void NoteQueued();
    // Sends every queued request and waits for the replies; the server's log of them.
    std::vector<ServerLogEntry> SendQueued();
    // Queues the server's sample answer to the action (its fixture file) as the next one: a test of
    // how the field handles that answer, whatever the stored town would make of the request.
    void QueueSampleReply(const std::string& category, const std::string& action);

    int64_t now = 1700000000000LL;
    std::vector<QueuedRequest> queued;

    TempFolders folders;
    NetworkRecorder recorder;
    TestServer server;
    DataManager store;

private:
    size_t seen_ = 0;
};

// The field opened as the top scene against the local test server: touches go through TouchInput
// and the scene manager once per frame on the fixed clock.
class FieldShownOnServerTest : public FieldServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // One frame: the scene manager reads the queued touches, then the field takes its 16 ms step.
    void Frame();
    // Steps past the half second after opening in which the field ignores touches.
    void WaitOutEntryGuard();
    // Starts the scene manager again with the scenes the call registers beside the field, the field
    // on top, its entry requests answered, and no reward drops or analytics reports left.
    void ReopenFieldWith(void (*registerScenes)());
    // A finger down and up at the screen point within one frame.
    void Tap(UIPoint at);
    // The protocol's scene commands, popups and alerts go to the scene manager itself from here on,
    // not to the recorder: "Loading" then closes and a popup stands as the player would see them.
    static void SendProtocolToSceneManager();
    // Opens the scene through the scene manager's commands; fails the test when it is not shown.
    void Show(const char* scene);
    // Closes the scene at once.
    void Hide(const char* scene);
    // The replies' scene commands reach the scene manager, and are noted too.
    void PassSceneCommandsThrough();
    // Sends what the field's entry queued and forgets the server's log of it, so a test's checks
    // of the log see only the requests its own steps send.
    void AnswerEntryRequests();

    int64_t openedMs = 0;
};
