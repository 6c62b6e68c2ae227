#pragma once
// The town field: the player's own town, or a friend's town while the game state's visiting flag
// is set. One instance lives for the whole run, even before the scene manager exists, and the scene
// manager shows it under the name "MainField". The player state reaches its parts (the deferred
// event queue, start-of-field flags, quest moments and new-item marks) through the screen calls the
// field hands it (FieldTownScreenCalls) and the field's account hooks, never by name.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scene/GameScene/Field/FieldArrows.h"
#include "Scene/GameScene/Field/FieldCountdowns.h"
#include "Scene/GameScene/Field/FieldDragonSprites.h"
#include "Scene/GameScene/Field/FieldEventRunner.h"
#include "Scene/GameScene/Field/FieldMenus.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldWidgetNames.h"
#include "Scene/GameScene/Field/FieldWorldHost.h"
#include "Scene/GameScene/Field/FieldWorldParts.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/RanchZeus.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"
#include "Scene/GameScene/FieldCore/FieldLandmarks.h"
#include "Scene/GameScene/FieldCore/FieldMarks.h"
#include "Scene/GameScene/FieldCore/FieldSceneCalls.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/FieldSceneSteps.h"
#include "Scene/GameScene/FieldCore/FieldSceneStepsHandle.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"
#include "Scene/GameScene/FieldCore/StartOfFieldFlags.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldHud/FieldHudHost.h"
#include "Scene/GameScene/FieldPanels/MedalPanel.h"
#include "UI/Scene.h"

class DragonData;
class TownEditMode;
class FieldTouchInput;
class FieldTapDispatch;
class LockedLandTaps;
class FieldMenuRequests;
class DragonSprite;
class EffectSprite;
class FieldBalloons;
class FieldClickDispatch;
class FieldDragonMenu;
class FieldEffects;
class FieldFriendList;
class FieldQuestInfo;
class FieldQuestStrip;
class FieldProfileImages;
class FieldSidePanels;
class FieldVisitorList;
class FieldPopupAnswers;
class EnemyListPanel;
class QuestMoments;
class ResearchListPanel;
class FieldObjectData;
class TownObject;
class NPCSprite;
class PropertyTree;
class UIPanel;

