// The town field's answers to its questions: each popup button aimed at "MainField" carries a
// command, an exact word or a prefix word, one separator and a number. The table below is tried in
// order and the first command that matches acts. An answer reads the field's selections as they
// stand when it arrives, unless its command names what it was asked for (a building's cash unlock),
// and "Loading" opens only over a request that was queued.
#include "Scene/GameScene/FieldHud/FieldPopupAnswers.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/RequestBuilders.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/FieldCore/FieldSceneCalls.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldHud/FieldMenuRequests.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneLoading.h"
#include "UI/SceneManager.h"

namespace {

using Targets = FieldPopupAnswers::Targets;

constexpr int32_t kQuestInfoPanel = 6;
constexpr size_t kOverflowMessageBytes = 299;

// The number after a prefix word and its separator: an optional sign and the digits that follow;
// 0 when there is no digit or the number does not fit.
int32_t NumberAfter(std::string_view command, std::string_view word) {
    if (command.size() <= word.size() + 1) return 0;
    std::string_view text = command.substr(word.size() + 1);
    if (text.starts_with('+')) text.remove_prefix(1);
    int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() ? number : 0;
}

// The word followed by nothing or by a separator: a letter or digit would make it another word
// ("UnlockTransferMuseumInfo" is not "UnlockTransfer").
bool StartsWithWord(std::string_view command, std::string_view word) {
    if (!command.starts_with(word)) return false;
    return command.size() == word.size() ||
           std::isalnum(static_cast<unsigned char>(command[word.size()])) == 0;
}

void OpenLoadingIfQueued(int queued) {
    if (queued == 1) SceneManager::Get().OpenScene("Loading");
}

// The two-button offer whose first button answers the command and whose second only closes it.
void AskField(const std::string& message, const std::string& button, const std::string& command) {
    SceneManager::Get().ShowBox(
        {.message = message,
         .splitMessage = true,
         .buttons = {{.text = button, .target = kMainFieldSceneName, .command = command},
                     {.text = ::GetText("SceneManager.0001")}}});
}

void OfferShop(const char* messageKey, const char* buttonKey, const char* shopCommand) {
    AskField(::GetText(messageKey), ::GetText(buttonKey), shopCommand);
}

// Every stacked scene gives way to the shop.
void OpenShop(const char* pathWord, int32_t tab) {
    FeatureScreenHandoffs::Get().shop.setPage(pathWord, tab);
    SceneManager::Get().ReplaceScene("ShopCatalog");
}

TownObject* OwnTown() { return GameStateManager::Get().GetMyTown(); }

const FieldObjectData* SelectedRecord(const Targets& field) {
    return field.scene.ObjectRecord(field.selection.ObjectId());
}

void SetMasterDragon(const Targets& field, int32_t) {
    OpenLoadingIfQueued(RequestDragonMaster(field.selection.DragonNo()));
}

void NewNameFirstError(const Targets&, int32_t) {
    FeatureScreenHandoffs::Get().dragons.renameFirstDragon();
    SceneManager::Get().OpenScene("DragonNewName");
}

void ShowMoneyTreeList(const Targets& field, int32_t) {
    const FieldObjectData* tree = SelectedRecord(field);
    if (tree == nullptr) return;
    FeatureScreenHandoffs::Get().gifts.setMoneyTree(tree->number);
    SceneManager::Get().OpenScene("MoneyTreeList");
}

// The cash unlocks are priced again as the answer arrives; a wait that has ended meanwhile sends
// nothing.
void UnlockResearch(const Targets& field, int32_t) { field.menuRequests.SendResearchUnlock(); }

void UnlockHarvest(const Targets& field, int32_t objectNo) { field.menuRequests.SendHarvestUnlock(objectNo); }

// Asked when the building's menu lay over the building; the building must still be the one selected.
void UpgradeObject(const Targets& field, int32_t objectNo) {
    const FieldObjectData* selected = SelectedRecord(field);
    if (selected != nullptr && selected->number == objectNo) field.menuRequests.RequestUpgradeOfSelected();
}

void UnlockTransfer(const Targets& field, int32_t objectNo) {
    field.menuRequests.SendTransferUnlock(objectNo);
}

// The museum's offer names the laboratory it was opened for.
void UnlockTransferMuseumInfo(const Targets& field, int32_t) {
    const int32_t labNo = FeatureScreenHandoffs::Get().museum.museumLab();
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    const FieldObjectData* lab = labNo != -1 && shown != nullptr ? shown->GetFieldObjectData(labNo) : nullptr;
    if (lab != nullptr) field.menuRequests.SendLabUnlock(*lab);
}

// After a refused move or edit the relogin reloads the town, so the field matches the server again.
void Relogin(const Targets&, int32_t) {
    const TandrelManager& platform = TandrelManager::Get();
    OpenLoadingIfQueued(RequestAuthRelogin(platform.memberNo, platform.nickname));
}

// The listed price is always weighed against gold, whatever currency the row names. An answer
// given twice before its request is answered (two taps in one frame) pays once: the request's own
// guard refuses the second; another land's unlock queues behind it.
void TileUnlock(const Targets&, int32_t groupId) {
    const TileGroupMasterRecord* row = FindMasterRow(&DataManager::tileGroups, groupId);
    const TownObject* own = OwnTown();
    if (row == nullptr || own == nullptr) return;
    if (own->gold < row->currency_amount) {
        OfferShop("SceneMainField.0096", "SceneMainField.0097", "GotoGoldShop");
        return;
    }
    OpenLoadingIfQueued(RequestTileGroupUnlock(groupId, row->currency_type, row->currency_amount));
}

void TileCashUnlock(const Targets&, int32_t groupId) {
    const TileGroupMasterRecord* row = FindMasterRow(&DataManager::tileGroups, groupId);
    const TownObject* own = OwnTown();
    if (row == nullptr || own == nullptr) return;
    if (own->cash < row->cash_unlock_amount) {
        OfferShop("SceneMainField.0098", "SceneMainField.0099", "GotoCashShop");
        return;
    }
    OpenLoadingIfQueued(RequestTileGroupUnlock(groupId, CURRENCY_CASH, row->cash_unlock_amount));
}

// The sale's reply removes the object; its move-and-sell panel goes at once.
void SellFieldObject(const Targets& field, int32_t objectNo) {
    if (RequestShopSell(objectNo) != 1) return;
    field.scene.RemoveObjectChild(objectNo, "EditModePanel_MainField");
    SceneManager::Get().OpenScene("Loading");
}

void RemoveFriend(const Targets& field, int32_t accountNo) {
    if (RequestFriendRemove(accountNo) != 1) return;
    field.friendList.NoteRemoval(accountNo);
    SceneManager::Get().OpenScene("Loading");
}

// Finishing the selected quest with cash; `checkOverflow` first warns when rewards would be lost.
void UnlockQuest(const Targets& field, bool checkOverflow, const char* messageKey, const char* buttonKey) {
    const int32_t questId = field.questInfo.OpenQuestId();
    const int32_t price = GameStateManager::Get().QuestCashFinishPrice(questId);
    const TownObject* own = OwnTown();
    if (price < 0 || own == nullptr) return;
    if (own->cash < price) {
        OfferShop(messageKey, buttonKey, "GotoCashShop");
        return;
    }
    std::string overflow;
    DataManager* store = GetDataManager();
    if (checkOverflow && store != nullptr && !store->CheckQuestRewardOverflow(questId, overflow)) {
        AskField(
            FormatTextLimited(kOverflowMessageBytes, ::GetText("SceneMainField.0102"), overflow, overflow),
            ::GetText("SceneMainField.0103"), "UnlockQuestEx");
        return;
    }
    OpenLoadingIfQueued(RequestQuestUnlock(questId, CURRENCY_CASH, price));
}

void UnlockQuestChecked(const Targets& field, int32_t) {
    UnlockQuest(field, true, "SceneMainField.0100", "SceneMainField.0101");
}

void UnlockQuestAccepted(const Targets& field, int32_t) {
    UnlockQuest(field, false, "SceneMainField.0104", "SceneMainField.0105");
}

// The reward comes with the quest's finishing dialogue.
void GetQuestReward(const Targets& field, int32_t) {
    field.hud.ShowSubPanel(kQuestInfoPanel, false, false);
    const int32_t questId = field.questInfo.OpenQuestId();
    FeatureScreenHandoffs::Get().quest.OpenQuestTalk(questId, false);
    RemoveUserSettingIndexed("quest", questId);
    field.sidePanels.RefreshHelpPanels();
}

void GotoReview(const Targets&, int32_t) {
    TandrelManager::Get().OpenStoreReview(true);
    SceneManager::Get().CloseScene("Review");
    RemoveUserSetting("review_delay");
    RemoveUserSetting("review_delay_time");
}

// The deferred "review" event reads both settings to decide when to ask again.
void DelayReview(const Targets&, int32_t) {
    const std::string delayed = GetUserSetting("review_delay");
    // Counted in 64 bits: a stored count of INT32_MAX stays there instead of wrapping.
    const int64_t next = int64_t{ParseDecimalOr(delayed, 0)} + 1;
    SetUserSettingInt("review_delay",
                      delayed.empty() ? 1 : static_cast<int32_t>(std::min<int64_t>(next, INT32_MAX)));
    SetUserSettingInt("review_delay_time", static_cast<int32_t>(GetServerTimeSeconds()));
}

void AddHelperAsFriend(const Targets&, int32_t accountNo) {
    OpenLoadingIfQueued(RequestFriendAdd(accountNo));
}

// A friend or visitor unit: in edit mode the removal question (never for an NPC town), else a
// visit unless that town is already on show.
void FriendListUnit(const Targets& field, int32_t accountNo) {
    const GameStateManager& state = GameStateManager::Get();
    if (field.friendList.IsEditMode()) {
        if (state.npcTowns.contains(accountNo)) return;
        const TownObject* town = state.GetTown(accountNo);
        AskField(
            FormatText(::GetText("SceneMainField.0106"), town != nullptr ? town->nickname : std::string()),
            "确定", "RemoveFriend;" + std::to_string(accountNo));
        return;
    }
    const TownObject* shown = state.GetCurrentTown();
    if (shown != nullptr && shown->accountNo == accountNo) return;
    if (RequestFriendVisit(accountNo) != 1) return;
    if (SceneLoading* loading = SceneManager::Get().GetSceneLoading()) loading->visit = true;
    SceneManager::Get().OpenScene("Loading");
}

void ConfirmExpandInven(const Targets&, int32_t) { OpenLoadingIfQueued(RequestDragonAddDragonInven()); }

using Answer = void (*)(const Targets& field, int32_t number);

struct PopupAnswer {
    std::string_view word;
    bool prefix;  // the word, one separator, then a number
    Answer answer;
};

constexpr PopupAnswer kAnswers[] = {
    {"SetMasterDragon", false, SetMasterDragon},
    {"GotoEnergyShop", false, [](const Targets&, int32_t) { OpenShop("/energy/", 5); }},
    {"GotoHeartShop", false, [](const Targets&, int32_t) { OpenShop("/heart/", 5); }},
    {"GotoCashShop", false, [](const Targets&, int32_t) { OpenShop("/ruby/", 6); }},
    {"GotoGoldShop", false, [](const Targets&, int32_t) { OpenShop("/gold/", 6); }},
    {"GotoBuildingShop", false, [](const Targets&, int32_t) { OpenShop(nullptr, 1); }},
    {"GotoShopLair", false, [](const Targets&, int32_t) { OpenShop("/dragon_slot_up/", 5); }},
    {"NewNameFirstError", false, NewNameFirstError},
    {"ShowMoneyTreeList", false, ShowMoneyTreeList},
    {"UnlockResearch", false, UnlockResearch},
    {"UnlockHarvest", true, UnlockHarvest},
    {"UpgradeObject", true, UpgradeObject},
    // Before the laboratory's own question, whose word begins the same.
    {"UnlockTransferMuseumInfo", false, UnlockTransferMuseumInfo},
    {"UnlockTransfer", true, UnlockTransfer},
    {"Relogin", false, Relogin},
    {"TileUnlock", true, TileUnlock},
    {"TileCashUnlock", true, TileCashUnlock},
    {"SellFieldObject", true, SellFieldObject},
    {"RemoveFriend", true, RemoveFriend},
    {"UnlockQuest", false, UnlockQuestChecked},
    {"UnlockQuestEx", false, UnlockQuestAccepted},
    {"GetQuestReward", false, GetQuestReward},
    {"GotoReview", false, GotoReview},
    {"DelayReview", false, DelayReview},
    {"AddButton_ArbeitMenuExtended", true, AddHelperAsFriend},
    {"Slot_FriendList", true, FriendListUnit},
    {"ConfirmExpandInven", false, ConfirmExpandInven},
};

}  // namespace

bool FieldPopupAnswers::Answer(std::string_view command) {
    for (const PopupAnswer& entry : kAnswers) {
        const bool matches = entry.prefix ? StartsWithWord(command, entry.word) : command == entry.word;
        if (!matches) continue;
        entry.answer(targets_, entry.prefix ? NumberAfter(command, entry.word) : 0);
        return true;
    }
    return false;
}
