#pragma once
// The town field: the player's own town, or a friend's town while the game state's visiting flag
// is set. One instance lives for the whole run; the player state reaches it through Get() even
// before the scene manager exists (its deferred event queue, start-of-field flags, quest moments
// and new-item marks), and the scene manager shows it under the name "MainField".
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scene/GameScene/Field/EditMoveRecord.h"
#include "Scene/GameScene/Field/FieldBatches.h"
#include "Scene/GameScene/Field/FieldEvent.h"
#include "Scene/GameScene/Field/FieldSubPanel.h"
#include "Scene/GameScene/Field/PendingPlacement.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/RanchZeus.h"
#include "UI/Scene.h"

class DragonData;
class DragonSprite;
class EffectSprite;
class FieldObjectData;
class TownObject;
class NPCSprite;
class PropertyTree;
class TownObject;
struct TutorialAction;
class UIPanel;
class UIScrollablePanel;

// FieldMode: 0 normal, 1 move one selected object, 2 edit the whole town, 3 screenshot.
enum FieldMode : int32_t { kFieldNormal = 0, kFieldMoveOne = 1, kFieldEditTown = 2, kFieldScreenshot = 3 };

class SceneMainField : public Scene {
public:
    static constexpr const char* kSceneName = "MainField";

    // The one instance. Before the scene manager takes it over (RegisterMainFieldScene), it is
    // held here, so nothing queued before start-up is lost.
    static SceneMainField& Get();
    // Files the scene's factory with the scene manager; the factory hands over the instance.
    static void Register();

    SceneMainField();
    ~SceneMainField() override;

    // ---- Player-state share (queue, flags, quest moments, marks) -------------------------------
    std::deque<FieldEvent> fieldEvents;
    bool noticePopupPending = false;
    bool introPending = false;
    bool dailyEventPopupPending = false;
    bool spotDiscountPending = false;
    bool newGiftFlag = false;
    bool newItemFlag = false;
    bool newDragonBallFlag = false;

    void AddFieldEvent(FieldEvent event);
    // Forgets every queued event: one account's events must never play for another.
    void ClearFieldEvents() { fieldEvents.clear(); }
    // Forgets the player's queued events and start-of-field marks (logout, withdrawal, another
    // player logging in). The stored "NewGiftIcon" mark stays in that player's own settings.
    void ForgetAccount();
    // Queues a "reward" display event, only for spent amounts of currencies and XP.
    void PushRewardEvent(int32_t kind, int32_t id, int32_t amount, int32_t extra);

    void StartQuest(int32_t questId);
    void ProgressQuest(int32_t questId);
    void CompleteQuest(int32_t questId);

    void SetNewItemFlag(int32_t flag);
    void SetNewDragonBallFlag(int32_t flag);
    void SetNewGiftFlag(bool flag);

    // Back to the state at start-up (tests, and leaving an account): the player-state share and
    // the camera and list memory that survive visits.
    void Reset();

    // ---- Scene hooks -----------------------------------------------------------------------------
    void OnInit() override;                                   // entering
    void OnRelease() override;                                // releasing the world
    void OnShow() override;
    void OnHide() override;                                   // flushing the batches, unloading
    void OnDraw(UIPoint offset) override;                     // drawing the field
    void OnUpdate() override;                                 // the 16 ms step
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnSuspend() override;
    void OnResume() override;
    void OnPopupResult(const std::string& command) override;
    bool OnAnimationEnd(Drawable* animated) override;

    // ---- Populating ------------------------------------------------------------------------------
    void PlaceFieldObjects();
    void PlaceDragonSprites();
    void SpawnNPCs();
    void RemoveNPCs();
    void AddEffectSprite(std::string_view spriteSet, std::string_view motion, int32_t x, int32_t y, bool loop,
                         bool flip, float scale);

    // ---- Batches ---------------------------------------------------------------------------------
    // Records one collection in the own town in a list of the harvest batch ("f", "a", "d", "r").
    void AddHarvest(FieldBatchList HarvestBatch::*list, int32_t number);
    // Records one help at an object of the town on show; the batch keeps that town's account. The
    // caller lowers the own town's help points first: at 0 or below the batch goes out at once.
    // False (nothing recorded) when no town is on show, or when an open batch of another town
    // could not be sent first.
    bool AddArbeit(int32_t objectNo);
    // Records one feed of the dragon; the batch keeps the dragon of its first feed. A feed of
    // another dragon sends the open batch first; false (nothing recorded) when that failed.
    bool AddDragonHeart(int32_t dragonNo, int32_t xp);
    void FlushHarvestBatch();
    void FlushArbeitBatch();
    void FlushDragonHeartBatch();

