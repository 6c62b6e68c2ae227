// The town field's widget event dispatch: the rules from widget names to the button groups.
#include "Scene/GameScene/Field/FieldClickDispatch.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <string>

#include "App/DeveloperSwitch.h"
#include "App/LocalizedTextTable.h"
#include "App/StringUtil.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldHud/FieldPopupAnswers.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"
#include "Scene/GameScene/FieldPanels/ResearchListPanel.h"
#include "UI/TutorialManager.h"
#include "UI/UIElement.h"
#include "UI/UIScrollablePanel.h"

namespace {

using Handler = FieldClickDispatch::Handler;

// No name is long enough to reach this position, so it can stand for a rule without a number; the
// handler of such a rule gets 0.
constexpr size_t kNoNumber = SIZE_MAX;

// An exact name, or a prefix; a numbered rule reads its number from a fixed position of the name.
struct ClickRule {
    std::string_view name;
    // True matches each name that starts with the text, false only the very same text. ShareToWXF
    // and ShareToWXFC can stand side by side because both are exact; as a prefix the first would
    // also catch the second.
    bool prefix;
    // Counted from the start of the widget's whole name, not from the end of the prefix, so it
    // must be set anew when a prefix changes length. Slot_Research has 13 characters and reads
    // from 14, skipping one separator; slot_enemylist_ has 15 and reads from 15, as its separator
    // belongs to the prefix.
    size_t numberAt;
    // A plain function pointer, which lets the table be a compile-time constant. Run<Member>
    // supplies it and works out from the member pointer's type which button group of the dispatch
    // to call.
    Handler handler;
};

constexpr ClickRule Exact(std::string_view name, Handler handler) {
    return {name, false, kNoNumber, handler};
}
constexpr ClickRule Prefix(std::string_view name, Handler handler, size_t numberAt = kNoNumber) {
    return {name, true, numberAt, handler};
}

using D = FieldClickDispatch;
using Menu = FieldMenuButtons;
using Friend = FieldFriendButtons;
using Dragon = FieldDragonButtons;
// No exact name begins with one of the prefixes, and no two rules match one name.
constexpr std::array kClickRules{
    Exact("Background_BackScreen", &D::TakeClick),
    Exact("pnl_collection_popup", &D::Run<&Menu::OnCollectionPopupClick>),
    Exact("DemoButton_MainField", &D::Run<&Menu::OnDeveloperSceneClick>),
    Exact("ConsoleCommandButton_MainField", &D::Run<&Menu::OnDeveloperSceneClick>),
    Exact("QuestScrollPanel_MainField", &D::TakeClick),
    Exact("ScrollPanel_FriendList", &D::TakeClick),
    Exact("ScrollPanel_ResearchList", &D::TakeClick),
    Exact("ScrollPanel_EnemyList", &D::TakeClick),
    Exact("MenuBackPanel_MainField", &D::TakeClick),
    Prefix("Slot_FriendList", &D::Run<&Friend::OnFriendSlotClick>),
    Exact("HarvestUpgrade_UtilityUI", &D::Run<&Dragon::OnUpgradeClick>),
    Prefix("Slot_Research", &D::Run<&Dragon::OnResearchSlotClick>, 14),
    Prefix("Slot_Disabled_Research", &D::Run<&Dragon::OnDisabledResearchClick>),
    Exact("CloseButton_ResearchList", &D::Run<&Dragon::OnResearchListCloseClick>),
    Exact("FeedButton_MainField", &D::Run<&Dragon::OnFeedClick>),
    Exact("FriendPanel_MainField", &D::Run<&Friend::OnFriendListOpenClick>),
    Exact("FriendButton_FriendField", &D::Run<&Friend::OnFriendListOpenClick>),
    Exact("FriendsListTab_Bottom", &D::Run<&Friend::OnFriendTabClick>),
    Exact("VisitorsListTab_Bottom", &D::Run<&Friend::OnFriendTabClick>),
    Exact("BackButton_FriendField", &D::Run<&Friend::OnBackHomeClick>),
    Exact("AddFriendButton_FriendField", &D::Run<&Friend::OnAddVisitedFriendClick>),
    Exact("MoveButton_MainField", &D::Run<&Menu::OnEditButtonClick>),
    Exact("ObjectMoveButton_MainField", &D::Run<&Menu::OnEditButtonClick>),
    Exact("EditPanel_MainField", &D::Run<&Menu::OnEditButtonClick>),
    Exact("InvenButton_EditScene", &D::Run<&Menu::OnEditButtonClick>),
    Exact("ConfirmButton_EditScene", &D::Run<&Menu::OnEditButtonClick>),
    Exact("CancelMoveButton_EditScene", &D::Run<&Menu::OnEditButtonClick>),
    Exact("RotateButton_EditScene", &D::Run<&Menu::OnEditButtonClick>),
    Exact("ClosePanel_EditScene", &D::Run<&Menu::OnEditButtonClick>),
    Exact("CancelButton_EditScene", &D::Run<&Menu::OnEditButtonClick>),
    Exact("SellButton_MainField", &D::Run<&Menu::OnEditButtonClick>),
    Exact("SellDragonButton_MainField", &D::Run<&Menu::OnEditButtonClick>),
    Exact("SellButton_EditScene", &D::Run<&Menu::OnEditButtonClick>),
    Exact("SetMasterDragonButton_MainField", &D::Run<&Dragon::OnSetMasterClick>),
    Exact("EnergyEmptyToolTip_MainField", &D::Run<&Menu::OnEnergyShopClick>),
    Exact("MissionPanel_MainField", &D::Run<&Dragon::OnMissionPanelClick>),
    Prefix("slot_enemylist_", &D::Run<&Dragon::OnEnemySlotClick>, 15),
    Exact("MainMenuPanel_MainField", &D::Run<&Menu::OnMainMenuClick>),
    Exact("ShopPanel_MainField", &D::Run<&Menu::OnShopClick>),
    Exact("DragonListPanel_MainField", &D::Run<&Menu::OnDragonListClick>),
    Exact("DragonListButton_FriendField", &D::Run<&Menu::OnDragonListClick>),
    Exact("RubyGiftButton_FriendField", &D::Run<&Friend::OnRubyGiftClick>),
    Exact("QuestPanel_MainField", &D::Run<&Menu::OnQuestPanelClick>),
    Exact("CashFinishPanel_QuestList", &D::Run<&Menu::OnQuestCashFinishClick>),
    Exact("ExitButton_QuestList", &D::Run<&Menu::OnQuestInfoCloseClick>),
    Exact("OKButton_QuestList", &D::Run<&Menu::OnQuestInfoCloseClick>),
    Exact("CompleteButton_QuestList", &D::Run<&Menu::OnQuestCompleteClick>),
    Prefix("Slot_Quest", &D::Run<&Menu::OnQuestSlotClick>, 11),
    Exact("InventoryPanel_MainField", &D::Run<&Menu::OnInventoryClick>),
    Exact("GiftboxPanel_MainField", &D::Run<&Menu::OnSimpleSceneClick>),
    Exact("OptionPanel_MainField", &D::Run<&Menu::OnSimpleSceneClick>),
    Exact("MuseumPanel_MainField", &D::Run<&Menu::OnMuseumClick>),
    Exact("NewsPanel_MainField", &D::TakeClick),
    Exact("AvatarPanel_FriendList", &D::Run<&Friend::OnAvatarClick>),
    Exact("AddFriendButton_FriendList", &D::Run<&Friend::OnFriendSearchClick>),
    Exact("NoVisitorUnit_FriendList", &D::Run<&Friend::OnFriendSearchClick>),
    Exact("RemoveFriendButton_FriendList", &D::Run<&Friend::OnFriendEditClick>),
    Exact("ConfirmFriendEditButton_FriendList", &D::Run<&Friend::OnFriendEditClick>),
    Exact("TileUnlockButton_MainField", &D::Run<&Menu::OnTileUnlockClick>),
    Exact("CashTileUnlockButton_MainField", &D::Run<&Menu::OnCashTileUnlockClick>),
    Exact("LevelPanel_MainField", &D::Run<&Menu::OnToolTipPanelClick>),
    Exact("MoneyPanel_MainField", &D::Run<&Menu::OnCurrencyShopClick>),
    Exact("EnergyPanel_MainField", &D::Run<&Menu::OnToolTipPanelClick>),
    Exact("CashPanel_MainField", &D::Run<&Menu::OnCurrencyShopClick>),
    Exact("FoodPanel_MainField", &D::Run<&Menu::OnToolTipPanelClick>),
    Exact("RemainArbeitPanel_FriendList", &D::Run<&Menu::OnToolTipPanelClick>),
    Exact("ResearchPanel_MainField", &D::Run<&Dragon::OnResearchPanelClick>),
    Exact("ResearchFinishPanel_DragonPanel", &D::Run<&Dragon::OnResearchFinishClick>),
    Exact("Research_Unlock_Panel", &D::Run<&Dragon::OnResearchUnlockClick>),
    Exact("HarvestUnlock_UtilityUI", &D::Run<&Dragon::OnHarvestUnlockClick>),
    Exact("TransferUnlock_UtilityUI", &D::Run<&Dragon::OnTransferUnlockClick>),
    Exact("OpenTransfer_UtilityUI", &D::Run<&Dragon::OnOpenTransferClick>),
    Exact("MateRequestPanel_DragonPanel", &D::Run<&Dragon::OnMateRequestClick>),
    Exact("ObjectHarvestButton_UtilityUI", &D::Run<&Dragon::OnObjectHarvestClick>),
    Exact("QuestClearButton_MainField", &D::TakeClick),
    Exact("MonsterDemoButton_MainField", &D::Run<&Menu::OnDeveloperSceneClick>),
    Prefix("AddButton_ArbeitMenuExtended", &D::Run<&Friend::OnAddWorkerClick>),
    Prefix("VisitButton_ArbeitMenu", &D::Run<&Friend::OnVisitWorkerClick>, 23),
    Exact("AnnouncePanel_MainField", &D::Run<&Friend::OnAnnounceClick>),
    Exact("EventPanel_MainField", &D::Run<&Menu::OnEventPanelClick>),
    Exact("ShareToWXF", &D::Run<&Menu::OnShareClick>),
    Exact("ShareToWXFC", &D::Run<&Menu::OnShareClick>),
    Exact("CaulyPanel_MainField", &D::TakeClick),
};

// The leading decimal number from the position on, as C's atoi reads it; 0 without digits or when
// the name ends at or before the position. Values past the 32-bit range are clamped.
int32_t ReadNumber(std::string_view name, size_t at) {
    // Needed before the cut below: substr throws when the position lies past the end, as it would
    // for a bare Slot_Research, 13 characters long with its number due at 14.
    if (at >= name.size()) return 0;
    // Parsed in 64 bits so that a value too big for the result can still be seen and clamped.
    // Slot_Quest_12 read from 11 leaves "12".
    const int64_t value = ParseDecimalOr(name.substr(at), int64_t{0});
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

// Tries the rules from top to bottom and takes the first that fits. Since no two rules match one
// name, their order decides nothing; a new rule that overlaps another would make it matter. It
// touches no dispatch state, so a name can be looked up without running anything.
FieldClickDispatch::Handler FieldClickDispatch::FindHandler(std::string_view name, int32_t& number) {
    // Set before the search, so the caller gets 0 and not a leftover value for exact names,
    // unnumbered prefixes and names without a rule.
    number = 0;
    for (const ClickRule& rule : kClickRules) {
        const bool matches = rule.prefix ? name.starts_with(rule.name) : name == rule.name;
        if (!matches) continue;
        if (rule.numberAt != kNoNumber) number = ReadNumber(name, rule.numberAt);
        return rule.handler;
    }
    return nullptr;
}

// Keeps references to the HUD and the side lists, so these must outlive the dispatch. The friend
// buttons' targets are put together here, mostly from the menus' own, so that both groups act on
// the same HUD, scene and selection. The tuple is later searched by type, which works only while
// each group type occurs in it once.
FieldClickDispatch::FieldClickDispatch(const Targets& targets)
    : hud_(targets.menus.world.hud),
      friendList_(targets.friendList),
      visitorList_(targets.visitorList),
      researchList_(targets.dragons.researchList),
      groups_{FieldMenuButtons(targets.menus),
              FieldFriendButtons({.hud = targets.menus.world.hud,
                                  .friendList = targets.friendList,
                                  .scene = targets.menus.world.scene,
                                  .steps = targets.steps,
                                  .selection = targets.menus.world.selection,
                                  .marks = targets.menus.marks,
                                  .answers = targets.menus.popupAnswers}),
              FieldDragonButtons(targets.dragons)} {}

// Returns 0 in two cases only: a developer button clicked while the switch is off, and a click
// whose name has no rule. Everything else counts as taken, even when nothing was done.
int32_t FieldClickDispatch::OnWidgetEvent(const std::string& name, int32_t event) {
    if (event == kEventMove) {
        if (name == "ScrollPanel_FriendList") friendList_.NoteScroll();
        if (name == "ScrollPanel_VisitorList") visitorList_.NoteScroll();
        if (name == "ScrollPanel_ResearchList") researchList_.NoteScroll();
        // The enemy list has no reference here; its scroll is noted through the dragon buttons,
        // which also handle the clicks on its slots.
        if (name == "ScrollPanel_EnemyList") Dragons().NoteEnemyListScroll();
        return 1;
    }
    if (event != kEventClick) return 1;
    // Done before anything can refuse the click, so an open tooltip goes away even on a blocked or
    // unknown widget. It must also stay ahead of the handler, or a tooltip the handler opens would
    // be closed by the very click that asked for it.
    hud_.CloseToolTip();
    // A refused click is reported as taken, so the caller does not see it as unhandled.
    if (TutorialManager::Get().BlockDisabledUI(name, ::GetText("SceneManager.0002"))) return 1;
    // A developer button does nothing at all, not even take the click, while the switch is off.
    if (FieldHud::IsDeveloperButton(name) && !DeveloperSwitch::IsOn()) return 0;
    int32_t number = 0;
    const Handler handler = FindHandler(name, number);
    if (handler == nullptr) return 0;
    // Handlers are static and find their button group through the dispatch passed in. They return
    // nothing, so the click counts as taken whatever the handler decides.
    handler(*this, name, number);
    return 1;
}

// Gives a widget a rule without an action. Dropping such a rule would change the result of a click
// on it from 1 to 0.
void FieldClickDispatch::TakeClick(FieldClickDispatch& /*dispatch*/, const std::string& /*name*/,
                                   int32_t /*number*/) {}
