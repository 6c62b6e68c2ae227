// Taps on a friend's objects while visiting: the money tree, the message wall, helping at a building
// (paid at once, reported in the arbeit batch) and the menu of who already helps there.
#include <string>

#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
#include "Data/DataManager.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Friends/ProfileImageManager.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeList.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownName.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

// Sorts a tap by the tapped record: money trees first, then the mailbox, then helping, and the
// first match ends the handling. An account of -1 on a record means nobody holds it; a tree held
// by a third player, or a building where the player already helps, gives no reaction. Helping
// changes the record and the player's points locally, queues the report, and undoes both if it
// cannot be queued. The harvest effect and the worker menu use selectedObjectId, so the tapped
// object must already be selected.
void SceneMainField::OnFriendObjectTapped(int32_t objectNo) {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* host = state.GetCurrentTown();
    const TownObject* own = state.GetMyTown();
    FieldObjectData* record = host ? host->GetFieldObjectData(objectNo) : nullptr;
    if (record == nullptr || !record->insideUnlockedArea || own == nullptr) return;
    if (record->HasMasterTag("/moneytree/")) {
        if (record->moneyTreeAccount == -1) {
            // The list hangs money on the tree it names: the tapped one, not the one set last.
            SceneMoneyTreeList::Get().treeObjectNo = record->number;
            SceneManager::Get().OpenScene("MoneyTreeList");
        } else if (record->moneyTreeAccount == own->accountNo) {
            SceneManager::Get().ShowPopup(::GetText("SceneMainField.0114"), ::GetText("SceneMainField.0115"),
                                          kSceneName, "ShowMoneyTreeList", {}, ::GetText("SceneManager.0001"),
                                          {}, {}, {});
        }
        return;
    }
    if (record->HasMasterTag("/mailbox/")) {
        SceneManager::Get().OpenScene("MessageWall");
        CloseObjectMenu();
        RefreshResourcePanel();
        return;
    }
    if (record->CanArbeit()) {
        HelpAtFriendObject(*record);
    } else if (record->arbeitAccount != -1 && record->arbeitAccount != own->accountNo) {
        ShowWorkerMenu(*record);
    }
}

// Works in a fixed order: start the help, spend the point, queue the report, and only then pay the
// rewards and lower the host's counts. Each early return therefore leaves points, rewards and
// counts as they were.
void SceneMainField::HelpAtFriendObject(FieldObjectData& record) {
    GameStateManager& state = GameStateManager::Get();
    TownObject* own = state.GetMyTown();
    TownObject* host = state.GetCurrentTown();
    if (own == nullptr || host == nullptr) return;
    // Kept for the rollback below, which has to restore the worker and time that the record held
    // before StartArbeit.
    const int32_t formerWorker = record.arbeitAccount;
    const int64_t formerWorkTime = record.arbeitTimeMs;
    if (!record.StartArbeit()) return;
    // The points fall first: the help that uses the last one sends the batch at once.
    --own->arbeitPoints;
    if (!AddArbeit(record.number)) {
        // The server would never hear of this help: it is not given, and pays nothing.
        ++own->arbeitPoints;
        record.arbeitAccount = formerWorker;
        record.arbeitTimeMs = formerWorkTime;
        return;
    }
    vesk::SoundManager::Get().PlaySound("Sound_UI_023", false);
    // Tests the count after spending: a player who had 1 point is now at 0, so the friend popup
    // closes.
    if (own->arbeitPoints < 1) {
        RefreshHelpPanels();
        CloseFriendPopup();
    }
    // Without a master row nothing is paid, but the help still stands and the counts below still
    // drop.
    if (const ArbeitMasterRecord* row = FindMasterRow(&DataManager::arbeits, record.masterObjectId)) {
        const std::pair<int32_t, int32_t> rewards[] = {{kGold, row->reward_from_gold},
                                                       {kCash, row->reward_from_cash},
                                                       {kEnergy, row->reward_from_energy},
                                                       {kHeart, row->reward_from_heart},
                                                       {kTownXp, row->reward_from_town_xp}};
        // Amounts of zero or less are skipped: a row with 50 gold, 2 hearts and zeros elsewhere
        // makes two PayCurrency calls, both to the player's own town.
        for (const auto& [currency, amount] : rewards) {
            if (amount > 0) PayCurrency(*own, record.number, currency, amount);
        }
    }
    // The building shows the helper's picture once it has arrived.
    const std::string& picture = TandrelManager::Get().profileImageUrl;
    if (!picture.empty()) ProfileImageManager::Get().RequestProfileImage(own->accountNo, picture, record.number);
    ShowHarvestEffect(selectedObjectId, record.number, false, false);
    // Lowered before RefreshHelpPanels so that the panels are refreshed with this help already
    // counted.
    --host->arbeitRemainCount;
    --host->arbeitRemainObjects;
    RefreshHelpPanels();
}

// Hangs the menu on the selected object and writes the worker's account into its button names, so
// a click message carries the account to act on.
void SceneMainField::ShowWorkerMenu(const FieldObjectData& record) {
    RanchOnTileObjectInstance* selected = objects.GetObjectById(selectedObjectId);
    // Either variant already being open ends the call, so repeated taps do not stack menus.
    if (selected == nullptr || selected->HasChildElement("ArbeitMenu") ||
        selected->HasChildElement("ArbeitMenuExtended"))
        return;
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* worker = state.GetTown(record.arbeitAccount);
    // A worker whose town is not known counts as no friend and gets the extended menu.
    const bool friendly = worker != nullptr && worker->isFriend;
    const char* name = friendly ? "ArbeitMenu" : "ArbeitMenuExtended";
    if (selected->HasChildElement("ArbeitOccupied")) selected->RemoveChildElement("ArbeitOccupied");
    UIElement* added = AddObjectMenu(*selected, name);
    if (added == nullptr) return;
    const std::string account = std::to_string(record.arbeitAccount);
    // Appends the account after a semicolon: for account 1234 the visit button becomes
    // "VisitButton_ArbeitMenu;1234". Buttons are looked up by their plain name, so each can be
    // renamed only once.
    auto rename = [&](const char* button) {
        if (UIElement* found = SceneManager::FindChildByName(added, button, true))
            found->SetName(std::string(button) + ";" + account);
    };
    rename("VisitButton_ArbeitMenu");
    // Only the extended menu, used for workers who are not friends, has its add button renamed.
    if (!friendly) rename("AddButton_ArbeitMenuExtended");
    if (UIElement* label = SceneManager::FindChildByName(added, "friend_name", true))
        label->SetText(ShownTownName(worker != nullptr ? worker->nickname : std::string()));
}