    // ---- Balloons and menus ----------------------------------------------------------------------
    void RefreshLairBalloon();
    void CreateCollectionBalloon();
    void ParkTournamentDragonSprite();
    void RefreshTournamentBalloon();
    void RefreshTournamentProgressText();
    void ReopenCollectionPopup();
    void CloseObjectMenu();
    void CloseDragonMenu();
    // The connected image of a floor piece from the town's records around its cell; `extra` is
    // one more piece counted as present (a preview), or null.
    void ApplyFloorImage(RanchOnTileObjectInstance* object, int32_t classId, GridCell at, const GridCell* extra);
    // The floor pieces of the same class next to a piece take their connected images again.
    void RefreshNeighbourFloors(const RanchOnTileObjectInstance& piece);

    // ---- Placement -------------------------------------------------------------------------------
    void SetPendingPlacement(const PendingPlacement& order);
    // Start (-1, y): the cell under the middle of the screen. Direction: the side tried first.
    void PlacePendingObject(GridCell start, int32_t direction);
    // A floor piece's preview and its same-class neighbours get their connected images.
    void ConnectFloorPreview(RanchOnTileObjectInstance* preview, GridCell cell);
    // FieldMode 1 with the order's preview selected.
    void EnterMoveMode(uint32_t previewId);

    // ---- Update steps ----------------------------------------------------------------------------
    bool IsIdleForScreenshot() const;
    void UpdateEnergyReadout();
    void UpdateResearchCountdown();
    void UpdateObjectCountdown();
    void UpdateHarvestBalloon(const FieldObjectData& record, const UIElement& balloon);
    void UpdateTransferBalloon(const FieldObjectData& record, const UIElement& balloon);
    void UpdateDragonArrows();
    void UpdateObjectArrows();
    // Removes the arrow hung on every on-tile object (the tutorial's phase changed).
    void RemoveObjectArrows();
    // Hangs the action's arrow on the object unless it carries one.
    void PlaceObjectArrow(RanchOnTileObjectInstance* object, const TutorialAction& action);
    void UpdateHarvestArrows(const TownObject& town, const TutorialAction& action);

    // ---- HUD (the town field's buttons and panels) -----------------------------------------------
    void BuildUI();
    void ShowSubPanel(int32_t index, bool show, bool animate);
    void CloseAllSubPanels();
    UIPanel* GetSubPanel(int32_t index) const;
    bool IsSubPanelShown(int32_t index) const;
    void RefreshResourcePanel();
    void ProcessFieldEvents();
    void SetEditMode(int32_t mode);
    void SelectObject(uint32_t objectId);
    void SwitchToolTip(int32_t toolTip);
    void SetToolTipVisible(std::string_view toolTip, bool visible);
    void AnimateCollectionPopup(int32_t open, bool animate);
    void RefreshMuseumIndicator();
    void ShowNewGiftIndicator(bool show);
    // A widget of the HUD by name (searched through every sub-panel and the scene); null when none.
    UIElement* FindHudWidget(std::string_view name) const;

    // ---- Side panels -----------------------------------------------------------------------------
    void RefreshHelpPanels();
    void LoadFriendProfileImages();
    void BuildMedalPanel(int32_t step);
    void UpdateMedalPanel();

    // ---- touch14's share: touches, taps and harvests ----------------------------------------------
    // The scene manager's touch hooks: widgets first, then the objects' balloons, then the field.
    void OnTouchPress(int32_t touchId, UIPoint screen, int32_t travel) override;
    void OnTouchMove(int32_t touchId, UIPoint screen, int32_t travel) override;
    void OnTouchRelease(int32_t touchId, UIPoint screen, int32_t travel) override;
    // Moves the selected object to the cell 70 pixels above the screen point.
    void DragSelectedObject(UIPoint screen, bool clamp);
    // Per axis: how far the point lies before the rectangle's start or past its end, else 0.
    static UIPoint GetOffsetOutsideRect(UIRect rect, UIPoint point);
    void OnOwnDragonTapped(int32_t dragonNo);
    void OnBuildingTapped(int32_t objectNo);
    void OnFriendObjectTapped(int32_t objectNo);
    void ShowTournamentProgressBalloon();
    // Currencies of a collection or a help: gold, cash, energy, heart, town XP.
    enum RewardCurrency : int32_t { kGold = 0, kCash = 1, kEnergy = 2, kHeart = 3, kTownXp = 4 };
    // Applies one collected amount to the player's town and drops it at the object, at once.
    static void PayCurrency(TownObject& own, int32_t objectNo, int32_t currency, int64_t amount);
    bool touchOwnedByUi = false;

