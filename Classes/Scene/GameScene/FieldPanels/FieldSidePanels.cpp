/*
 * Brings the panels beside the field up to date after quest or help counts change, taking one of
 * two paths by whether a friend's town is being visited. On the own town it rebuilds the quest
 * strip and then the quest information. On a visit it compares the player's help points with what
 * the host can still receive, then sets the counter, the tokens and the host's mark in the friend
 * list. It keeps no state of its own and reads the game state at each call.
 */
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"

#include <algorithm>
#include <string>

#include "App/StringUtil.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/FieldCore/FieldSubPanelSlots.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"

namespace {

constexpr int32_t kHelpTokens = 3;
constexpr const char* kHelpTokenPicture = "2_quest\\help.png";

std::string HelpTokenName(int32_t k) { return "HelpPanel" + std::to_string(k) + "_FriendField"; }

}  // namespace

// Points 5 and host count 3 give 3, points 2 and host count 3 give 2, and points -1 with host
// count 3 give 0.
int32_t FieldSidePanels::UsableHelps(int32_t playerPoints, int32_t hostCount) {
    if (playerPoints > hostCount) return hostCount;
    return std::max(playerPoints, 0);
}

void FieldSidePanels::RefreshHelpPanels() {
    GameStateManager& state = GameStateManager::Get();
    if (!state.visiting) {
        // The strip goes first: its rebuild leaves every unit lit, and BuildQuestList then greys
        // the units of the quests that are not selected.
        questStrip_.BuildQuestScrollPanel();
        questInfo_.BuildQuestList();
        return;
    }
    const TownObject* own = state.GetMyTown();
    const TownObject* host = state.GetCurrentTown();
    UIElement* count = slots_.FindHudWidget("arbeit_count");
    // Each text needs only its own town and widget, so one missing side does not stop the other.
    // The tokens and the mark below need both towns.
    if (own != nullptr && count != nullptr) count->SetText(FormatNumberWithCommas(own->arbeitPoints, -1));
    UIElement* name = slots_.FindHudWidget("friend_name");
    if (host != nullptr && name != nullptr) name->SetText(host->nickname);
    if (own == nullptr || host == nullptr) return;
    ShowHelpTokens(UsableHelps(own->arbeitPoints, host->arbeitRemainCount));
    ShowHostHelpMark(*own, *host);
}

void FieldSidePanels::ShowHelpTokens(int32_t usable) {
    UIPanel* group = slots_.GetSubPanel(EUGFriendLeft);
    if (group == nullptr) return;
    TextureManager::GetSpriteTexture(kHelpTokenPicture);
    for (int32_t k = 1; k <= kHelpTokens; ++k) {
        const std::string name = HelpTokenName(k);
        // The HUD build adds the tokens; a group built without them gets them here.
        if (group->GetChild(name) == nullptr)
            group->AddChild(SceneManager::Get().CreateUIElement("FriendField", name));
        UIElement* token = group->GetChild(name);
        if (token == nullptr) continue;
        // Tokens count from 1, so usable 2 lights tokens 1 and 2 and leaves 3 unlit; a value above
        // 3 simply lights all three.
        if (UIElement* enable = token->GetChild("enable")) enable->SetRender(k - 1 < usable);
        if (UIElement* disable = token->GetChild("disable")) disable->SetRender(false);
    }
}

void FieldSidePanels::ShowHostHelpMark(const TownObject& own, const TownObject& host) {
    const UIScrollablePanel* list = friendList_.Panel();
    UIElement* unit = list ? list->GetChild("Slot_FriendList_" + std::to_string(host.accountNo)) : nullptr;
    // The host has no unit when the friend list is not built or does not contain that town.
    if (unit == nullptr) return;
    UIElement* mark = unit->GetChild("arbeit_image");
    UIElement* spent = unit->GetChild("arbeit_disable_image");
    // Both pictures go off before the conditions are checked, so an early return below leaves the
    // unit without a mark.
    if (mark != nullptr) mark->SetRender(false);
    if (spent != nullptr) spent->SetRender(false);
    const bool closedNpcTown = host.nickname == "VORO" && own.npcTownHelpFlag == 0;
    if (closedNpcTown || own.arbeitPoints < 1 || host.arbeitRemainCount < 1) return;
    // Helps are possible at this point; the count of remaining objects only picks the picture, the
    // normal one from 1 upwards and the disabled one at 0.
    UIElement* shown = host.arbeitRemainObjects >= 1 ? mark : spent;
    if (shown != nullptr) shown->SetRender(true);
}
