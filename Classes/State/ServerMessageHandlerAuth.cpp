#include "State/ServerMessageHandlerAuth.h"

#include <string>
#include <vector>

#include "App/Log.h"
#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/RequestBuilders.h"
#include "Network/ScreenRoles.h"
#include "Network/ServerMessageHandler.h"
#include "State/AccountNotices.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/LoginReplyParts.h"
#include "State/LoginReplyTable.h"
#include "State/MasterRows.h"
#include "State/ReplyReading.h"
#include "State/RewardEventText.h"
#include "State/SceneCalls.h"
#include "State/SharedReplyParts.h"
#include "State/StatusArray.h"
#include "State/TownObject.h"

namespace {

// "S" of a reply: -1 when missing.
int32_t ReplyStatus(const PropertyTree& reply) { return reply.HasKey("S") ? reply.GetInt("S") : -1; }

// One notification gains a few levels at most; each level-up event becomes a popup the player
// answers, so a longer list is damaged and none of it is shown.
constexpr int32_t kMaxLevelUpEvents = 20;
constexpr int32_t kMaxLevelUpRewards = 50;

void ApplyTownLevelUp(const PropertyTree& e) {
    if (!e.IsListOfAtMost("TOWN_LEVEL_UP", kMaxLevelUpEvents)) {
        LogPrintf("Error : TOWN_LEVEL_UP holds %d events, more than %d; none is shown\n",
                  e.GetArraySize("TOWN_LEVEL_UP"), kMaxLevelUpEvents);
        return;
    }
    RewardEventGroups groups;
    for (int32_t i = 0, size = e.GetArraySize("TOWN_LEVEL_UP"); i < size; ++i) {
        const PropertyTree* entry = e.GetObject("TOWN_LEVEL_UP", i);
        if (!entry) continue;
        if (!entry->IsListOfAtMost("REWARDS", kMaxLevelUpRewards)) continue;
        RewardEventGroup& group = groups[entry->GetInt("EVENT_ID")];
        group.name = entry->GetString("NAME");
        for (int32_t r = 0, rewards = entry->GetArraySize("REWARDS"); r < rewards; ++r) {
            if (const PropertyTree* reward = entry->GetObject("REWARDS", r)) group.AddReward(reward);
        }
    }
    QueueRewardEvents(groups);
}

// The server pays each level's cash and gold bonus as the town reaches it, after the reply's other
// rewards and within the purses' caps: they are taken here, while the reply that raised the level
// is in hand, so that the level-up popup shows and floats what the purses gained, not the table's
// figures (at the gold cap "+6000" floated while the store kept its gold). A level the reply did not
// raise (the notification repeats it), or one a login names for a town this run never held, takes
// nothing.
void TakeLevelBonuses(TownObject& own, int32_t level) {
    const int32_t before = own.LevelBeforeReply();
    if (before < 1 || before >= level) return;
    TownObject::LevelBonus taken;
    for (int32_t reached = before + 1; reached <= level; ++reached) {
        const TownLevelMasterRecord* row = FindMasterRow(&DataManager::townLevels, reached);
        if (row == nullptr) continue;
        own.TakeReward(OBJECT_KIND_CURRENCY, CURRENCY_GOLD, row->bonus_gold, -1,
                       [&taken](int32_t count) { taken.gold += count; });
        own.TakeReward(OBJECT_KIND_CURRENCY, CURRENCY_CASH, row->bonus_cash, -1,
                       [&taken](int32_t count) { taken.cash += count; });
    }
    own.levelBonusTaken[level] = taken;
}

void ApplyBuffs(const PropertyTree& e) {
    std::vector<Buff>& buffs = GameStateManager::Get().buffs;
    buffs.clear();
    for (int32_t i = 0, size = e.GetArraySize("BUFF"); i < size; ++i) {
        if (const PropertyTree* entry = e.GetObject("BUFF", i)) buffs.push_back(Buff::FromObject(*entry));
    }
}

bool HasNewPresent(const PropertyTree& tree) {
    return tree.HasKey("IS_NEW_PRESENT") && tree.GetString("IS_NEW_PRESENT") == "Y";
}

void ApplyNotices(const PropertyTree& a) {
    if (HasNewPresent(a)) PostAccountNotice(AccountNotice::NewPresent);
    const std::string popup = a.GetString("POPUP");
    if (!popup.empty()) PostAccountNotice(AccountNotice::PopupMessage, popup);
}

void ApplyResumeData(const PropertyTree& reply, const PropertyTree& data, TownObject& own) {
    GameStateManager& state = GameStateManager::Get();
    own.ApplyStatusArray(data);
    state.LoadDragons(data, state.ownAccountNo, false);
    for (int32_t i = 0, size = data.GetArraySize("FOBJECT_FOR_ARBEIT"); i < size; ++i) {
        const PropertyTree* row = data.GetObject("FOBJECT_FOR_ARBEIT", i);
        FieldObjectData* object = row ? own.GetFieldObjectData(ReadServerObjectNumber(*row)) : nullptr;
        if (object && !object->Load(*row))
            LogPrintf("Error : working object row %d lies off the town's grid\n", i);
    }
    LoadMatingReceipts(data, own);
    const PropertyTree* e = reply.GetObject("E");
    own.npcTownHelpFlag =
        (e && e->HasKey("IS_ARBEITABLE_VORO_TOWN")) ? e->GetBool("IS_ARBEITABLE_VORO_TOWN") : 1;
    if (e) LoadForcedResearchTimes(*e);
    own.messageWallLastNo = data.GetInt("MESSAGE_WALL_LAST_NO");
    state.LoadSocialTowns(data);
    LoadProfileList(data);
    PostAccountNotice(AccountNotice::FriendProfilesLoaded);
    if (HasNewPresent(data)) PostAccountNotice(AccountNotice::NewPresent);
    if (data.HasKey("DRAGON_INVENTORY_COUNT"))
        own.dragonInventoryCount = ReadTownCounter(data, "DRAGON_INVENTORY_COUNT");
}

// The own town's status array and the lists the login reads whole; an array no town can be read
// from (the login makes the town anew, so it would show level 0 with an empty purse), or a list
// that is no list or longer than any town holds, makes the reply damaged before anything of it is
// applied.
bool LoginTownReadable(const PropertyTree& data) {
    StatusArray status;
    return StatusArray::Read(data, status) && data.IsListOfAtMost("INVEN", TownObject::kMaxInventoryRows) &&
           data.IsListOfAtMost("COLLECTION_ITEMS", TownObject::kMaxCollectionItemRows) &&
           GameStateManager::TownRowsWithinBounds(data) && GameStateManager::LoginQuestsWithinBounds(data);
}

}  // namespace

