// The town field's click dispatch: every widget of the field reports its events here by name.
// Moves over the side lists remember their scroll offsets, every click first closes the HUD
// tooltip, the tutorial may refuse a click, and the rest go by name to one handler each.
#include <array>
#include <climits>
#include <cstdlib>
#include <string>

#include "App/DeveloperSwitch.h"
#include "App/LocalizedTextTable.h"
#include "App/StringUtil.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "UI/TutorialManager.h"
#include "UI/UIElement.h"
#include "UI/UIScrollablePanel.h"

namespace {

using Handler = SceneMainField::ClickHandler;

constexpr size_t kNoNumber = SIZE_MAX;

// An exact name, or a prefix; a numbered rule reads its number from a fixed position of the name.
struct ClickRule {
    std::string_view name;
    bool prefix;
    size_t numberAt;
    Handler handler;
};

constexpr ClickRule Exact(std::string_view name, Handler handler) {
    return {name, false, kNoNumber, handler};
}
constexpr ClickRule Prefix(std::string_view name, Handler handler, size_t numberAt = kNoNumber) {
    return {name, true, numberAt, handler};
}

using F = SceneMainField;
// No exact name begins with one of the prefixes, and no two rules match one name.
constexpr std::array kClickRules{
    Exact("Background_BackScreen", &F::OnClickTaken),
    Exact("pnl_collection_popup", &F::OnCollectionPopupClick),
    Exact("DemoButton_MainField", &F::OnDeveloperSceneClick),
    Exact("ConsoleCommandButton_MainField", &F::OnDeveloperSceneClick),
    Exact("QuestScrollPanel_MainField", &F::OnClickTaken),
    Exact("ScrollPanel_FriendList", &F::OnClickTaken),
    Exact("ScrollPanel_ResearchList", &F::OnClickTaken),
    Exact("ScrollPanel_EnemyList", &F::OnClickTaken),
    Exact("MenuBackPanel_MainField", &F::OnClickTaken),
    Prefix("Slot_FriendList", &F::OnFriendSlotClick),
    Exact("HarvestUpgrade_UtilityUI", &F::OnUpgradeClick),
    Prefix("Slot_Research", &F::OnResearchSlotClick, 14),
    Prefix("Slot_Disabled_Research", &F::OnDisabledResearchClick),
    Exact("FeedButton_MainField", &F::OnFeedClick),
    Exact("FriendPanel_MainField", &F::OnFriendListOpenClick),
    Exact("FriendButton_FriendField", &F::OnFriendListOpenClick),
    Exact("FriendsListTab_Bottom", &F::OnFriendTabClick),
    Exact("VisitorsListTab_Bottom", &F::OnFriendTabClick),
    Exact("BackButton_FriendField", &F::OnBackHomeClick),
    Exact("AddFriendButton_FriendField", &F::OnAddVisitedFriendClick),
    Exact("MoveButton_MainField", &F::OnEditButtonClick),
    Exact("ObjectMoveButton_MainField", &F::OnEditButtonClick),
    Exact("EditPanel_MainField", &F::OnEditButtonClick),
    Exact("InvenButton_EditScene", &F::OnEditButtonClick),
    Exact("ConfirmButton_EditScene", &F::OnEditButtonClick),
    Exact("CancelMoveButton_EditScene", &F::OnEditButtonClick),
    Exact("RotateButton_EditScene", &F::OnEditButtonClick),
    Exact("ClosePanel_EditScene", &F::OnEditButtonClick),
    Exact("CancelButton_EditScene", &F::OnEditButtonClick),
    Exact("SellButton_MainField", &F::OnEditButtonClick),
    Exact("SellDragonButton_MainField", &F::OnEditButtonClick),
    Exact("SellButton_EditScene", &F::OnEditButtonClick),
    Exact("SetMasterDragonButton_MainField", &F::OnSetMasterClick),
    Exact("EnergyEmptyToolTip_MainField", &F::OnEnergyShopClick),
    Exact("MissionPanel_MainField", &F::OnMissionPanelClick),
    Prefix("slot_enemylist_", &F::OnEnemySlotClick, 15),
    Exact("MainMenuPanel_MainField", &F::OnMainMenuClick),
    Exact("ShopPanel_MainField", &F::OnShopClick),
    Exact("DragonListPanel_MainField", &F::OnDragonListClick),
    Exact("DragonListButton_FriendField", &F::OnDragonListClick),
    Exact("RubyGiftButton_FriendField", &F::OnRubyGiftClick),
    Exact("QuestPanel_MainField", &F::OnQuestPanelClick),
    Exact("CashFinishPanel_QuestList", &F::OnQuestCashFinishClick),
    Exact("ExitButton_QuestList", &F::OnQuestInfoCloseClick),
    Exact("OKButton_QuestList", &F::OnQuestInfoCloseClick),
    Exact("CompleteButton_QuestList", &F::OnQuestCompleteClick),
    Prefix("Slot_Quest", &F::OnQuestSlotClick, 11),
    Exact("InventoryPanel_MainField", &F::OnInventoryClick),
    Exact("GiftboxPanel_MainField", &F::OnSimpleSceneClick),
    Exact("OptionPanel_MainField", &F::OnSimpleSceneClick),
    Exact("MuseumPanel_MainField", &F::OnMuseumClick),
    Exact("NewsPanel_MainField", &F::OnClickTaken),
    Exact("AvatarPanel_FriendList", &F::OnAvatarClick),
    Exact("AddFriendButton_FriendList", &F::OnFriendSearchClick),
    Exact("NoVisitorUnit_FriendList", &F::OnFriendSearchClick),
    Exact("RemoveFriendButton_FriendList", &F::OnFriendEditClick),
    Exact("ConfirmFriendEditButton_FriendList", &F::OnFriendEditClick),
    Exact("TileUnlockButton_MainField", &F::OnTileUnlockClick),
    Exact("CashTileUnlockButton_MainField", &F::OnCashTileUnlockClick),
    Exact("LevelPanel_MainField", &F::OnToolTipPanelClick),
    Exact("MoneyPanel_MainField", &F::OnCurrencyShopClick),
    Exact("EnergyPanel_MainField", &F::OnToolTipPanelClick),
    Exact("CashPanel_MainField", &F::OnCurrencyShopClick),
    Exact("FoodPanel_MainField", &F::OnToolTipPanelClick),
    Exact("RemainArbeitPanel_FriendList", &F::OnToolTipPanelClick),
    Exact("ResearchPanel_MainField", &F::OnResearchPanelClick),
    Exact("ResearchFinishPanel_DragonPanel", &F::OnResearchFinishClick),
    Exact("Research_Unlock_Panel", &F::OnResearchUnlockClick),
    Exact("HarvestUnlock_UtilityUI", &F::OnHarvestUnlockClick),
    Exact("TransferUnlock_UtilityUI", &F::OnTransferUnlockClick),
    Exact("OpenTransfer_UtilityUI", &F::OnOpenTransferClick),
    Exact("MateRequestPanel_DragonPanel", &F::OnMateRequestClick),
    Exact("ObjectHarvestButton_UtilityUI", &F::OnObjectHarvestClick),
    Exact("QuestClearButton_MainField", &F::OnClickTaken),
    Exact("MonsterDemoButton_MainField", &F::OnDeveloperSceneClick),
    Prefix("AddButton_ArbeitMenuExtended", &F::OnAddWorkerClick),
    Prefix("VisitButton_ArbeitMenu", &F::OnVisitWorkerClick, 23),
    Exact("AnnouncePanel_MainField", &F::OnAnnounceClick),
    Exact("EventPanel_MainField", &F::OnEventPanelClick),
    Exact("ShareToWXF", &F::OnShareClick),
    Exact("ShareToWXFC", &F::OnShareClick),
    Exact("CaulyPanel_MainField", &F::OnClickTaken),
};

constexpr std::array<std::string_view, 4> kDeveloperButtons{
    "ConsoleCommandButton_MainField", "DemoButton_MainField", "MonsterDemoButton_MainField",
    "QuestClearButton_MainField"};

// The leading decimal number from the position on, as C's atoi reads it; 0 without digits or when
// the name ends at or before the position. Values past the 32-bit range are clamped.
int32_t ReadNumber(std::string_view name, size_t at) {
    if (at >= name.size()) return 0;
    const int64_t value = ParseDecimalOr(name.substr(at), int64_t{0});
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

int32_t HorizontalOffset(const UIScrollablePanel* list) { return list ? list->GetScrollOffset().x : 0; }

}  // namespace

SceneMainField::ClickHandler SceneMainField::FindClickHandler(std::string_view name, int32_t& number) {
    number = 0;
    for (const ClickRule& rule : kClickRules) {
        const bool matches = rule.prefix ? name.starts_with(rule.name) : name == rule.name;
        if (!matches) continue;
        if (rule.numberAt != kNoNumber) number = ReadNumber(name, rule.numberAt);
        return rule.handler;
    }
    return nullptr;
}

bool SceneMainField::IsDeveloperButton(std::string_view name) {
    for (std::string_view button : kDeveloperButtons)
        if (name == button) return true;
    return false;
}

void SceneMainField::ShowDeveloperButtons(bool show) {
    const bool on = show && DeveloperSwitch::IsOn();
    for (std::string_view button : kDeveloperButtons)
        if (UIElement* widget = FindHudWidget(button)) widget->SetRender(on);
}

int32_t SceneMainField::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event == kEventMove) {
        if (name == "ScrollPanel_FriendList") friendListScroll = HorizontalOffset(friendListPanel);
        if (name == "ScrollPanel_VisitorList") visitorListScroll = HorizontalOffset(visitorListPanel);
        if (name == "ScrollPanel_ResearchList") researchList_.NoteScroll();
        if (name == "ScrollPanel_EnemyList") enemyList_.NoteScroll();
        return 1;
    }
    if (event != kEventClick) return 1;
    if (hudToolTip != 0) SwitchToolTip(kNoToolTip);
    hudToolTip = 0;
    if (TutorialManager::Get().BlockDisabledUI(name, ::GetText("SceneManager.0002"))) return 1;
    // A developer button does nothing at all, not even take the click, while the switch is off.
    if (IsDeveloperButton(name) && !DeveloperSwitch::IsOn()) return 0;
    int32_t number = 0;
    const ClickHandler handler = FindClickHandler(name, number);
    if (handler == nullptr) return 0;
    (this->*handler)(name, number);
    return 1;
}

void SceneMainField::OnClickTaken(const std::string& /*name*/, int32_t /*number*/) {}

// A friend's slot is answered as the popup command of the same name: a visit, or in edit mode the
// question whether to remove that friend.
void SceneMainField::OnFriendSlotClick(const std::string& name, int32_t /*number*/) { OnPopupResult(name); }

// The town edit buttons (entering it, and the edit panel's store, sell, rotate, confirm and cancel)
// have one handler, town edit's own.
void SceneMainField::OnEditButtonClick(const std::string& name, int32_t /*number*/) {
    townEdit_->OnEditModeButton(name);
}
