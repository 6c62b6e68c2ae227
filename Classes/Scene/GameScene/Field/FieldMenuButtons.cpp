// The town field's menu and HUD panel buttons, the quest panels, the tile-unlock balloon, the
// screenshot bar's share buttons and the developer buttons. Most open another scene or ask a
// question; a two-button question's answer comes back to "MainField" as a popup command.
#include "Scene/GameScene/Field/FieldMenuButtons.h"

#include <iostream>
#include <string>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Network/RequestBuilders.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/FieldCore/FieldLandmarks.h"
#include "Scene/GameScene/FieldCore/FieldMarks.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldHud/FieldPopupAnswers.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanel.h"

namespace {

constexpr size_t kMessageLimitBytes = 299;

// The user setting that remembers how far the player has got with a quest, "quest_12" for quest
// 12. OnQuestSlotClick acts on "n" (the talk opens first) and "p" (the help panels are refreshed);
// both then become "1", and completing the quest removes the key.
std::string QuestKey(int32_t questId) { return "quest_" + std::to_string(questId); }

// A one-button message; the button only closes it.
void ShowMessageText(const std::string& message) { SceneManager::Get().ShowBox(OkNotice(message)); }

// A question whose first button answers the field with the command; the second only closes it.
void AskFieldWithConfirmKey(const std::string& message, const char* confirmKey, const std::string& command) {
    SceneManager::Get().ShowBox(
        {.message = message,
         .splitMessage = true,
         .buttons = {{.text = ::GetText(confirmKey), .target = kMainFieldSceneName, .command = command},
                     {.text = ::GetText("SceneManager.0001")}}});
}

}  // namespace

// The popup is animated before the building is looked up, so that happens even when the town has
// no collection building; only the camera move is skipped then.
void FieldMenuButtons::OnCollectionPopupClick(const std::string& /*name*/, int32_t /*number*/) {
    hud_.AnimateCollectionPopup(1, true);
    const RanchOnTileObjectInstance* building = objects_.GetObjectById(landmarks_.collectionBuildingId);
    if (building == nullptr || !building->mainImage) return;
    const UIPoint at = building->mainImage->GetPosition();
    GetFieldCamera().Pan({static_cast<float>(at.x), static_cast<float>(at.y + 100)}, 10,
                         selection_.FocusZoom());
}

// The monster demo replaces the current scene, while the other two open over it. A name that is
// neither demo button opens the console.
void FieldMenuButtons::OnDeveloperSceneClick(const std::string& name, int32_t /*number*/) {
    if (name == "MonsterDemoButton_MainField") {
        SceneManager::Get().ReplaceScene("MonsterDemo");
    } else {
        SceneManager::Get().OpenScene(name == "DemoButton_MainField" ? "DragonDemo" : "ConsoleCommand");
    }
}

// The energy-empty tooltip leads to the shop's energy items.
void FieldMenuButtons::OnEnergyShopClick(const std::string& /*name*/, int32_t /*number*/) {
    popupAnswers_.Answer("GotoEnergyShop");
}

// A selected dragon comes before a selected object, so one click closes one kind of menu. With
// neither selected the click does nothing.
void FieldMenuButtons::OnMainMenuClick(const std::string& /*name*/, int32_t /*number*/) {
    if (selection_.DragonNo() != -1) {
        balloons_.CloseDragonMenu();
    } else if (selection_.ObjectId() != kNoObjectId) {
        townEdit_.RefreshObjectBalloons();
    }
}

// The shop opens where it was last left.
void FieldMenuButtons::OnShopClick(const std::string& /*name*/, int32_t /*number*/) {
    SceneManager::Get().ReplaceScene("ShopCatalog");
}

// Opening the list counts as having seen the new dragons, so their mark goes out.
void FieldMenuButtons::OnDragonListClick(const std::string& /*name*/, int32_t /*number*/) {
    SceneManager::Get().OpenScene("DragonList");
    marks_.Set(FieldMarks::kNewDragonBall, false);
}

