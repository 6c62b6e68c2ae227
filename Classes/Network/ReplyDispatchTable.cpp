/*
 * Answers two separate questions about a message id: whether the client knows it, and which
 * function currently handles it. The first is settled by a constant sorted array, searched by
 * FindEntry; the second by the handlers_ map, filled at run time. Register checks the array before
 * it writes to the map, so the map holds only ids from the array. Find reads the map alone, and a
 * known id yields null there until its feature has registered.
 */
#include "Network/ReplyDispatchTable.h"

#include <algorithm>
#include <iterator>

#include "App/Log.h"
#include "Network/ProtocolId.h"

namespace {
// The ids are named unqualified here only: a using-directive at namespace scope would reach every
// file compiled after this one in the same unity file.
namespace reply_ids {
using namespace ProtocolId;

// Ascending by id. 50000 (several replies in one) is handled by the dispatcher itself.
constexpr ReplyTableEntry kEntries[] = {
    {AuthLoginAccount, "HandleAuthLogin"},
    {Auth1001, "HandleAuth1001"},
    {AuthLogin, "HandleAuthLogin"},
    {AuthResume, "HandleAuthResume"},
    {AuthRelogin, "HandleAuthLogin"},
    {AuthWithdrawal, "HandleAuthWithdrawal"},
    {Field3001, "HandleField3001"},
    {ShopSell, "HandleShopSell"},
    {Field3003, "HandleField3003"},
    {Field3004, "HandleField3004"},
    {TileGroupUnlock, "HandleTileGroupUnlock"},
    {FieldHarvestUnlock, "HandleFieldHarvestUnlock"},
    {FieldHarvestBatch, "HandleFieldHarvestBatch"},
    {FieldMoveBatch, "HandleFieldMoveBatch"},
    {FieldEditBatch, "HandleFieldEditBatch"},
    {FieldEditBatchFlush, "HandleFieldEditBatch2"},
    {FieldUpgrade, "HandleFieldUpgrade"},
    {LairList, "HandleLairList"},
    {LairPlace, "HandleLairPlace"},
    {LairDrop, "HandleLairDrop"},
    {LairUnlock, "HandleLairUnlock"},
    {DragonMaster, "HandleDragonMaster"},
    {DragonChangeBall, "HandleDragonChangeBall"},
    {DragonHeart, "HandleDragonHeart"},
    {Dragon4007, "HandleDragon4007"},
    {DragonBallList, "HandleDragonBallList"},
    {DragonEditName, "HandleDragonEditName"},
    {LairUpgrade, "HandleLairUpgrade"},
    {SpreadSpread, "HandleSpreadSpread"},
    {SpreadRetry, "HandleSpreadRetry"},
    {SpreadUnlock, "HandleSpreadUnlock"},
    {DragonGetDragonInven, "HandleDragonGetDragonInven"},
    {DragonAddDragonInven, "HandleDragonAddDragonInven"},
    {DragonSellDragonInven, "HandleDragonSellDragonInven"},
    {ShopBuyNPlace, "HandleShopBuyNPlace"},
    {ShopBuyNPlaceDragon, "HandleShopBuyNPlaceDragon"},
    {ShopBuyNUse, "HandleShopBuyNUse"},
    {ShopLimitList, "HandleShopLimitList"},
    {FriendList, "HandleFriendList"},
    {FriendAdd, "HandleFriendAdd"},
    {FriendRecommend, "HandleFriendRecommend"},
    {FriendFind, "HandleFriendFind"},
    {FriendVisit, "HandleFriendVisit"},
    {Friend6007, "HandleFriend6007"},
    {FriendRemove, "HandleFriendRemove"},
    {FriendKakaoFriendList, "HandleFriendKakaoFriendList"},
    {FriendKakaoInviteList, "HandleFriendKakaoInviteList"},
    {FriendKakaoInvite, "HandleFriendKakaoInvite"},
    {FriendArbeitBatch, "HandleFriendArbeitBatch"},
    {FriendVisitList, "HandleFriendVisitList"},
    {ResearchStart, "HandleResearchStart"},
    {Research7001, "HandleResearch7001"},
    {ResearchUnlock, "HandleResearchUnlock"},
    {MatingRequest, "HandleMatingRequest"},
    {Mating8001, "HandleMating8001"},
    {Mating8002, "HandleMating8002"},
    {MatingUnlock, "HandleMatingUnlock"},
    {QuestReward, "HandleQuestReward"},
    {QuestUnlock, "HandleQuestUnlock"},
    {MsgWallSendMsg, "HandleMsgWallSendMsg"},
    {MsgWallList, "HandleMsgWallList"},
    {MsgWallDelete, "HandleMsgWallDelete"},
    {MsgWallTodayMsg, "HandleMsgWallTodayMsg"},
    {BillingOrder, "HandleBillingOrder"},
    {BillingPresent, "HandleBillingPresent"},
    {BillingEventOrder, "HandleBillingEventOrder"},
    {MissionStart, "HandleMissionStart"},
    {MissionFinish, "HandleMissionFinish"},
    {Mission19002, "HandleMission19002"},
    {AdventureStart, "HandleAdventureStart"},
    {AdventureFinish, "HandleAdventureFinish"},
    {InvenPlace, "HandleInvenPlace"},
    {InvenUse, "HandleInvenUse"},
    {CollectionReward, "HandleCollectionReward"},
    {Collection21003, "HandleCollection21003"},
    {InvenList, "HandleInvenList"},
    {InvenListEditMode, "HandleInvenListEditMode"},
    {InvenSell, "HandleInvenSell"},
    {InvenPresentList, "HandleInvenPresentList"},
    {InvenPresentAccept, "HandleInvenPresentAccept"},
    {InvenPresentRemove, "HandleInvenPresentRemove"},
    {InvenKakaoList, "HandleInvenKakaoList"},
    {FriendKakaoPresent, "HandleFriendKakaoPresent"},
    {InvenKakaoAccept, "HandleInvenKakaoAccept"},
    {MoneyTreeHang, "HandleMoneyTreeHang"},
    {MoneyTree22001, "HandleMoneyTree22001"},
    {MoneyTreeHistory, "HandleMoneyTreeHistory"},
    {TournamentStart, "HandleTournamentStart"},
    {TournamentFinish, "HandleTournamentFinish"},
    {EventReceiveDailyBonusStraight, "HandleEventReceiveDailyBonusStraight"},
    {DevQuestReset, "HandleDevQuestReset"},
    {Dev40001, "HandleDev40001"},
    {DevTownReset, "HandleDevTownReset"},
    {Dev40003, "HandleDev40003"},
    {DevCheat, "HandleDevCheat"},
    {Batch, "DispatchBatchReply"},
    {MuseumRewardMuseum, "HandleMuseumRewardMuseum"},
    {MuseumRewardChapter, "HandleMuseumRewardChapter"},
    {EventShareToWeixin, "HandleEventShareToWeixin"},
};
}  // namespace reply_ids
using reply_ids::kEntries;

// Binary search for the first entry whose id is not below the one asked for, which works only
// while kEntries stays ascending; a row out of order can hide itself or others. Id 1003 lands on
// 1011, differs, and gives null; 70001 runs off the end, which is why the end is tested before the
// id is read.
const ReplyTableEntry* FindEntry(int32_t id) {
    auto it = std::lower_bound(std::begin(kEntries), std::end(kEntries), id,
                               [](const ReplyTableEntry& e, int32_t key) { return e.id < key; });
    return (it != std::end(kEntries) && it->id == id) ? it : nullptr;
}
}  // namespace

