/*
 * Loads the collection sets from a CSV table once, then answers claims against them. A claim
 * passes three steps in order: the needed items are taken, the reward is granted, and a set that
 * can be completed only once gets its claim row. Each step can refuse, and the refusal counts on
 * the surrounding transaction to undo the steps before it, so Reply must run inside one.
 */
#include "CollectionDesk.h"

#include "ServerCsv.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr int kCollectionRefused = -1;
constexpr int kEventSet = 1;
constexpr int kRequiredItems = 3;

// The reward's kind word as the object kind and id it delivers; kind -1 for one the town keeps
// nothing of (an NPC, dragon XP).
std::pair<int, int> KindOf(const std::string& word, int refId) {
    // An id of -1 here means that the table row's reference names the item; the other words carry
    // their fixed id.
    static const std::map<std::string, std::pair<int, int>> kWords = {
        {"GOLD", {RewardGrant::kCurrencyKind, 0}},
        {"CASH", {RewardGrant::kCurrencyKind, 1}},
        {"ENERGY", {RewardGrant::kCurrencyKind, 2}},
        {"HEART", {RewardGrant::kCurrencyKind, 3}},
        {"TOWN_XP", {RewardGrant::kTownXpKind, 0}},
        {"BALL1", {RewardGrant::kDragonBallKind, -1}},
        {"BALL2", {RewardGrant::kDragonBallKind, -1}},
        {"FOBJECT", {RewardGrant::kFieldObjectKind, -1}},
        {"LAIR", {RewardGrant::kFieldObjectKind, -1}},
        {"COLLECTION_ITEM", {RewardGrant::kCollectionItemKind, -1}},
        {"USABLE_ITEM", {RewardGrant::kUsableItemKind, -1}},
    };
    const auto found = kWords.find(word);
    if (found == kWords.end()) return {-1, 0};
    // "BALL1" with reference 12 gives the ball kind and id 12, while "GOLD" gives the currency
    // kind and id 0 whatever the reference says.
    return {found->second.first, found->second.second < 0 ? refId : found->second.second};
}
}  // namespace

CollectionDesk::CollectionDesk(const std::string& root, GameStore& store, TownStore& town,
                               AccountLedger& ledger)
    : store_(store), ledger_(ledger), grant_(store, town, ledger) {
    const CsvTable table = CsvTable::Read(root + "/master_collection.csv");
    for (size_t i = 0; i < table.Rows(); ++i) {
        Set set;
        set.once = table.Int(i, "collection_type") == kEventSet;
        const auto [kind, id] =
            KindOf(table.Text(i, "reward_res_csv_type"), static_cast<int>(table.Int(i, "reward_ref_id")));
        set.rewardKind = kind;
        set.rewardId = id;
        set.rewardCount = static_cast<int>(table.Int(i, "reward_cnt"));
        for (int n = 1; n <= kRequiredItems; ++n) {
            const std::string prefix = "item" + std::to_string(n) + "_";
            // A set may ask for fewer than three items; an empty kind column marks an unused
            // place, and later places are still read.
            if (table.Text(i, prefix + "object_kind").empty()) continue;
            set.needs.push_back({static_cast<int>(table.Int(i, prefix + "object_kind")),
                                 static_cast<int>(table.Int(i, prefix + "ref_id")),
                                 static_cast<int>(table.Int(i, prefix + "cnt"))});
        }
        // Rows are keyed by collection id, so a repeated id leaves the last row in force.
        sets_[static_cast<int>(table.Int(i, "collection_id"))] = std::move(set);
    }
}

bool CollectionDesk::Claimed(int account, int setId) {
    StoreStatement read =
        store_.Query("SELECT 1 FROM collection_claim WHERE account_no = ?1 AND collection_id = ?2");
    return read.Bind(1, account).Bind(2, setId).Step();
}

// Takes the needs one after another and stops at the first that is not held. Needs before it are
// already taken by then, so the caller has to refuse the action on false.
bool CollectionDesk::TakeNeeds(int account, const Set& set) {
    for (const Need& need : set.needs) {
        if (need.kind == RewardGrant::kCurrencyKind) {
            if (!ledger_.Holds(account, need.id, need.count)) return false;
            ledger_.Spend(account, need.id, need.count);
        } else if (!grant_.Take(account, need.kind, need.id, need.count)) {
            return false;
        }
    }
    return true;
}

std::string CollectionDesk::Reply(int account, const std::string& /*category*/, const std::string& /*action*/,
                                  const std::string& body, const std::string& /*fixture*/) {
    const Json request = ParseJson(body);
    const int setId = JsonInt(request.get(), "i");
    const auto found = sets_.find(setId);
    // The claim table is read only for sets completed once; other sets can be claimed again as
    // long as their items are held.
    if (found == sets_.end() || (found->second.once && Claimed(account, setId)))
        return StatusOnlyReply(kCollectionRefused);
    const Set& set = found->second;
    // A refusal part-way leaves nothing behind: the action's transaction is rolled back.
    if (!TakeNeeds(account, set)) return StatusOnlyReply(kCollectionRefused);
    // A reward of kind -1 is not granted, yet the set still completes and its items stay taken.
    if (set.rewardKind >= 0 && !grant_.Grant(account, set.rewardKind, set.rewardId, set.rewardCount))
        return StatusOnlyReply(kCollectionRefused);
    // The claim row is written in the same transaction as the reward, so neither is kept without
    // the other. A failed insert refuses the claim.
    if (set.once && !store_.Query("INSERT INTO collection_claim (account_no, collection_id) VALUES (?1, ?2)")
                         .Bind(1, account)
                         .Bind(2, setId)
                         .Run())
        return StatusOnlyReply(kCollectionRefused);
    cJSON* data = nullptr;
    Json reply = SuccessReply(data);
    // Written after the spending and the grant, so that the array can show the balances both have
    // left.
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}
}  // namespace server