// The panel's integer tag carries the quest it stands for. With -1 it stands for no single quest,
// and the click opens the quest list, or a message when no quest is in progress.
void FieldMenuButtons::OnQuestPanelClick(const std::string& /*name*/, int32_t /*number*/) {
    UIPanel* holder = hud_.GetSubPanel(2);
    const UIElement* panel =
        holder ? SceneManager::FindChildByName(holder, "QuestPanel_MainField", true) : nullptr;
    if (panel == nullptr) return;
    const int32_t questId = panel->GetIntTag();
    if (questId != -1) {
        FeatureScreenHandoffs::Get().quest.OpenQuestTalk(questId, true);
        // The talk has now been shown. Storing "1" makes a later click on this quest's slot go to
        // the information panel instead of opening the talk again.
        SetUserSetting(QuestKey(questId), "1");
    } else if (GameStateManager::Get().questProgress.empty()) {
        ShowMessageText(::GetText("SceneMainField.0063"));
    } else {
        SceneManager::Get().OpenScene("QuestList");
    }
}

// This only asks. The quest is finished by whatever handles "UnlockQuest" when the confirming
// button sends it to the field.
void FieldMenuButtons::OnQuestCashFinishClick(const std::string& /*name*/, int32_t /*number*/) {
    AskFieldWithConfirmKey(::GetText("SceneMainField.0064"), "SceneMainField.0065", "UnlockQuest");
}

void FieldMenuButtons::OnQuestInfoCloseClick(const std::string& /*name*/, int32_t /*number*/) {
    // With no quest open, the next slot click differs from the stored id even for the same quest,
    // so OnQuestSlotClick builds the list afresh.
    questInfo_.SetOpenQuestId(-1);
    hud_.ShowSubPanel(EUGQuestInfo, false, true);
    questStrip_.BuildQuestScrollPanel();
    // The strip is fetched after the rebuild, so the icons below are set on the new slots. Setting
    // them before it would work on widgets about to be rebuilt.
    const UIPanel* strip = questStrip_.Panel();
    if (strip == nullptr) return;
    for (const auto& [questId, progress] : GameStateManager::Get().questProgress) {
        UIElement* unit = SceneManager::FindChildByName(strip, "Slot_Quest_" + std::to_string(questId), true);
        // A quest in progress may have no slot on the strip, so a missing one is passed over and
        // the loop goes on.
        if (unit == nullptr) continue;
        if (UIElement* icon = SceneManager::FindChildByName(unit, "npc_icon", true)) icon->SetRender(true);
        if (UIElement* dimmed = SceneManager::FindChildByName(unit, "npc_icon_disable", true))
            dimmed->SetRender(false);
        FieldQuestStrip::SetQuestEventImage(unit, questId, true);
    }
}

void FieldMenuButtons::OnQuestCompleteClick(const std::string& /*name*/, int32_t /*number*/) {
    std::string kinds;
    DataManager* store = GetDataManager();
    // A false result is the one that asks: the rewards would overflow, and kinds then holds the
    // text naming them, which the message uses twice. The reward is taken only if the player
    // confirms. Without a data store the check is skipped and the quest goes straight on to its
    // closing talk.
    if (store != nullptr && !store->CheckQuestRewardOverflow(questInfo_.OpenQuestId(), kinds)) {
        AskFieldWithConfirmKey(
            FormatTextLimited(kMessageLimitBytes, ::GetText("SceneMainField.0066"), kinds, kinds),
            "SceneMainField.0067", "GetQuestReward");
        return;
    }
    hud_.ShowSubPanel(EUGQuestInfo, false, false);
    const int32_t questId = questInfo_.OpenQuestId();
    FeatureScreenHandoffs::Get().quest.OpenQuestTalk(questId, false);
    // The finished quest needs no progress mark, so its key is removed rather than set to another
    // value.
    RemoveUserSetting(QuestKey(questId));
    sidePanels_.RefreshHelpPanels();
}

