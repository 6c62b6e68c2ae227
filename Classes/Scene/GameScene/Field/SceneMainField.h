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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scene/GameScene/Field/EditMoveRecord.h"
#include "Scene/GameScene/Field/FieldBatches.h"
#include "State/FieldEvent.h"
#include "Scene/GameScene/FieldHud/FieldSubPanel.h"
#include "Scene/GameScene/Field/PendingPlacement.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/RanchZeus.h"
#include "UI/Scene.h"

class DragonData;
class DragonSprite;
class EffectSprite;
class FieldBalloons;
class FieldClickDispatch;
class FieldDragonMenu;
class FieldEffects;
class FieldHud;
class FieldPopupAnswers;
class FieldObjectData;
class TownObject;
class NPCSprite;
class PropertyTree;
class Sprite;

struct QuestMasterRecord;
class TownObject;
struct TutorialAction;
class UIPanel;
class UIScrollablePanel;

// A duration as the research list shows it: the amount in its unit and the unit's text key.
struct ResearchDuration {
    int32_t amount = 0;
    const char* unitKey = "";
};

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
    // player logging in). The stored "new" marks stay in that player's own settings.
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
    FieldBalloons& Balloons() { return *balloons_; }
    // The selected object's and dragon's menus close (many screens and replies close them).
    void CloseObjectMenu();
    void CloseDragonMenu();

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

    // ---- HUD: sub-panels, readouts, tooltips and marks --------------------------------------------
    FieldHud& Hud() { return *hud_; }
    const FieldHud& Hud() const { return *hud_; }
    // The HUD's sub-panels and readouts, which many screens and replies use.
    void ShowSubPanel(int32_t index, bool show, bool animate);
    UIPanel* GetSubPanel(int32_t index) const;
    bool IsSubPanelShown(int32_t index) const;
    void RefreshResourcePanel();

    // ---- The field's mode, selection and deferred events -----------------------------------------
    void ProcessFieldEvents();
    void SetEditMode(int32_t mode);
    void SelectObject(uint32_t objectId);

    // ---- Side panels -----------------------------------------------------------------------------
    void RefreshHelpPanels();
    void LoadFriendProfileImages();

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
    // A finished research's rewards, from its dragon's balloon or the dragon panel's button.
    void CollectResearch(DragonData& dragon);
    void OnFriendObjectTapped(int32_t objectNo);
    void ShowTournamentProgressBalloon();
    // Currencies of a collection or a help: gold, cash, energy, heart, town XP.
    enum RewardCurrency : int32_t { kGold = 0, kCash = 1, kEnergy = 2, kHeart = 3, kTownXp = 4 };
    // Applies one collected amount to the player's town and drops it at the object, at once.
    static void PayCurrency(TownObject& own, int32_t objectNo, int32_t currency, int64_t amount);
    bool touchOwnedByUi = false;

    // ---- Field replies (replies14 share) --------------------------------------------------------
    // A sale's reply: on success the object (and a dragon living in it) leaves the field and the
    // own town; either way the question, the menu and the selection close.
    void RemoveSoldObject(bool success, int32_t objectNo);
    // An unlocked tile group: its own objects are cleared; only the group itself (not clear-only)
    // places the reply's "FOBJECT_LIST", closes its balloon and brings the townsfolk back.
    void ApplyTileGroupUnlock(int32_t groupId, const PropertyTree& data, bool clearOnly);
    // Whether the unlock of the groups may file the reply's "FOBJECT_LIST": each number is named
    // once and is new to the town or held by an object the unlock clears from the groups.
    static bool CanFileTileGroupObjects(const TownObject& own, const std::vector<int32_t>& groups,
                                        const PropertyTree& data);
    // An upgrade's reply: the record takes the new row and its object is placed again, with the
    // upgrade's effect; the selection is forgotten in every case.
    void ReplaceUpgradedObject(bool success, const PropertyTree& row);

    // ---- World -----------------------------------------------------------------------------------
    RanchZeus tileMap;
    RanchOnTileObjectManager objects;

    int32_t fieldMode = kFieldNormal;
    int32_t friendListScroll = 0;
    int32_t visitorListScroll = 0;
    int32_t researchListScroll = 0;
    std::map<int32_t, int32_t> enemyListScrolls;
    std::array<int32_t, 2> questRewardPanelX{};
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
    bool pressOnSelected = false;
    bool cameraResetPending = true;
    int64_t entryTimeMs = 0;
    // The last accepted release, moved on while another scene is over the field; -1 when cleared.
    int64_t lastTouchTimeMs = -1;
    int32_t selectedTileGroup = -1;
    std::vector<uint32_t> leafObjects;
    std::vector<NPCSprite*> npcs;                  // owned by the object manager
    std::map<uint32_t, EffectSprite*> effects;     // owned by the object manager
    bool friendListEditMode = false;
    // The accounts of the friend/remove requests sent, oldest first: each reply acts on the oldest.
    std::deque<int32_t> friendsBeingRemoved;
    HarvestBatch harvestBatch;
    ArbeitBatch arbeitBatch;
    DragonHeartBatch heartBatch;
    FieldBatchSenders batchSenders;  // empty members use the request builders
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
    void ShowPlainCollectionMark(RanchOnTileObjectInstance& building, int32_t completable);
    uint32_t editedObjectId = kNoObjectId;

    // ---- battle16: research list, enemy list and the medal panel -------------------------------
    // Builds the research strip from scratch into sub-panel 15 (the caller shows the sub-panel).
    void BuildResearchList();
    // A research duration in its largest whole unit and the text key of that unit.
    static ResearchDuration SplitResearchTime(int32_t seconds);
    // Builds the enemy strip for the dragon in the player's battle slot into sub-panel 14.
    void BuildEnemyList();
    // The medal picture of a medal count (1 bronze … 3 gold); empty for none.
    static std::string EnemyMedalImage(int32_t medals);
    // The medal panel from "UtilityUI4", off the screen, hidden and untouchable.
    void CreateMedalPanel();
    // A battle won a medal: it plays from the field's next update step.
    void SetMedalReward(int32_t dragonNo, int32_t enemyId);
    enum MedalPanelState : int32_t {
        kMedalIdle = 0,
        kMedalRequested = 1,
        kMedalShowing = 2,
        kMedalRewardShowing = 3,
        kMedalHidden = 4,
    };
    // Enters the state and does its entry work; other values only record the state and time.
    void BuildMedalPanel(int32_t state);
    void UpdateMedalPanel();
    void OnMedalAnimationFinished(Sprite& sprite);
    // Width the reward text takes: 19 per character, 6 less per "1", and 13 for " x ".
    static int32_t MedalRewardTextWidth(int64_t amount);
    // Tint level of the fading reward: 255 for the first third of the time, then down toward 0.
    static uint8_t MedalRewardFade(float elapsedMs, int64_t durationMs);
    UIPanel* medalPanel = nullptr;
    int32_t medalPanelState = kMedalIdle;
    int64_t medalStateStartMs = 0;
    int64_t medalStateDurationMs = 0;
    int32_t medalDragonNo = -1;
    int32_t medalEnemyId = -1;
    bool medalRewardShown = false;

    // The dragon's sprite object id; kNoObjectId when it has none (0 is a real object's id).
    uint32_t GetDragonSpriteId(int32_t dragonNo) const;

    // ---- edit14b: mode switch extras, edit buttons, store and sell ----------------------------
    static constexpr const char* kEditPanelName = "EditModePanel_MainField";
    // The dragon's menu balloon and the locked land's unlock panel, children of what they belong to.
    static constexpr const char* kDragonBalloonName = "DragonBalloon";
    static constexpr const char* kUnlockTilePanelName = "UnlockTilePanel";
    static constexpr const char* kCollectionBalloonName = "CollectionBalloon";
    // The edit buttons of the HUD and of the selected object's panel; true when the name is one.
    bool OnEditModeButton(const std::string& name);
    // "MoveButton_MainField" and its twins, the one way into town edit: at once, or through the
    // reply of the inventory it waits for (which switches the mode itself).
    void EnterTownEdit();
    // A touch release in town edit that no widget took: picks up, or sets down the selection.
    void ReleaseInTownEdit(uint32_t tapped, bool moved);
    // "InvenButton_EditScene": the selected object goes to the inventory when it may.
    void StoreSelectedObject();
    // The three sell buttons: a floor piece is sold at once, anything else is confirmed first.
    void SellSelectedObject();
    // The tutorial's arrows on the widgets of the object's edit panel.
    void PlaceEditPanelArrows(RanchOnTileObjectInstance& object);
    // Set when the last release was taken by a widget hung on an object.
    bool releaseHitChild = false;
    // The HUD and field of each mode; only SetEditMode calls them.
    void EnterNormalMode(int32_t previous);
    void EnterTownEditMode();
    void EnterScreenshotMode();
    // Mode 1: the preview is the selected and edited object and carries the edit panel.
    void HangMoveOnePanel();
    // The edit panel on the object (placing: the plain panel without its sell button).
    UIElement* HangEditPanel(RanchOnTileObjectInstance& object, bool placing);

    // ---- orders14b: placement confirmation and commits, spot keepers, locked lands, unlocks ----
    // "ConfirmButton_EditScene" while placing: the order kind's request; non-zero when queued.
    int32_t ConfirmPendingPlacement();
    // The replies that placed a dragon bind its record to the preview and end the order.
    void CommitPlacedDragon(FieldObjectData* record, bool success, int32_t townXp);
    // The replies that bought or placed an object bind it; objects that may be placed again are
    // offered once more next to the one just placed.
    void CommitPurchasedObject(int32_t recordNo, int32_t dragonNo);
    // Spot keepers: a dragon away at a tournament or a research keeps its home spot taken.
    void AddTournamentDragon(int32_t dragonNo);
    void RemoveTournamentDragon(int32_t dragonNo);
    void ReturnDragonToSpot(int32_t dragonNo);
    // Whether the own town's tournament holds the dragon (never while a friend's town is shown).
    bool IsDragonInTournament(int32_t dragonNo) const;
    // Frees the dragon's cells and stands a keeper of the class on its home record's spot.
    void KeepDragonSpot(const DragonData& dragon, RanchOnTileObjectInstance* sprite, int32_t keeperClass);
    // A tap on a locked land: its unlock balloon at the finger, or the townsperson's talk; false
    // when the tap goes on to the object under it.
    bool TapLockedTileGroup(UIPoint field, UIPoint hud, uint32_t tapped);
    // The locked tile group of the own town under the field point, which a tap there answers
    // unless an object of the open town is drawn there; -1 for open land, no group, or a friend's town.
    int32_t LockedTileGroupAt(UIPoint field) const;
    // The same for the grid cell.
    int32_t LockedTileGroupOfCell(GridCell cell) const;
    // Whether a tap at the field point goes to the tapped object before the land there: the object
    // stands on open land and is drawn at the point (its picture, or its balloon took the touch).
    bool TapsObjectBeforeLand(uint32_t tapped, UIPoint field) const;
    // Requests of the building and dragon menus. Each sends nothing while the same request is
    // unanswered, and the cash unlocks send nothing once the timer has ended. The harvest and
    // transfer unlocks are of the own building whose number their question names (the tap on the
    // balloon's button may already have closed the menu and its choice), the research unlock of the
    // selected dragon; SendLabUnlock ends the cool-down of the laboratory given.
    int32_t RequestUpgradeOfSelected();
    int32_t SendHarvestUnlock(int32_t objectNo);
    int32_t SendTransferUnlock(int32_t objectNo);
    int32_t SendLabUnlock(const FieldObjectData& lab);
    int32_t SendResearchUnlock();
    // Starts the research of the selected dragon at the building; the dragon leaves for the trail
    // only when the request was queued. Non-zero when queued.
    int32_t StartResearch(int32_t buildingNo, int32_t researchId);
    // What the player's town holds of a currency (gold, cash, current energy, hearts); -1 for
    // another currency or no town.
    static int64_t OwnAmountOf(int32_t currency);
    // The two-button popup sending the player to the currency's shop; the texts of gold start at
    // firstTextIndex, each further currency two indices on.
    static void ShowCurrencyShortPopup(int32_t currency, int32_t firstTextIndex);
    FieldObjectData* SelectedRecord() const;
    // Drops the order and its preview and goes back to the normal mode.
    void EndPlacement();
    // The order's preview stands for the record from now on; null without a preview.
    RanchOnTileObjectInstance* BindPreview(FieldObjectData& record, int32_t dragonNo);
    // The next preview of the same order next to the cell just placed; a floor continues its line.
    void ContinuePlacement(const RanchOnTileObjectInstance& placed);
    // Takes the keeper off a returning dragon's spot and stands the dragon there again; the
    // dragon's object, or null when there was nothing to undo.
    RanchOnTileObjectInstance* BringDragonHome(int32_t dragonNo, bool keeperAtOnce);

    // ---- The deferred event runner -------------------------------------------------------------
    // The queue keeps at most this many events; a producer past it is refused (logged), so a
    // reply stream while the player visits cannot grow it without end.
    static constexpr size_t kMaxFieldEvents = 200;
    bool IsFriendFieldMode() const;
    // The feed button of the dragon bar for a dragon of that level (heart price, motion, tint).
    void RefreshFeedButton(int32_t dragonLevel);
    // Plays one event of the queue (the runner's step 4); false for a kind the field does not know.
    bool PlayFieldEvent(const FieldEvent& event);

    // ---- Widget events: the click dispatch and its button groups --------------------------------
    FieldClickDispatch& Clicks() { return *clicks_; }
    // The answers to the field's questions, which OnPopupResult hands on.
    FieldPopupAnswers& PopupAnswers() { return *popupAnswers_; }

    // ---- Dragon menu and field effects -----------------------------------------------------------
    FieldDragonMenu& DragonMenu() { return *dragonMenu_; }
    FieldEffects& Effects() { return *effects_; }

    // ---- quests16: quest strip, quest information and help panels -------------------------------
    // The quest strip of the own town, rebuilt whole from the open quests and their marks; the
    // strip panel is made by the first build and kept. Nothing while a friend's town is on show.
    void BuildQuestScrollPanel();
    // The event picture of a strip unit: only event quests show it, lit when the flag is set.
    void SetQuestEventImage(UIElement* unit, int32_t questId, bool lit);
    // Fills the quest information group for the selected quest (openQuestId) and greys the strip
    // units of the other quests.
    void BuildQuestList();
    // Keeps the quest as the selected one and shows its information group (after its start
    // dialogue).
    void OpenQuestInfo(int32_t questId);
    // After the tutorial's first quest talk: the camera eases to the first dragon's lair and the
    // rename of the first dragon opens.
    void OpenDragonNewNameAfterTalk();
    // The elements of the "QuestList" group that only the quest list scene shows; the
    // information group drops them.
    static void DropQuestListPageWidgets(UIPanel& group);
    // The strip's order: quests marked "c", then "n", then the rest; within each group by
    // "quest_order", equal orders by descending quest id. Quests without a master row are left out.
    static std::vector<int32_t> QuestStripOrder();
    // A condition's count "done/required"; a text of 8 characters or more is split, the done count
    // on the upper line and "/required" on the lower.
    struct QuestCountLines {
        std::string upper;
        std::string lower;
    };
    static QuestCountLines SplitQuestCount(int32_t done, int32_t required);
    // The cash price of finishing a quest: the full price times the share of conditions unmet.
    static int32_t QuestCashPrice(int32_t fullPrice, int32_t total, int32_t met);
    // A picture's size fitted into a square of that side, keeping its proportions.
    static UISize FitPictureSize(UISize size, int32_t side);
    UIPanel* QuestInfoGroup();
    void MarkSelectedQuestUnit();
    void PlaceQuestRewards(UIPanel& group, const QuestMasterRecord& quest);
    void ShowQuestButtons(UIPanel& group, const QuestMasterRecord& quest, int32_t total, int32_t met);
    // How many helps the player can still give in the town on show: the smaller of the two
    // counts, none when the player has none left.
    static int32_t UsableHelps(int32_t playerPoints, int32_t hostCount);
    void ShowHelpTokens(int32_t usable);
    // The host's unit in the friend list: a help mark while helps can be given there.
    void ShowHostHelpMark(const TownObject& own, const TownObject& host);

    // ---- friends16: friend and visitor lists, profile pictures ----------------------------------
    // Marks a friend unit carries; NPC units and the other friends carry none.
    enum FriendMark : int32_t { kNoFriendMark = 0, kNewFriendMark = 1, kBestFriendMark = 2 };
    // The friend list sub-panel's two tabs.
    enum FriendListTab : int32_t { kFriendsTab = 0, kVisitorsTab = 1 };
    struct FriendListEntry {
        int32_t account = -1;
        FriendMark mark = kNoFriendMark;
    };
    // The order of the friend list: the "VORO" town, the other NPC towns, new friends (newest
    // first), then the rest by visits, level and account; entries may still lack a town.
    std::vector<FriendListEntry> OrderFriendList() const;
    void BuildFriendList(bool shown);
    // Drops the friend list panel and builds it again, shown as the old one was (after a change
    // of friends, or of the helps the player has left).
    void CloseFriendPopup();
    void SetFriendListEditMode(bool on);
    void SwitchFriendListTab(int32_t tab);
    void BuildVisitorList(bool shown);
    void RebuildVisitorList();
    void RefreshRemainArbeitPanel();
    void OnImageLoaded(int64_t account, const std::string& image, int32_t tag) override;
    // Drops both list panels and what they remember (another player's lists must not show).
    void ForgetFriendLists();
    // The friend list sub-panel's widget of that name, or null.
    UIElement* FindFriendListWidget(std::string_view name) const;

    // ---- Life cycle helpers (entering, populating, drawing, HUD) ---------------------------------
    static constexpr int32_t kHomeCameraX = 1420;
    static constexpr int32_t kHomeCameraY = 650;
    // HUD tooltips by number, for SwitchToolTip.
    enum ToolTip : int32_t {
        kNoToolTip = 0,
        kLevelToolTip = 1,
        kGoldToolTip = 2,
        kEnergyToolTip = 3,
        kFoodToolTip = 4,
        kArbeitToolTip = 5,
    };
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
    void CollectMatingReceipt(DragonData& dragon);
    void CollectHarvest(FieldObjectData& record);
    void CollectHelp(FieldObjectData& record);
    void OpenObjectBalloon(const FieldObjectData& record, bool harvestRow);
    void OnLaboratoryTapped(const FieldObjectData& record, const TownObject* own);
    void HelpAtFriendObject(FieldObjectData& record);
    void ShowWorkerMenu(const FieldObjectData& record);
    void CloseFriendList();

    void PlaceFieldCamera();
    void ResetVisitState();
    void RefreshHudAndBalloons();
    void PlayIntro();
    void PlaceDragonRecord(const TownObject& town, FieldObjectData& record);
    void PlaceAwayPlaceholder(const DragonData& dragon, RanchOnTileObjectInstance* sprite);
    // The record's object at its cell, bound to it; strict refuses cells already taken. Null when
    // the object could not be made or placed.
    RanchOnTileObjectInstance* PlaceBuildingRecord(FieldObjectData& record, bool strict = false);
    // A land's own records and their objects go as the land opens (rocks and bushes one a frame).
    void ClearTileGroupObjects(TownObject& own, int32_t groupId);
    void StandDragon(const TownObject& town, DragonSprite& sprite);
    // False when the dragon stands on no research trail point of the town on show.
    bool StandOnTrail(DragonSprite& sprite);
    void RemoveFinishedEffects();
    void ClearOneLeafObject();
    void DrawEditGrids();
    void DrawSelectedFootprint();
    void DrawTileGroupHighlight();
    static bool IsAwayOrEntered(const TownObject& town, const TownObject& own, const FieldObjectData& record);
    bool OpenStartOfFieldScreen();

    // The reward effects of the event runner.
    void ShowRewardEffect(int32_t kind, int32_t id, int32_t amount, int32_t objectNo);
    void PlayLevelUp(int32_t level);
    void PlayDragonLevelUp(int32_t objectNo);

    bool DefersQuestMoments() const;
    void QueueQuestEvent(const char* kind, int32_t questId);

    // battle16's share.
    // False when the dragon has no medal against the enemy (nothing to show).
    bool ShowMedal();
    bool ShowMedalReward(int32_t medals);
    void HideMedalPanel();
    void SetMedalRewardVisible(bool visible);

    std::unique_ptr<FieldHud> hud_;
    std::unique_ptr<FieldBalloons> balloons_;
    std::unique_ptr<FieldClickDispatch> clicks_;
    std::unique_ptr<FieldPopupAnswers> popupAnswers_;
    std::unique_ptr<FieldDragonMenu> dragonMenu_;
    std::unique_ptr<FieldEffects> effects_;
};

// The town field as the scene manager holds it; null before the scene manager's start-up.
SceneMainField* GetSceneMainField();
