/*
 * Plays a dialogue page by page, either for a quest or for a land that is still locked. Openers
 * fill the set-up fields first; opening the scene then turns the matching script into pages and
 * shows the first one, at once or from the draw call after a delay. Each accepted touch moves the
 * page index on, and stepping past the last page ends the dialogue. What follows depends on the
 * mode: a land talk just closes, a quest's start leads to its information, and a quest's finish
 * leads to the reward popup.
 */
#include "Scene/GameScene/Quest/SceneNPCTalk.h"

#include <memory>
#include <string>

#include "App/Clock.h"
#include "App/FileUtil.h"
#include "App/Sound/SoundManager.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/FieldMenus.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/FieldCore/FieldHudSubPanels.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"
#include "Scene/GameScene/FieldCore/QuestInfoView.h"
#include "Scene/GameScene/Quest/NPCTalkScript.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "Scene/GameScene/Quest/SceneQuestReward.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/AnimationLibrary.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"
#include "UI/UIPanelImage.h"

namespace {

constexpr const char* kPageSound = "Sound_UI_014";
constexpr const char* kNpcPanel = "NPCPanel_NPCTalk";
constexpr const char* kPrevNpcPanel = "PrevNPCPanel_NPCTalk";
constexpr const char* kTalkPanel = "TalkPanel_NPCTalk";
constexpr const char* kTilePanel = "TileUnlockPanel_NPCTalk";
constexpr int32_t kReasonLevel = 2;
constexpr int32_t kReasonPrerequisite = 3;
constexpr int32_t kReasonFar = 4;

const TileGroupMasterRecord* TalkTileGroup(int32_t id) { return FindMasterRow(&DataManager::tileGroups, id); }

// A land whose level text is empty tells its story through the first land it refers to.
int32_t RedirectedTileGroup(int32_t id) {
    const TileGroupMasterRecord* row = TalkTileGroup(id);
    if (row == nullptr || !row->level_npc_script.empty() || row->ref_tile_group_ids.empty()) return id;
    return row->ref_tile_group_ids.front();
}

void SetTalkText(UIElement* panel, const char* child, const std::string& text) {
    if (UIElement* widget = panel != nullptr ? SceneManager::FindChildByName(panel, child, true) : nullptr)
        widget->SetText(text);
}

// The id -1 means a page without a speaker. The empty name it yields is still written to the
// widget, which wipes the name left by the page before.
std::string TalkSpeakerName(int32_t npcId) {
    const QuestNpcMasterRecord* npc = npcId == -1 ? nullptr : FindMasterRow(&DataManager::questNpcs, npcId);
    return npc != nullptr ? npc->name : std::string();
}

}  // namespace

SceneNPCTalk& SceneNPCTalk::Get() { return KeptScene<SceneNPCTalk>::Get(); }

void SceneNPCTalk::Register(const NpcTalkViews& field) {
    field_.Keep(field);
    KeptScene<SceneNPCTalk>::Register(kSceneName);
}

SceneNPCTalk::SceneNPCTalk() : Scene(kSceneName) { KeptScene<SceneNPCTalk>::Keep(this); }

SceneNPCTalk::~SceneNPCTalk() { KeptScene<SceneNPCTalk>::Forget(this); }

// Also drops the delayed start, which ForgetAccount leaves as it is.
void SceneNPCTalk::Reset() {
    firstEntry = false;
    ForgetAccount();
}

void SceneNPCTalk::ForgetAccount() {
    mode = kQuestMode;
    questId = -1;
    start = false;
    tileGroupKey = -1;
    blockingGroupKey = -1;
    lockReason = 0;
    pageIndex = 0;
    openTimeMs = 0;
    widgetsBuilt = false;
    pages.clear();
}

// Mode is written each time because the last opening may have been a land talk. The land fields
// can keep old values, since quest mode does not read them. A pending firstEntry still delays this
// dialogue.
void SceneNPCTalk::OpenQuestTalk(int32_t questId, bool start) {
    SceneNPCTalk& talk = Get();
    talk.mode = kQuestMode;
    talk.questId = questId;
    talk.start = start;
    SceneManager::Get().OpenScene(kSceneName);
}

void SceneNPCTalk::OnInit() {
    // Must come before BuildPages, and the result is written back to the fields, because both the
    // script and the land name in BuildUI are looked up by these keys.
    if (mode == kTileMode) RedirectTileGroups();
    BuildPages();
    pageIndex = 0;
    // For a delayed start only the clock is set here. While widgetsBuilt is false, touches are
    // ignored and OnDraw watches for the moment to build.
    if (firstEntry) {
        widgetsBuilt = false;
        openTimeMs = GetSteadyTimeMs();
    } else {
        widgetsBuilt = true;
        BuildUI();
    }
    // Done for delayed starts too: the dragon menu closes right away, and an open friend list
    // gives way to the main panel.
    if (!field_->held()) return;
    field_->balloons().CloseDragonMenu();
    if (field_->subPanels().IsSubPanelShown(EUGFriendList)) {
        field_->subPanels().ShowSubPanel(EUGFriendList, false, false);
        field_->subPanels().ShowSubPanel(EUGMain, true, true);
    }
}