// Selects the quest first, then decides what to show. For a quest marked "n", the first click
// opens the talk, stores "1" and returns with the information panel still hidden; a second click
// finds the same id and the mark "1", and shows the panel.
void FieldMenuButtons::OnQuestSlotClick(const std::string& /*name*/, int32_t questId) {
    if (questId != questInfo_.OpenQuestId()) {
        questInfo_.SetOpenQuestId(questId);
        questInfo_.BuildQuestList();
    }
    // With the panel already up, changing its quest is enough. The mark is left as it is, so a
    // quest marked "n" still gets its talk on a later click made with the panel hidden.
    if (hud_.IsSubPanelShown(EUGQuestInfo)) return;
    const std::string mark = GetUserSetting(QuestKey(questId));
    if (mark == "n") {
        FeatureScreenHandoffs::Get().quest.OpenQuestTalk(questId, true);
        SetUserSetting(QuestKey(questId), "1");
        return;
    }
    if (mark == "p") {
        SetUserSetting(QuestKey(questId), "1");
        sidePanels_.RefreshHelpPanels();
    }
    hud_.ShowSubPanel(EUGQuestInfo, true, true);
}

void FieldMenuButtons::OnInventoryClick(const std::string& /*name*/, int32_t /*number*/) {
    if (GameStateManager::Get().inventoryLoaded) {
        SceneManager::Get().OpenScene("Inventory");
    } else if (RequestInvenList() == 1) {
        SceneManager::Get().OpenScene("Loading");
    }
    marks_.Set(FieldMarks::kNewItem, false);
}

// Names other than the gift box's lead to the options, so a further button routed here needs its
// own branch.
void FieldMenuButtons::OnSimpleSceneClick(const std::string& name, int32_t /*number*/) {
    if (name == "GiftboxPanel_MainField") {
        SceneManager::Get().OpenScene("Giftbox");
        marks_.Set(FieldMarks::kNewGift, false);
    } else {
        SceneManager::Get().OpenScene("Option");
    }
}

void FieldMenuButtons::OnMuseumClick(const std::string& /*name*/, int32_t /*number*/) {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* own = state.GetMyTown();
    const int32_t minimum = state.constants.museumMinLevel;
    // A missing own town is treated like a level that is too low. With a minimum of 10, level 9
    // gets the message and level 10 enters.
    if (own == nullptr || own->level < minimum) {
        ShowMessageText(FormatTextLimited(kMessageLimitBytes, ::GetText("SceneMainField.0068"), minimum));
        return;
    }
    // The museum offers to end the transfer lab's cool-down; without a lab it offers nothing.
    int32_t labNo = -1;
    const RanchOnTileObjectInstance* lab = objects_.GetObjectById(landmarks_.spreadLabId);
    // The lab's record number is used only if the landmark is set, the object is still on the
    // field and it has a record; if one of these fails, -1 stands for no lab.
    if (landmarks_.spreadLabId != kNoObjectId && lab != nullptr && lab->record != nullptr)
        labNo = lab->record->number;
    // Handed over on each visit, -1 included, and before the scene opens, so a lab number from an
    // earlier visit does not linger.
    FeatureScreenHandoffs::Get().museum.setMuseumLab(labNo);
    SceneManager::Get().OpenScene("Museum");
}

// Goes to the shop without a question, through the same answer a confirmed one would give. Names
// other than the money panel's mean the cash shop.
void FieldMenuButtons::OnCurrencyShopClick(const std::string& name, int32_t /*number*/) {
    popupAnswers_.Answer(name == "MoneyPanel_MainField" ? "GotoGoldShop" : "GotoCashShop");
}

// The click has already closed the tooltip on show, so a second click shows it again.
void FieldMenuButtons::OnToolTipPanelClick(const std::string& name, int32_t /*number*/) {
    if (name == "LevelPanel_MainField") {
        hud_.SwitchToolTip(FieldHud::kLevelToolTip);
    } else if (name == "EnergyPanel_MainField") {
        hud_.SwitchToolTip(FieldHud::kEnergyToolTip);
    } else if (name == "FoodPanel_MainField") {
        hud_.SwitchToolTip(FieldHud::kFoodToolTip);
    } else {
        hud_.SwitchToolTip(FieldHud::kArbeitToolTip);
    }
}

