#pragma once
// The adventure's island scene ("AdventureMain"): one run of one dragon over a row of turn panels.
// Panel 0 is the start island; panel p > 0 shows board group p - 1 on three small islands. The
// step machine hops the dragon from panel to panel, opens the boxes on landing, lets the player go
// on, go home, pay an antidote on poison or ask for a retry on the last panel, and reports the run
// with adventure/finish. Nothing in the game opens it yet; its set-up asserts in debug builds.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "Scene/GameScene/Adventure/AdventureBoardEntry.h"
#include "UI/Scene.h"
#include "UI/UIGeometry.h"

class DragonData;
class Sprite;
class UIElement;
class UIPanel;
class UISpriteBox;

enum AdventureStep : int32_t {
    kAdventureOpening = 0,
    kAdventureChoice = 1,
    kAdventureCollectAndHop = 2,
    kAdventureJumpOff = 3,
    kAdventureScroll = 4,
    kAdventureLanding = 5,
    kAdventurePoisoned = 6,
    kAdventureCollectAndLeave = 7,
    kAdventureJumpHome = 8,
};

class SceneAdventureMain : public Scene {
public:
    static constexpr const char* kName = "AdventureMain";
    static constexpr int32_t kOpeningFrames = 25;
    static constexpr int32_t kFlightFrames = 15;
    static constexpr int32_t kScrollFrames = 25;
    static constexpr int32_t kMinimapCursorTick = 73;
    static constexpr const char* kDotPassing = "2_adventure\\z_01.png";
    static constexpr const char* kDotPassed = "2_adventure\\top_01.png";
    static constexpr const char* kDotReached = "2_adventure\\top_03.png";

    static SceneAdventureMain& Get();
    static void Register();

    SceneAdventureMain();
    ~SceneAdventureMain() override;

    void OnInit() override;
    void OnUpdate() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    bool OnAnimationEnd(Drawable* animated) override;

    // Runs the step's entry work, then enters it unless the entry work entered another step.
    void SetStep(int32_t next);

    // The board entry at the index; an empty, unpoisoned entry where there is none.
    AdventureBoardEntry BoardEntry(int32_t index) const;
    bool GroupPoisoned(int32_t group) const;

    // Display operations.
    UIPanel* GetTurnPanel(int32_t panel) const;
    void ShowIslandItem(int32_t slot, int32_t index, bool shown);
    static int32_t GetItemIconPart(const std::string& kind, int32_t value);
    static void SetTreasureBoxIcon(UIElement* box, int32_t part);
    void PlayDragonMotion(const char* motion, int32_t panel);
    static void PlayWidgetMotion(UIElement* box, const char* motion);
    static void PlaySpriteMotion(Sprite& sprite, const char* motion);
    static void SetWidgetImage(UIElement* widget, const std::string& image);
    void ResetInfoBanner();
    void PopInfoBanner(float factor);
    void UpdateMinimap();

    int32_t mapId = 0;
    int32_t lastPanel = 0;
    const DragonData* adventureDragon = nullptr;
    bool retryRequested = false;
    std::map<int32_t, AdventureBoardEntry> board;
    std::array<UIPoint, 3> itemStartPoints{};
    UIPoint itemTargetPoint{};
    int32_t currentPanel = 0;
    int32_t step = kAdventureOpening;
    int32_t stepFrames = 0;
    int32_t stepCounter = 0;
    int32_t scrollRemaining = 0;
    int32_t startedBoxCount = 0;
    int32_t openedBoxCount = 0;
    int32_t revealedItemCount = 0;
    int32_t valueLabelCount = 0;
    int32_t collectedCount = 0;
    int32_t bannerX = 0;
    int32_t bannerY = 0;
    int32_t bannerWidth = 0;
    int32_t bannerHeight = 0;
    int32_t bannerFontSize = 0;
    int32_t minimapTick = 0;
    // A finish is on its way: home taps send no second one until its reply.
    bool finishPending = false;

private:
    UIElement* SceneWidget(const char* name) const;
    UIElement* PanelWidget(int32_t panel, const std::string& name) const;
    void ShowChoiceButton();
    void EnterChoice(int32_t from);
    void EnterCollect();
    void EnterJump();
    void EnterScroll();
    void EnterLanding();
    void EnterPoisoned();
    void UpdateFlight();
    void UpdateScroll();
    void OnChoiceClick(const std::string& name);
    void OnPoisonedClick(const std::string& name);
    bool RetryAffordable();
    void LandingMotionEnded(Sprite& sprite, const std::string& motion);
    void Reveal();
    void ShowValueLabel(int32_t panel, int32_t slot, const AdventureBoardEntry& entry);
    void SendFinish(int32_t island, int32_t poisoned);
};