void SceneNPCTalk::RedirectTileGroups() {
    tileGroupKey = RedirectedTileGroup(tileGroupKey);
    if (blockingGroupKey != -1) blockingGroupKey = RedirectedTileGroup(blockingGroupKey);
}

// Pages are cleared first, so a quest or land without a row leaves none. ShowPage(0) then finds
// nothing to show and ends the dialogue at once, with the same follow-up as one that was read to
// its end.
void SceneNPCTalk::BuildPages() {
    pages.clear();
    NPCTalkScript::Names names;
    if (const TownObject* own = GameStateManager::Get().GetMyTown()) names.nickname = own->nickname;
    if (mode == kQuestMode) {
        const QuestMasterRecord* quest = FindMasterRow(&DataManager::quests, questId);
        if (quest == nullptr) return;
        pages =
            start ? NPCTalkScript::BuildPages(quest->start_npc_script, quest->start_npc_script_flag, names)
                  : NPCTalkScript::BuildPages(quest->finish_npc_script, quest->finish_npc_script_flag, names);
        return;
    }
    const TileGroupMasterRecord* group = TalkTileGroup(tileGroupKey);
    if (group == nullptr) return;
    names.replaceLand = blockingGroupKey != -1;
    // The reason picks the script; any other value leaves the pages empty. Only the prerequisite
    // reason needs the blocking land's name, which stays empty when that land has no row.
    if (lockReason == kReasonFar) {
        pages = NPCTalkScript::BuildPages(group->far_npc_script, group->far_npc_script_flag, names);
    } else if (lockReason == kReasonLevel) {
        pages = NPCTalkScript::BuildPages(group->level_npc_script, group->level_npc_script_flag, names);
    } else if (lockReason == kReasonPrerequisite) {
        const TileGroupMasterRecord* before = TalkTileGroup(blockingGroupKey);
        names.landName = before != nullptr ? before->tile_name : std::string();
        pages = NPCTalkScript::BuildPages(group->prereq_npc_script, group->prereq_npc_script_flag, names);
    }
}

void SceneNPCTalk::BuildUI() {
    if (field_->held()) {
        field_->menus().RefreshObjectBalloons();
        field_->balloons().RefreshRecordBalloons();
    }
    SceneManager& scenes = SceneManager::Get();
    AddChild(scenes.CreateUIElement("BackScreen", "Background_BackScreen"));
    scenes.BuildUITemplate(kSceneName, this);
    UIElement* tilePanel = GetChild(kTilePanel);
    // Stays null in quest mode, so the land panel is hidden and its texts are not filled.
    const TileGroupMasterRecord* group = mode == kTileMode ? TalkTileGroup(tileGroupKey) : nullptr;
    if (tilePanel != nullptr) tilePanel->SetRender(mode == kTileMode);
    if (group != nullptr) {
        SetTalkText(tilePanel, "land_name", group->tile_name);
        SetTalkText(tilePanel, "req_level", "-  " + std::to_string(group->prev_town_level));
    }
    // Comes last because it looks up the panels that the template has just added.
    ShowPage(pageIndex);
}

UIPanelImage* SceneNPCTalk::PortraitImage(const char* panel) const {
    UIElement* holder = GetChild(panel);
    return holder != nullptr ? dynamic_cast<UIPanelImage*>(SceneManager::FindChildByName(holder, "npc", true))
                             : nullptr;
}

void SceneNPCTalk::ShowPage(int32_t index) {
    vesk::SoundManager::Get().PlaySound(kPageSound, false);
    // The negative test comes first, so the cast to an unsigned type only sees valid values. With
    // no pages, index 0 already counts as past the end.
    if (index < 0 || static_cast<size_t>(index) >= pages.size()) {
        EndDialogue();
        return;
    }
    const NPCTalkPage& page = pages[index];
    // With speakers 5, 5, 8 the portrait changes on pages 0 and 2 but not on page 1. The index
    // test must stay in front, as page 0 has no page before it.
    const bool speakerChanged = index == 0 || pages[index - 1].npcId != page.npcId;
    bool previousShown = false;
    // On a change of speaker the old portrait moves to the second panel, so it can leave while the
    // new one arrives. The panel counts as shown even if the earlier page had no speaker; only its
    // image is hidden then.
    if (index >= 1 && speakerChanged) {
        if (UIPanelImage* previous = PortraitImage(kPrevNpcPanel)) {
            previousShown = true;
            const NPCTalkPage& before = pages[index - 1];
            previous->SetRender(before.npcId != -1);
            if (before.npcId != -1) PutPortrait(*previous, before);
        }
    }
    if (UIPanelImage* current = PortraitImage(kNpcPanel)) {
        current->SetRender(page.npcId != -1);
        if (page.npcId != -1) PutPortrait(*current, page);
    }
    UIElement* previousPanel = GetChild(kPrevNpcPanel);
    // Hides the leaving panel again when the next page keeps the same speaker or there is no
    // earlier page.
    if (previousPanel != nullptr) previousPanel->SetRender(previousShown);
    UIElement* currentPanel = GetChild(kNpcPanel);
    // The late appearance is paired with a leaving portrait; without one, the new portrait uses
    // the plain appearance.
    if (speakerChanged && previousShown) {
        AnimationLibrary::ApplyNamedAnimation(previousPanel, "QuestNPCDisappear");
        AnimationLibrary::ApplyNamedAnimation(currentPanel, "QuestNPCLateAppear");
    } else if (speakerChanged) {
        AnimationLibrary::ApplyNamedAnimation(currentPanel, "QuestNPCAppear");
    }
    UIElement* talk = GetChild(kTalkPanel);
    SetTalkText(talk, "npc_name", TalkSpeakerName(page.npcId));
    SetTalkText(talk, "text", page.text);
}

