/*
 * Turns one element of a gift list reply into a plain value the gift box can keep after the reply
 * is gone. Each Read fills a fresh entry whose fields start at their defaults, fetching the nested
 * reward object through RewardData and the date and sender through the shared gift_rows readers.
 * The two town checks work on rows already read: they ask the player's own town and the data
 * tables how much of a reward could be taken.
 */
#include "Scene/GameScene/Gifts/GiftboxEntry.h"

#include <cmath>
#include <optional>

#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace gift_rows {
namespace {
constexpr double kLastDateSeconds = 253402300799.0;  // 9999-12-31 23:59:59
constexpr int kReadCostumes = 10;

void ReadDragonLook(const PropertyTree& reward, GiftCostumes& costumes, int32_t& race, int32_t& level) {
    race = reward.GetInt("RACE");
    level = reward.GetInt("LEVEL");
    for (int i = 0; i < kReadCostumes; ++i) costumes[static_cast<size_t>(i)] = reward.GetInt("COSTUMES", i);
    // The array has twelve slots and the loop fills 0 to 9, so the last two are set by hand.
    costumes[10] = 0;
    costumes[11] = 0;
}

void ReadItem(const PropertyTree& reward, int32_t& kind, int32_t& refId, int32_t& count) {
    kind = reward.GetInt("OBJECT_KIND");
    refId = reward.GetInt("REF_ID");
    count = reward.GetInt("CNT");
}

// The reward object; a row without one reads every reward key as absent.
const PropertyTree& RewardData(const PropertyTree& row) {
    static PropertyTree empty;
    if (empty.IsEmpty()) empty.Parse("{}");
    // The returned reference points into the row itself, so it must not outlive the row; both Read
    // methods copy the values out before they return.
    const PropertyTree* reward = row.GetObject("REWARD_DATA");
    return reward != nullptr ? *reward : empty;
}
}  // namespace

int64_t ReadDateSeconds(const PropertyTree& row, std::string_view key) {
    if (!row.HasKey(key)) return -1;
    const double seconds = row.GetDouble(key);
    // The range is checked on the double, before the cast, because casting a value that does not
    // fit is undefined in C++. 12.9 gives 12, while -0.5 and NaN give -1.
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > kLastDateSeconds) return -1;
    return static_cast<int64_t>(seconds);
}

int32_t CountTheTownTakes(int32_t kind, int32_t refId, int32_t count) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own != nullptr ? own->RewardCountToTake(kind, refId, count) : 0;
}

bool LostOnlyToAFullHolding(int32_t kind, int32_t refId, int32_t count) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const DataManager* store = GetDataManager();
    if (own == nullptr || store == nullptr || count < 1) return false;
    if (kind == OBJECT_KIND_CURRENCY) {
        const std::optional<int64_t> cap = store->CurrencyCap(refId, own->level);
        // The whole purse is the measure here, not the room left in it: with a cap of 1000, a
        // present of 1000 passes and one of 1001 does not. No cap gives false.
        return cap && count <= *cap;
    }
    return !store->GetObjectName(kind, refId).empty();
}

int64_t ReadReceiveDate(const PropertyTree& row) { return ReadDateSeconds(row, "RECEIVE_DATE"); }

std::string ReadSenderName(const PropertyTree& row) {
    const PropertyTree* info = row.GetObject("FROM_TANDREL_INFO");
    return info != nullptr ? info->GetString("NickName") : std::string();
}
}  // namespace gift_rows

GiftboxEntry GiftboxEntry::Read(const PropertyTree& row) {
    using namespace gift_rows;
    GiftboxEntry entry;
    entry.no = row.GetInt("NO");
    entry.fromAccountNo = row.GetInt("FROM_ACCOUNT_NO");
    entry.senderName = ReadSenderName(row);
    entry.message = row.GetString("MESSAGE");
    entry.accepted = row.GetString("IS_ACCEPT") == "Y";
    entry.rewardType = row.GetInt("REWARD_TYPE");
    const PropertyTree& reward = RewardData(row);
    if (entry.rewardType == kItemReward) ReadItem(reward, entry.kind, entry.refId, entry.count);
    if (entry.rewardType == kDragonReward) ReadDragonLook(reward, entry.costumes, entry.race, entry.level);
    entry.receiveDate = ReadReceiveDate(row);
    return entry;
}

KakaoGiftboxEntry KakaoGiftboxEntry::Read(const PropertyTree& row) {
    using namespace gift_rows;
    KakaoGiftboxEntry entry;
    entry.no = row.GetInt("NO");
    entry.fromAccountNo = row.GetInt("FROM_ACCOUNT_NO");
    entry.senderName = ReadSenderName(row);
    entry.rewardType = row.GetInt("REWARD_TYPE");
    const PropertyTree& reward = RewardData(row);
    // Read whatever the reward type, unlike in GiftboxEntry::Read, so callers must look at
    // rewardType before using kind, refId and count.
    ReadItem(reward, entry.kind, entry.refId, entry.count);
    entry.receiveDate = ReadReceiveDate(row);
    if (entry.rewardType == kDragonReward) ReadDragonLook(reward, entry.costumes, entry.race, entry.level);
    return entry;
}