int HandleAuthLogin(ServerMessageHandler& handler, PropertyTree& reply, int32_t relogin) {
    std::vector<std::string> keys;
    if (reply.GetKeys(keys) == 0) return -1;
    const int32_t status = ReplyStatus(reply);
    if (status != 0) return status;
    // Every part reads the account data and its account number: without them the reply is
    // damaged and nothing changes.
    const PropertyTree* data = reply.GetObject("D");
    if (!data || data->GetInt("NO") < 0) return -1;
    if (!LoginTownReadable(*data)) return -1;
    // A relogin renews the session of the player already playing: a reply for another account
    // is not this player's, and taking it would drop the town on show for a stranger's.
    const int32_t ownAccountNo = GameStateManager::Get().ownAccountNo;
    if (relogin != 0 && ownAccountNo != -1 && data->GetInt("NO") != ownAccountNo) {
        LogPrintf("Error : a relogin reply names account %d, not the player's\n", data->GetInt("NO"));
        return -1;
    }
    ReadLoginReply(LoginReply{reply, *data, relogin, handler});
    return 0;
}

int HandleAuth1001(ServerMessageHandler&, PropertyTree& reply) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (reply.HasKey("REMAIN_MATING_CNT") && own)
        own->remainMatingCount = ReadTownCounter(reply, "REMAIN_MATING_CNT");
    if (reply.HasKey("U") && own) {
        const int32_t level = reply.GetInt("U");
        if (StatusArray::IsTownLevel(level)) {
            TakeLevelBonuses(*own, level);
            own->level = level;
            PostAccountNotice(AccountNotice::LevelUp, std::to_string(own->level));
        } else {
            LogPrintf("Error : a level notification names level %d, which no town has; it is ignored\n",
                      level);
        }
    }
    if (const PropertyTree* q = reply.GetObject("Q")) GameStateManager::Get().LoadQuests(*q, false);
    if (const PropertyTree* e = reply.GetObject("E")) {
        ApplyTownLevelUp(*e);
        ApplyBuffs(*e);
    }
    if (const PropertyTree* a = reply.GetObject("A")) ApplyNotices(*a);
    return 0;
}

int HandleAuthResume(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = ReplyStatus(reply);
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = GameStateManager::Get().GetMyTown();
    // The resume reloads the town's rows as the login does, with the login's bounds. A reply
    // refused whole changes nothing, the game clock included.
    if (data && (!own || !GameStateManager::TownRowsWithinBounds(*data))) return -1;
    SetClockFromReply(reply);
    if (!data) return 0;
    ApplyResumeData(reply, *data, *own);
    PostAccountNotice(AccountNotice::TownResumed);
    RequestFriendVisitList();
    return 0;
}

// The platform, the title and the friend screens let go of the account (the withdrawal notice),
// the state forgets it, and the title opens.
int HandleAuthWithdrawal(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = ReplyStatus(reply);
    if (status != 0) return status;
    if (!reply.HasKey("D")) return 0;
    PostAccountNotice(AccountNotice::Withdrawn);
    if (TownObject* own = GameStateManager::Get().GetMyTown()) own->nickname.clear();
    ForgetAccountState();
    // The session of a given-up account must not sign anything more.
    NetworkUnit::Get().SetLoginKey("");
    // Nor send what it queued: a purchase or a request would go out unsigned, and its answer would
    // reach the title.
    NetworkUnit::Get().DropAccountRequests();
    ReplaceScene(ScreenOf(ScreenRole::Title));
    return 0;
}

void RegisterAuthReplyHandlers() {
    RegisterReplyHandler(ProtocolId::AuthLoginAccount,
                         [](ServerMessageHandler& h, PropertyTree& t) { return HandleAuthLogin(h, t, 0); });
    RegisterReplyHandler(ProtocolId::AuthLogin,
                         [](ServerMessageHandler& h, PropertyTree& t) { return HandleAuthLogin(h, t, 0); });
    RegisterReplyHandler(ProtocolId::AuthRelogin,
                         [](ServerMessageHandler& h, PropertyTree& t) { return HandleAuthLogin(h, t, 1); });
    RegisterReplyHandler(ProtocolId::Auth1001, HandleAuth1001);
    RegisterReplyHandler(ProtocolId::AuthResume, HandleAuthResume);
    RegisterReplyHandler(ProtocolId::AuthWithdrawal, HandleAuthWithdrawal);
}