// The price is always gold here, whatever currency the row names; the answer checks it again.
void FieldMenuButtons::OnTileUnlockClick(const std::string& /*name*/, int32_t /*number*/) {
    const TileGroupMasterRecord* row = FindMasterRow(&DataManager::tileGroups, selection_.TileGroup());
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (row == nullptr || own == nullptr) return;
    // Gold equal to the price is enough: at a price of 500, 499 leads to the gold shop question
    // and 500 to the unlock question.
    if (own->gold < row->currency_amount) {
        AskFieldWithConfirmKey(::GetText("SceneMainField.0071"), "SceneMainField.0072", "GotoGoldShop");
        return;
    }
    // The tile group travels inside the command after a semicolon, "TileUnlock;7" for group 7, so
    // the answer does not depend on what is selected when it arrives.
    AskFieldWithConfirmKey(
        FormatTextLimited(kMessageLimitBytes, ::GetText("SceneMainField.0069"), row->currency_amount),
        "SceneMainField.0070", "TileUnlock;" + std::to_string(selection_.TileGroup()));
}

// Cash skips the level requirement, but never a locked preceding group.
void FieldMenuButtons::OnCashTileUnlockClick(const std::string& /*name*/, int32_t /*number*/) {
    const TileGroupMasterRecord* row = FindMasterRow(&DataManager::tileGroups, selection_.TileGroup());
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* own = state.GetMyTown();
    const TownObject* shown = state.GetCurrentTown();
    if (row == nullptr || own == nullptr || shown == nullptr) return;
    constexpr int32_t kSkipLevelChecks = 1;
    int32_t preceding = -1;
    // The result 3 means a preceding group is still locked, and the call has put that group's
    // number in preceding. The check runs on the town on show, while the cash compared below is
    // the player's own.
    if (shown->CheckTileGroupUnlock(selection_.TileGroup(), preceding, kSkipLevelChecks) == 3) {
        const TileGroupMasterRecord* before = FindMasterRow(&DataManager::tileGroups, preceding);
        // A preceding group without a master row leaves the name between the quotes empty; the
        // unlock is refused all the same.
        ShowMessageText("应该先解锁土地'" + (before ? before->tile_name : std::string()) + "' .");
        return;
    }
    if (own->cash < row->cash_unlock_amount) {
        AskFieldWithConfirmKey(::GetText("SceneMainField.0075"), "SceneMainField.0076", "GotoCashShop");
        return;
    }
    AskFieldWithConfirmKey(
        FormatTextLimited(kMessageLimitBytes, ::GetText("SceneMainField.0073"), row->cash_unlock_amount),
        "SceneMainField.0074", "TileCashUnlock;" + std::to_string(selection_.TileGroup()));
}

void FieldMenuButtons::OnEventPanelClick(const std::string& /*name*/, int32_t /*number*/) {
    TandrelManager::Get().ShowEvent();
}

void FieldMenuButtons::OnShareClick(const std::string& name, int32_t /*number*/) {
    // Both share buttons are hidden before the share is posted, whichever was clicked, and this
    // handler does not show them again. Without the bar the share still goes out.
    if (UIPanel* bar = hud_.GetSubPanel(EUGScreenShotBottom)) {
        for (const char* button : {"ShareToWXF", "ShareToWXFC"})
            if (UIElement* widget = SceneManager::FindChildByName(bar, button, true))
                widget->SetRender(false);
    }
    // The name picks the destination: "ShareToWXFC" posts with 1, the friends' timeline, and other
    // names with 0, a chat with a friend.
    const bool timeline = name == "ShareToWXFC";
    TandrelManager::Get().PostWXShare(timeline ? 1 : 0, "家园快照");
    std::cout << (timeline ? "主页分享到朋友圈" : "主页分享到好友对话") << '\n';
}

// The name is passed on because it alone tells town edit which of its buttons was clicked.
void FieldMenuButtons::OnEditButtonClick(const std::string& name, int32_t /*number*/) {
    townEdit_.OnEditModeButton(name);
}