void SceneNPCTalk::PutPortrait(UIPanelImage& image, const NPCTalkPage& page) {
    const QuestNpcMasterRecord* npc = FindMasterRow(&DataManager::questNpcs, page.npcId);
    // The portrait's name comes from patchable master data: a name that could leave the bundle's
    // folders loads nothing.
    if (npc == nullptr || !IsSafeResourceName(npc->talk_portrait)) return;
    // Looks among the plain textures first, then the sprite textures. If neither has the portrait,
    // the image keeps what it showed.
    const RC_TEXTURE* piece = TextureManager::GetTexture(npc->talk_portrait);
    if (piece == nullptr) piece = TextureManager::GetSpriteTexture(npc->talk_portrait);
    if (piece == nullptr) return;
    // The old box is read before anything changes, because the new position is worked out from it.
    // A 200 x 300 image at (40, 100) given a 260 x 340 portrait moves to (10, 60): the centre
    // stays at x 140 and the bottom at y 400.
    const UISize before = image.GetSize();
    const UIPoint at = image.GetPosition();
    image.SetTexture(piece);
    const int32_t width = piece->GetWidth();
    const int32_t height = piece->GetHeight();
    image.SetPosition(at.x - (width - before.width) / 2, at.y + (before.height - height));
    image.SetSize(width, height);
    if (page.mirrored) image.SetFlipX(true);
}

void SceneNPCTalk::OnDraw(UIPoint offset) {
    Scene::OnDraw(offset);
    // Opened at 5000, the first page comes on the first frame at 7000 or later. Clearing
    // firstEntry afterwards lets later openings start without the wait, unless it is set again.
    if (widgetsBuilt || GetSteadyTimeMs() - openTimeMs < kDelayedStartMs) return;
    widgetsBuilt = true;
    firstEntry = false;
    BuildUI();
}

void SceneNPCTalk::OnTouchRelease(int32_t /*touchId*/, UIPoint /*screen*/, int32_t /*travel*/) {
    // Touches before the first page, or after the last one has ended the dialogue, change nothing.
    if (!widgetsBuilt || static_cast<size_t>(pageIndex) >= pages.size()) return;
    // After the last page the index equals the page count. The guard above then rejects further
    // touches, so the ending steps cannot run twice.
    ++pageIndex;
    ShowPage(pageIndex);
}

int32_t SceneNPCTalk::MsgProc(const std::string& /*name*/, int32_t /*event*/, UIElement* /*sender*/) {
    return 1;
}

// Mode is tested before start because start may still hold the value of an earlier quest talk.
void SceneNPCTalk::EndDialogue() {
    if (mode == kTileMode) {
        SceneManager::Get().CloseScene(kSceneName);
    } else if (start) {
        EndStartDialogue();
    } else {
        EndFinishDialogue();
    }
}

void SceneNPCTalk::EndStartDialogue() {
    // Written before the field check, so the setting is stored even when there is no field to
    // continue on.
    SetUserSettingIndexed("quest", questId, "1");
    SceneManager::Get().CloseScene(kSceneName);
    if (!field_->held()) return;
    TutorialManager& guide = TutorialManager::Get();
    // With this tutorial action pending, the dragon naming step replaces both the quest
    // information and the tutorial call below.
    if (guide.HasActionType("JumpToChangeDragonName")) {
        field_->questInfo().OpenDragonNewNameAfterTalk();
        return;
    }
    field_->questInfo().OpenQuestInfo(questId);
    guide.ShowTutorial(kMainFieldSceneName);
}

void SceneNPCTalk::EndFinishDialogue() {
    GameStateManager::Get().questProgress.erase(questId);
    // The quest has just left the open quests, so the list must not keep pointing at it; -1 makes
    // the list pick the first open quest the next time it opens.
    SceneQuestList::Get().shownQuestId = -1;
    SceneManager& scenes = SceneManager::Get();
    scenes.CloseScene(kSceneName);
    TutorialManager::Get().RemoveTutorialArrows(questId);
    // The popup pays this quest and starts the one that follows it (QuestLookup) once it is sent.
    SceneQuestReward::Get().questId = questId;
    scenes.OpenScene(SceneQuestReward::kName);
}