// Built on the first call, so a feature may register even while other static objects are still
// being constructed.
ReplyDispatchTable& ReplyDispatchTable::Get() {
    static ReplyDispatchTable table;
    return table;
}

// The array is constant and lives as long as the program, so the caller may keep the pointer. The
// count is taken from the array itself and follows when a row is added.
const ReplyTableEntry* ReplyDispatchTable::Entries(size_t& count) {
    count = std::size(kEntries);
    return kEntries;
}

// True for Batch as well, although Register refuses that id.
bool ReplyDispatchTable::IsKnownId(int32_t id) { return FindEntry(id) != nullptr; }

// An unknown id gives "" and not null, so the result can go straight into a "%s" log. Names are
// not unique: 1000, 1002 and 1012 all return "HandleAuthLogin".
const char* ReplyDispatchTable::HandlerName(int32_t id) {
    const ReplyTableEntry* entry = FindEntry(id);
    return entry ? entry->handlerName : "";
}

// Batch has a row in the table, so it passes the known-id test and needs its own check: the
// dispatcher unpacks that reply itself, and no feature may take it over.
bool ReplyDispatchTable::Register(int32_t id, ReplyHandler handler) {
    if (!IsKnownId(id) || id == ProtocolId::Batch) {
        LogPrintf("Error : no reply id %d to register a handler for\n", id);
        return false;
    }
    // Creates the slot or overwrites it. An empty function is accepted too, and Find then reports
    // the id as having no handler.
    handlers_[id] = std::move(handler);
    return true;
}

// The pointer refers to the function inside the map. It stays valid while other ids are
// registered, but Clear ends it, and registering the same id again replaces the function behind
// it, so a handler must not do either while it is being run through this pointer.
const ReplyHandler* ReplyDispatchTable::Find(int32_t id) const {
    auto it = handlers_.find(id);
    return (it != handlers_.end() && it->second) ? &it->second : nullptr;
}

// Passes the result on, so a feature can tell that its id was refused.
bool RegisterReplyHandler(int32_t id, ReplyHandler handler) {
    return ReplyDispatchTable::Get().Register(id, std::move(handler));
}
