#pragma once
// The NPC dialogue ("NPCTalk"): a quest's start or finish script, or the reason a land of the town
// is still locked, told one page per touch with the speaker's portrait and name. Openers write the
// set-up fields through Get() and open the scene; every opening builds its pages and widgets anew.
#include <cstdint>
#include <vector>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "Scene/GameScene/Quest/NPCTalkPage.h"
#include "UI/Scene.h"

class UIPanelImage;

// The views of the field the dialogue uses.
using NpcTalkViews = FieldViews<FieldLink::Held, FieldLink::Menus, FieldLink::SubPanels, FieldLink::Balloons,
                                FieldLink::QuestInfo>;

class SceneNPCTalk : public Scene {
public:
    static constexpr const char* kSceneName = "NPCTalk";
    // How long a delayed start waits before the first page.
    static constexpr int64_t kDelayedStartMs = 2000;
    static constexpr int32_t kQuestMode = 0;
    static constexpr int32_t kTileMode = 1;

    SceneNPCTalk();
    ~SceneNPCTalk() override;

    // The registered scene (before start-up: an instance the scene manager takes over).
    static SceneNPCTalk& Get();
    // The town field's views, handed at registration, through which the screen reaches the field.
    static void Register(const NpcTalkViews& field);
    // The set-up of a program start (tests, and a second start-up).
    void Reset();
    // What an opener wrote for the player (the delayed start stays: the next login writes it).
    void ForgetAccount();

    // Opens "NPCTalk" over whatever is on show with a quest's dialogue: its opening script (start)
    // or its closing one.
    static void OpenQuestTalk(int32_t questId, bool start);

    void OnInit() override;
    void OnDraw(UIPoint offset) override;
    void OnTouchRelease(int32_t touchId, UIPoint screen, int32_t travel) override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildPages();
    void BuildUI();
    // Shows the page, or ends the dialogue when the index is past the last page.
    void ShowPage(int32_t index);

    // ---- Set-up written by the openers (kept across openings) ----
    // When the screen opens with this set, the dialogue starts 2000 ms later.
    bool firstEntry = false;
    // Mode 0 plays a quest's dialogue: its opening script when `start` is set, else its closing one.
    int32_t mode = kQuestMode;
    int32_t questId = -1;
    bool start = false;
    // Mode 1 says why a land of the town is still locked: the land, the land that must be unlocked
    // first (-1 none) and the reason the town gave (4 too far, 2 town level, 3 a land before it).
    int32_t tileGroupKey = -1;
    int32_t blockingGroupKey = -1;
    int32_t lockReason = 0;

    // ---- This opening ----
    int32_t pageIndex = 0;
    int64_t openTimeMs = 0;
    bool widgetsBuilt = false;
    std::vector<NPCTalkPage> pages;

private:
    static inline HandedFieldViews<NpcTalkViews> field_{"SceneNPCTalk"};
    void RedirectTileGroups();
    void EndDialogue();
    void EndStartDialogue();
    void EndFinishDialogue();
    // Puts the speaker's portrait on the image, keeping its horizontal centre and bottom edge.
    static void PutPortrait(UIPanelImage& image, const NPCTalkPage& page);
    UIPanelImage* PortraitImage(const char* panel) const;
};