class SceneMainField : public Scene,
                       public FieldSceneCalls,
                       public FieldSceneSteps,
                       public FieldHudHost,
                       public FieldMenus,
                       public FieldReadouts,
                       public TownOnShow,
                       public FieldWorldHost {
public:
    static constexpr const char* kSceneName = kMainFieldSceneName;

    // The one instance. Before the scene manager takes it over (RegisterMainFieldScene), it is
    // held here, so nothing queued before start-up is lost.
    static SceneMainField& Get();
    // Files the scene's factory with the scene manager; the factory hands over the instance.
    static void Register();

    SceneMainField();
    ~SceneMainField() override;

    // ---- What the player state leaves for the field ---------------------------------------------
    // Each part is handed to the parts that use it; the account hooks reach them here.
    FieldEventQueue& EventQueue() { return own_.eventQueue; }
    const FieldEventQueue& EventQueue() const { return own_.eventQueue; }
    FieldEventRunner& EventRunner() { return *parts_.eventRunner; }
    StartOfFieldFlags& StartFlags() { return own_.startFlags; }
    const StartOfFieldFlags& StartFlags() const { return own_.startFlags; }
    QuestMoments& Quests() { return *parts_.quests; }
    FieldMarks& Marks() override { return own_.marks; }
    // The research and enemy lists the dragon menu opens before a research or a battle.
    ResearchListPanel& ResearchList() override { return *parts_.researchList; }
    EnemyListPanel& EnemyList() override { return *parts_.enemyList; }
    // The readouts and countdowns kept current each update step.
    FieldCountdowns& Countdowns() { return *parts_.countdowns; }
    // The medal a battle won, played over the field.
    MedalPanel& Medal() override { return own_.medal; }
    // Forgets the player's queued events and start-of-field marks (logout, withdrawal, another
    // player logging in). The stored "new" marks stay in that player's own settings.
    void ForgetAccount();

    // Back to the state at start-up (tests, and leaving an account): the player-state share and
    // the camera and list memory that survive visits.
    void Reset();

    // ---- The town as other features and its own objects see it ------------------------------------
    // Whether the scene manager holds this field (the objects standing on it ask; a feature asks
    // its links, which answer without making the field).
    bool IsHeld() const override;
    bool IsShown() const override { return Scene::IsShown(); }
    uint32_t SpreadLabId() const override { return own_.landmarks.spreadLabId; }
    void SetSpreadLabId(uint32_t objectId) override { own_.landmarks.spreadLabId = objectId; }
    // Moves the rewards onto this field, whether or not the scene manager holds it.
    void MoveRewardsToField() override;
    void EnterTownEdit() override;

    // ---- Owned parts -----------------------------------------------------------------------------
    // The book of quick taps (harvests, helps, feeds) and their batched requests.
    FieldBatchBook& Batches() { return own_.batches; }
    const FieldBatchBook& Batches() const { return own_.batches; }
    // The order waiting to be placed: its preview, its request and the reply's binding.
    FieldPlacement& Placement() { return *parts_.placement; }
    const FieldPlacement& Placement() const { return *parts_.placement; }
    // Town edit: the object in hand, the edits not yet sent and the edit panel.
    TownEditMode& TownEdit() { return *parts_.townEdit; }
    const TownEditMode& TownEdit() const { return *parts_.townEdit; }
    // The touches: panning, pinching, dragging in the edit modes, and the choice of the tapped object.
    FieldTouchInput& TouchInput() { return *parts_.touch; }
    const FieldTouchInput& TouchInput() const { return *parts_.touch; }
    // What a tap on an object of the field does.
    FieldTapDispatch& Taps() { return *parts_.taps; }
    const FieldTapDispatch& Taps() const { return *parts_.taps; }
    // What a tap on a locked land of the own town does.
    LockedLandTaps& LockedLand() { return *parts_.lockedLand; }
    const LockedLandTaps& LockedLand() const { return *parts_.lockedLand; }
    // The requests of the building and dragon menus (upgrades, cash unlocks, research starts).
    FieldMenuRequests& MenuRequests() { return *parts_.menuRequests; }
    const FieldMenuRequests& MenuRequests() const { return *parts_.menuRequests; }

    // ---- Scene hooks -----------------------------------------------------------------------------
    void OnInit() override;     // entering
    void OnRelease() override;  // releasing the world
    void OnShow() override;
    void OnHide() override;                // flushing the batches, unloading
    void OnDraw(UIPoint offset) override;  // drawing the field
    void OnUpdate() override;              // the 16 ms step
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnSuspend() override;
    void OnResume() override;
    void OnPopupResult(const std::string& command) override;
    bool OnAnimationEnd(Drawable* animated) override;

    // ---- Populating ------------------------------------------------------------------------------
    void PlaceFieldObjects();
    void PlaceDragonSprites() override;
    void SpawnNPCs() override;
    void RemoveNPCs() override;
    // A dragon of the town gained a level: every walker of the field says a line about it.
    void NpcsRemarkOnLevelUp(int32_t dragonNo) override;
    void AddEffectSprite(std::string_view spriteSet, std::string_view motion, int32_t x, int32_t y, bool loop,
                         bool flip, float scale) override;

    // ---- Balloons and menus ----------------------------------------------------------------------
    FieldBalloons& Balloons() { return *parts_.balloons; }
    // The selected object's and dragon's menus close (many screens and replies close them); a
    // placement under way ends as its cancel ends it.
    void RefreshObjectBalloons() override;
    void CloseMenusAfterReply() override;
    void CloseMenusOfChangedObject(int32_t recordNo) override;
    void CloseObjectMenus() override;
    // The field's widget of that exact name, searched through all its children; null when missing
    // (the same for the HUD's parts and for other features).
    UIElement* FindWidget(std::string_view name) const override;

    // ---- Update steps ----------------------------------------------------------------------------
    bool IsIdleForScreenshot() const;
    // The tutorial's arrows on the field's dragons and objects.
    FieldArrows& Arrows() { return *parts_.arrows; }

    // ---- HUD: sub-panels, readouts, tooltips and marks --------------------------------------------
    FieldHud& Hud() { return own_.hud; }
    const FieldHud& Hud() const { return own_.hud; }
    // The HUD's readouts with the mailbox's balloon, which many screens and replies refresh; the
    // HUD's other readouts and its sub-panels are the HUD's own.
    void RefreshResourcePanel() override;

    // ---- The field's mode and selection -----------------------------------------------------------
    void SetEditMode(int32_t mode) override;
    void SelectObject(uint32_t objectId) override;

    // ---- Side panels -----------------------------------------------------------------------------
    // The quest and help panels as the quest and help state changes.
    FieldSidePanels& SidePanels() { return *parts_.sidePanels; }
    // Which profile pictures the field asks for and where they go.
    FieldProfileImages& ProfileImages() { return *parts_.profileImages; }

    // ---- Touches -----------------------------------------------------------------------------------
    // The scene manager's touch hooks, handed to the touch input.
    void OnTouchPress(int32_t touchId, UIPoint screen, int32_t travel) override;
    void OnTouchMove(int32_t touchId, UIPoint screen, int32_t travel) override;
    void OnTouchRelease(int32_t touchId, UIPoint screen, int32_t travel) override;
    void OnWheel(UIPoint screen, float notches) override;
    // The field's widgets offered a touch first (the touch input asks); bit 0 set when one took it.
    int32_t OfferTouchToWidgets(int32_t touchId, UIPoint hud, int32_t phase, int32_t travel) override;

    // ---- Field replies ------------------------------------------------------------------------------
    // A sale's reply: on success the object (and a dragon living in it) leaves the field and the
    // own town; either way the question, the menu and the selection close.
    void RemoveSoldObject(bool success, int32_t objectNo) override;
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
    // The objects standing on the field, and who stands for what among them.
    RanchOnTileObjectManager& Objects() override { return own_.objects; }
    const RanchOnTileObjectManager& Objects() const { return own_.objects; }
    FieldDragonSprites& DragonSprites() { return own_.dragonSprites; }
    const FieldDragonSprites& DragonSprites() const { return own_.dragonSprites; }
    // The walkers and the effects playing; owned by the object manager.
    std::vector<NPCSprite*>& Npcs() { return npcs_; }
    const std::vector<NPCSprite*>& Npcs() const { return npcs_; }
    std::map<uint32_t, EffectSprite*>& EffectSprites() { return effectSprites_; }
    const std::map<uint32_t, EffectSprite*>& EffectSprites() const { return effectSprites_; }
    // The town's one-of-a-kind buildings on show.
    FieldLandmarks& Landmarks() { return own_.landmarks; }
    const FieldLandmarks& Landmarks() const { return own_.landmarks; }
    // The picked object, dragon and land, and the field's mode.
    FieldSelection& Selection() { return own_.selection; }
    const FieldSelection& Selection() const override { return own_.selection; }

    // The camera's zoom floor, set on entering for the screen's scale.
    float MinimumZoom() const override { return minimumZoom_; }
    // The next entering puts the camera back at home instead of where the field was left.
    void ResetCameraOnEntry() override { cameraResetPending_ = true; }
    bool IsCameraResetPending() const { return cameraResetPending_; }
    // When the field was last entered; touches right after it are ignored.
    int64_t EntryTimeMs() const override { return entryTimeMs_; }
    // The bushes and rocks of opened lands still to clear, one a frame.
    const std::vector<uint32_t>& LeafObjects() const { return leafObjects_; }

    // ---- Collection marks ------------------------------------------------------------------------
    // The collection building's balloon and the stored count of completable collections.
    void UpdateCollectionNewMark() override;

    // ---- Names of widgets hung on objects -------------------------------------------------------
    static constexpr const char* kEditPanelName = field_widgets::kEditPanelName;
    // The dragon's menu balloon and the locked land's unlock panel, children of what they belong to.
    static constexpr const char* kDragonBalloonName = field_widgets::kDragonBalloonName;
    static constexpr const char* kUnlockTilePanelName = field_widgets::kUnlockTilePanelName;
    static constexpr const char* kCollectionBalloonName = field_widgets::kCollectionBalloonName;
    // The HUD and field of the normal and the screenshot mode; only SetEditMode calls them.
    void EnterNormalMode(int32_t previous);
    void EnterScreenshotMode();

    // ---- Spot keepers: a dragon away at a tournament or a research keeps its home spot taken ------
    void AddTournamentDragon(int32_t dragonNo) override;
    void RemoveTournamentDragon(int32_t dragonNo) override;
    void ReturnDragonToSpot(int32_t dragonNo) override;
    // Whether the own town's tournament holds the dragon (never while a friend's town is shown).
    bool IsDragonInTournament(int32_t dragonNo) const override;
    const FieldSubPanelSlots* MenuHud() const override;
    // Frees the cells of the dragon's object and stands a keeper of the class on its home record's spot.
    void KeepDragonSpot(const DragonData& dragon, int32_t keeperClass) override;
    // Takes the keeper off a returning dragon's spot and stands the dragon there again; the
    // dragon's object, or null when there was nothing to undo.
    RanchOnTileObjectInstance* BringDragonHome(int32_t dragonNo, bool keeperAtOnce);

    // ---- The town on show and the dragon bar -------------------------------------------------------
    bool IsFriendFieldMode() const override;
    // The feed button of the dragon bar for a dragon of that level (heart price, motion, tint).
    void RefreshFeedButton(int32_t dragonLevel) override;

    // ---- Widget events: the click dispatch and its button groups --------------------------------
    FieldClickDispatch& Clicks() { return *parts_.clicks; }
    // The answers to the field's questions, which OnPopupResult hands on.
    FieldPopupAnswers& PopupAnswers() { return *parts_.popupAnswers; }

    // ---- Dragon menu and field effects -----------------------------------------------------------
    FieldDragonMenu& DragonMenu() { return *parts_.dragonMenu; }
    FieldEffects& Effects() { return *parts_.effects; }

    // ---- Quest strip, quest information and help panels -----------------------------------------
    // The quest strip of the own town.
    FieldQuestStrip& QuestStrip() override { return *parts_.questStrip; }
    const FieldQuestStrip& QuestStrip() const { return *parts_.questStrip; }
    // The quest information group and the selected quest.
    FieldQuestInfo& QuestInfo() override { return *parts_.questInfo; }
    const FieldQuestInfo& QuestInfo() const { return *parts_.questInfo; }

    // ---- Friend and visitor lists, profile pictures ---------------------------------------------
    // The friend list sub-panel: its friend tab, edit mode, removals and tabs.
    FieldFriendList& FriendList() override { return *parts_.friendList; }
    const FieldFriendList& FriendList() const { return *parts_.friendList; }
    // The visitor tab of the friend list sub-panel.
    FieldVisitorList& VisitorList() override { return *parts_.visitorList; }
    const FieldVisitorList& VisitorList() const { return *parts_.visitorList; }
    void OnImageLoaded(int64_t account, const std::string& image, int32_t tag) override;

    // ---- Life cycle helpers (entering, populating, drawing, HUD) ---------------------------------
    static constexpr int32_t kHomeCameraX = 1420;
    static constexpr int32_t kHomeCameraY = 650;
    void ShowHudGroups();
    // The HUD's groups are children of the scene itself.
    UIPanel& HudParent() override { return *this; }
    void UpdateEnergyReadout() override { parts_.countdowns->UpdateEnergyReadout(); }
    // The "BackButton_FriendField" command: home from a friend's town.
    void ReturnHome() override;
    bool IsOwnTownOnShow() const override;

    // ---- The field's objects, as the HUD's requests and answers see them -------------------------
    FieldObjectData* ObjectRecord(uint32_t objectId) const override;
    std::optional<UIPoint> DragonImagePosition(int32_t dragonNo) const override;
    void RemoveObjectChild(int32_t objectNo, std::string_view child) override;

private:
    void PlaceFieldCamera();
    void ResetVisitState();
    void RefreshHudAndBalloons();
    void PlayIntro();
    void PlaceDragonRecord(const TownObject& town, FieldObjectData& record);
    void PlaceAwayPlaceholder(const DragonData& dragon, RanchOnTileObjectInstance* sprite);
    // KeepDragonSpot for the dragon's object given (null: none stands), which may not be bound to it yet.
    void KeepSpotOfSprite(const DragonData& dragon, RanchOnTileObjectInstance* sprite, int32_t keeperClass);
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

    std::vector<NPCSprite*> npcs_;
    std::map<uint32_t, EffectSprite*> effectSprites_;
    bool cameraResetPending_ = true;

    RanchZeus tileMap_;
    float minimumZoom_ = 0.4f;
    // The camera kept while the field is away, for the next entering.
    int32_t savedCameraX_ = kHomeCameraX;
    int32_t savedCameraY_ = kHomeCameraY;
    float savedZoom_ = 1.0f;
    int64_t entryTimeMs_ = 0;
    std::vector<uint32_t> leafObjects_;

    // The scene's own parts, each declared once here with what it is made from, and handed whole to
    // every stage: a part added here is made before every stage and reaches every stage's Make with
    // no other line. The constructor's list makes own_ before parts_, so declaring it below the stages
    // fails the source check's member-order error; a part declared outside it reaches no stage.
    class Own {
    public:
        explicit Own(SceneMainField& field) : field_(field) {}

    private:
        // The parts below are made from the scene; no stage reaches it through them.
        SceneMainField& field_;

    public:
        // The scene's calls over its own members alone, and the panel its parts hang widgets on.
        FieldSceneCalls& scene = field_;
        Scene& panel = field_;
        // The scene's calls that act through the stages' parts, bound once the last stage is made.
        FieldSceneStepsHandle steps;
        // The HUD needs only the scene itself, and the objects' menus and many parts find their
        // place by it, so it comes first.
        FieldHud hud{field_, field_};
        RanchOnTileObjectManager objects{&field_};
        FieldDragonSprites dragonSprites;
        FieldLandmarks landmarks;
        FieldSelection selection;
        FieldEventQueue eventQueue;
        StartOfFieldFlags startFlags;
        // The order waiting to be placed: the placement places it, and closing the balloons drops it.
        PendingPlacement placementOrder;
        FieldMarks marks{field_};
        MedalPanel medal{field_};
        FieldBatchBook batches;

        // What the tap, touch and balloon parts and the button groups all act on.
        FieldWorldParts World();
    };
    Own own_;

    // Each part handed other members is made in a stage. A stage's Make is handed the scene's own
    // parts (own) and the stages before it as one whole (b), where it names an earlier part as b.part
    // whatever stage made it; it builds the stage's parts in one designated initialiser, where no
    // part can name another of its own stage. Each stage is handed a whole of its own type, which
    // holds no part of a later stage, and cannot name a later stage's whole, declared below it: so
    // a stage naming a later part fails to compile, and a part moving to a later stage changes only
    // its own line. A stage's parts are held by unique_ptr, so each stays where it was made when
    // the stage its Make returns moves into the whole.
    //
    // The whole of the stages made so far: Before is made first, then Stage, handed Before; they
    // are unmade in the reverse order.
    template <class Before, class Stage>
    struct Built : Before, Stage {
        explicit Built(Own& own) : Before(own), Stage(Stage::Make(own, static_cast<Before&>(*this))) {}
    };
    // The first stage is handed the scene's own members alone.
    template <class Stage>
    struct Built<void, Stage> : Stage {
        explicit Built(Own& own) : Stage(Stage::Make(own)) {}
    };
    struct Stage1 {
        // Made from the scene's own members alone.
        std::unique_ptr<FieldCountdowns> countdowns;
        std::unique_ptr<FieldArrows> arrows;
        std::unique_ptr<FieldBalloons> balloons;
        std::unique_ptr<LockedLandTaps> lockedLand;
        // The side lists are placed in the HUD's slots.
        std::unique_ptr<ResearchListPanel> researchList;
        std::unique_ptr<EnemyListPanel> enemyList;
        std::unique_ptr<FieldVisitorList> visitorList;
        std::unique_ptr<FieldQuestStrip> questStrip;
        std::unique_ptr<FieldEffects> effects;
        static Stage1 Make(Own& own);
    };
    using Built1 = Built<void, Stage1>;
    struct Stage2 {
        std::unique_ptr<FieldFriendList> friendList;
        std::unique_ptr<FieldQuestInfo> questInfo;
        std::unique_ptr<FieldMenuRequests> menuRequests;
        std::unique_ptr<FieldDragonMenu> dragonMenu;
        static Stage2 Make(Own& own, Built1& b);
    };
    using Built2 = Built<Built1, Stage2>;
    struct Stage3 {
        std::unique_ptr<FieldSidePanels> sidePanels;
        std::unique_ptr<FieldProfileImages> profileImages;
        static Stage3 Make(Own& own, Built2& b);
    };
    using Built3 = Built<Built2, Stage3>;
    struct Stage4 {
        // The quest moments play onto the quest strip and the help panels; the placement closes the
        // balloons and the help panels.
        std::unique_ptr<QuestMoments> quests;
        std::unique_ptr<FieldPlacement> placement;
        std::unique_ptr<FieldPopupAnswers> popupAnswers;
        static Stage4 Make(Own& own, Built3& b);
    };
    using Built4 = Built<Built3, Stage4>;
    struct Stage5 {
        // The event runner plays the quest moments; the town edit confirms and ends the placement.
        std::unique_ptr<FieldEventRunner> eventRunner;
        std::unique_ptr<TownEditMode> townEdit;
        static Stage5 Make(Own& own, Built4& b);
    };
    using Built5 = Built<Built4, Stage5>;
    struct Stage6 {
        // A tap acts through the balloons, the dragon menu, the effects and the side panels.
        std::unique_ptr<FieldTapDispatch> taps;
        static Stage6 Make(Own& own, Built5& b);
    };
    using Built6 = Built<Built5, Stage6>;
    struct Stage7 {
        // The touches end in a tap; the button groups are handed most of the parts above.
        std::unique_ptr<FieldTouchInput> touch;
        std::unique_ptr<FieldClickDispatch> clicks;
        static Stage7 Make(Own& own, Built6& b);
    };
    // Every part of every stage.
    Built<Built6, Stage7> parts_;
};

// The town field as the scene manager holds it; null before the scene manager's start-up.
SceneMainField* GetSceneMainField();