    // ---- Field replies (replies14 share) --------------------------------------------------------
    // A sale's reply: on success the object leaves the field and the own town's records.
    void RemoveSoldObject(bool success, int32_t objectNo);
    // An unlocked tile group: only the group itself (not linked) places the reply's "FOBJECT_LIST".
    void ApplyTileGroupUnlock(int32_t groupId, const PropertyTree& data, bool linked);
    // An upgrade's reply: the record takes the new row and its object is placed again.
    void ReplaceUpgradedObject(bool success, const PropertyTree& row);

    // ---- World -----------------------------------------------------------------------------------
    RanchZeus tileMap;
    RanchOnTileObjectManager objects;

    int32_t fieldMode = kFieldNormal;
    std::array<UIPanel*, kFieldSubPanelCount> subPanels{};
    std::array<bool, kFieldSubPanelCount> subPanelShown{};
    int32_t friendListScroll = 0;
    int32_t visitorListScroll = 0;
    int32_t researchListScroll = 0;
    std::map<int32_t, int32_t> enemyListScrolls;
    std::array<int32_t, 2> questRewardPanelX{};
    int32_t hudToolTip = 0;
    UIScrollablePanel* friendListPanel = nullptr;
    UIScrollablePanel* visitorListPanel = nullptr;
    UIScrollablePanel* researchListPanel = nullptr;
    UIScrollablePanel* enemyListPanel = nullptr;
    UIPanel* questScrollPanel = nullptr;
    float minimumZoom = 0.4f;
    float focusZoom = 1.0f;
    int32_t savedCameraX = 1420;
    int32_t savedCameraY = 650;
    float savedZoom = 1.0f;
    std::map<int32_t, uint32_t> dragonSprites;  // dragon number → object id
    uint32_t lairBuildingId = kNoObjectId;
    uint32_t mailboxId = kNoObjectId;
    uint32_t collectionBuildingId = kNoObjectId;
    uint32_t tournamentBuildingId = kNoObjectId;
    uint32_t spreadLabId = kNoObjectId;
    int32_t openQuestId = -1;
    PendingPlacement pending;
    std::map<int32_t, EditMoveRecord> editMoves;  // object number → move not yet sent
    std::vector<int32_t> editStoredObjects;
    bool touchDown = false;
    bool dragging = false;
    uint32_t selectedObjectId = kNoObjectId;
    uint32_t upgradingObjectId = kNoObjectId;
    int32_t selectedDragonNo = -1;
    int32_t growingDragonNo = -1;
    bool pressOnSelected = false;
    bool cameraResetPending = true;
    int64_t entryTimeMs = 0;
    int64_t lastTouchTimeMs = -1;
    int32_t selectedTileGroup = -1;
    std::vector<uint32_t> leafObjects;
    std::vector<NPCSprite*> npcs;                  // owned by the object manager
    std::map<uint32_t, EffectSprite*> effects;     // owned by the object manager
    bool friendListEditMode = false;
    int64_t friendBeingRemoved = -1;
    int64_t collectionPopupReopenMs = 0;
    int32_t collectionPopupState = 0;
    HarvestBatch harvestBatch;
    ArbeitBatch arbeitBatch;
    DragonHeartBatch heartBatch;
    FieldBatchSenders batchSenders;  // empty members use the request builders
    int32_t medalStep = 0;
    int64_t medalStepStartMs = 0;
    int64_t medalStepDurationMs = 0;
    int32_t medalRank = 0;
    int32_t medalReward = 0;
    std::vector<int32_t> questIdsShown;

    // ---- edit14: town edit operations (the touch and button handlers call these) ---------------
    // Mode 2: takes the object up for moving; false when it may not be moved (no record,
    // "/not_move/", its dragon at research, or outside the unlocked tile groups).
    bool PickUpForEdit(uint32_t objectId);
    // The drag puts the edited object at a cell, without a check.
    void DragEditedObjectTo(GridCell cell);
    // The finger lifted after a drag: a place where the object may stand is recorded.
    bool DropEditedObject();
    // A clean tap on empty ground: the object is set down when it may stand where it is.
    bool SetDownEditedObject();
    void RotateEditedObject();
    // Notes the edited object's new place in the move list and in its record.
    void RecordEditMove();
    // "ConfirmButton_EditScene" (mode 2) and "CancelMoveButton_EditScene".
    void ConfirmEditedObject();
    void CancelEditedMove();
    // "ClosePanel_EditScene" / "CancelButton_EditScene": mode 1 cancels the placement; mode 2
    // leaves town edit, or sends the pending edits (the reply leaves).
    void CloseEditMode();
    int32_t SendEditBatch();
    void OnEditBatchResult(bool success, bool leave);
    // The texts of the pending edits as the edit requests carry them.
    std::string EditMoveText() const;
    std::string EditStoreText() const;
    // The collection building's balloon and the stored count of completable collections.
    void UpdateCollectionNewMark();
    // Puts the collection balloon (animated or plain) on the building, replacing the one there.
    void PutUpCollectionBalloon(RanchOnTileObjectInstance& building, bool animated);
    void ShowPlainCollectionMark(RanchOnTileObjectInstance& building, int32_t completable);
    uint32_t editedObjectId = kNoObjectId;

    // ---- friends16: friend and visitor lists, profile pictures ----------------------------------
    // Marks a friend unit carries; NPC units and the other friends carry none.
    enum FriendMark : int32_t { kNoFriendMark = 0, kNewFriendMark = 1, kBestFriendMark = 2 };
    struct FriendListEntry {
        int32_t account = -1;
        FriendMark mark = kNoFriendMark;
    };
    // The order of the friend list: the "VORO" town, the other NPC towns, new friends (newest
    // first), then the rest by visits, level and account; entries may still lack a town.
    std::vector<FriendListEntry> OrderFriendList() const;
    void BuildFriendList(bool shown);
    void RebuildFriendList();
    void SetFriendListEditMode(bool on);
    // The friend list sub-panel's own widgets, the friend panel and the hidden visitor panel.
    void BuildFriendListSubPanel();
    void SwitchFriendListTab(int32_t tab);
    void BuildVisitorList(bool shown);
    void RebuildVisitorList();
    void RefreshRemainArbeitPanel();
    void OnImageLoaded(int64_t account, const std::string& image, int32_t tag) override;
    // Taps and drags of the friend list sub-panel and its HUD button; 0 when not one of them.
    int32_t HandleFriendListMessage(const std::string& name, int32_t event);
    // Drops both list panels and what they remember (another player's lists must not show).
    void ForgetFriendLists();
    // The friend list sub-panel's widget of that name, or null.
    UIElement* FindFriendListWidget(std::string_view name) const;

    // ---- Life cycle helpers (entering, populating, drawing, HUD) ---------------------------------
    static constexpr int32_t kHomeCameraX = 1420;
    static constexpr int32_t kHomeCameraY = 650;
    // HUD tooltips by number, for SwitchToolTip.
    enum ToolTip : int32_t { kNoToolTip = 0, kEnergyToolTip = 1, kEnergyFullToolTip = 2, kEnergyEmptyToolTip = 3 };
    void ShowHudGroups();
    // The "BackButton_FriendField" command: home from a friend's town.
    void ReturnHome();

private:
    // touch14's share.
    void PanOrPinch(int32_t touchId);
    void ScrollAtScreenEdge(int32_t touchId);
    uint32_t ChooseTappedObject(int32_t touchId, UIPoint field, UIPoint hud);
    void CloseWhatTheTapLeaves(uint32_t tapped);
    void TapObject(uint32_t tapped);
    void CollectResearch(DragonData& dragon);
    void CollectMatingReceipt(DragonData& dragon);
    void CollectHarvest(FieldObjectData& record);
    void CollectHelp(FieldObjectData& record);
    void OpenObjectBalloon(const FieldObjectData& record, bool harvestRow);
    void HelpAtFriendObject(FieldObjectData& record);
    void ShowWorkerMenu(const FieldObjectData& record);
    // A widget of "UtilityUI" added as the object's child under its own name, reporting to the scene.
    UIElement* AddObjectMenu(RanchOnTileObjectInstance& object, const char* name);
    void CloseFriendList();

    void PlaceFieldCamera();
    void ResetVisitState();
    void RefreshHudAndBalloons();
    void PlayIntro();
    void PlaceDragonRecord(const TownObject& town, FieldObjectData& record);
    void PlaceAwayPlaceholder(const DragonData& dragon, RanchOnTileObjectInstance* sprite);
    void PlaceBuildingRecord(FieldObjectData& record);
    void StandDragon(const TownObject& town, DragonSprite& sprite);
    void RemoveFinishedEffects();
    void ClearOneLeafObject();
    void DrawEditGrids();
    void DrawSelectedFootprint();
    void DrawTileGroupHighlight();
    static bool IsAwayOrEntered(const TownObject& town, const TownObject& own, const FieldObjectData& record);
    void OpenStartOfFieldScreen();
    void ShowModeGroups();

    bool DefersQuestMoments() const;
    void QueueQuestEvent(const char* kind, int32_t questId);
};

// The town field as the scene manager holds it; null before the scene manager's start-up.
SceneMainField* GetSceneMainField();
