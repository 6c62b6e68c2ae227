/*
 * Loads the quest table once, at construction, then answers unlock and reward requests against it
 * and the account's rows in the store's quest table. A row there means the quest is open; its
 * state is a JSON array of counts, which Progress reads, SetProgress writes and Met compares with
 * the loaded targets. Unlock raises the counts to the targets and leaves the row in place, so that
 * Reward can then find the quest met, pay it through grant_, delete the row and let OpenFollowUps
 * insert the next ones. Reply starts no transaction of its own: the several writes of one action
 * belong to the caller's.
 */
#include "QuestDesk.h"

#include <algorithm>
#include <stdexcept>

#include "QuestCounter.h"
#include "ServerCsv.h"
#include "ServerJson.h"
#include "StoreTransaction.h"

namespace server {
namespace {
constexpr int kQuestRefused = -1;
// The only "t" an unlock request may carry; the reply names it again as UNLOCK_CURRENCY_TYPE.
constexpr int kCashUnlock = 1;
constexpr size_t kListedCounts = 2;

// The ids of a quest's reward list: "1005,1005" -> {1005, 1005}, "" -> {}; a zero names nothing. A
// list that is no list of numbers stops the start, naming the quest, where it was read as rewards
// of 0 and never paid.
std::vector<int> IdList(const CsvTable& table, size_t row, const char* column) {
    const std::string& text = table.Text(row, column);
    std::optional<std::vector<int>> ids = WholeNumberList(text, ',');
    if (!ids) {
        throw std::runtime_error("the master table master_quest.csv: quest " + table.Text(row, "quest_id") +
                                 "'s " + column + " \"" + text + "\" is no list of whole numbers");
    }
    // Only zeros go; order and repeats stay, since a repeated id is paid once per mention:
    // "1005,0,1005" gives {1005, 1005}.
    std::erase(*ids, 0);
    return *ids;
}

int Cell(const CsvTable& table, size_t row, const char* column) {
    return static_cast<int>(table.Int(row, column));
}

// Writes the ids as strings, {1005, 1005} becoming ["1005","1005"]. The caller owns the list until
// it is added to a reply.
cJSON* TextList(const std::vector<int>& ids) {
    cJSON* list = cJSON_CreateArray();
    for (const int id : ids) cJSON_AddItemToArray(list, cJSON_CreateString(std::to_string(id).c_str()));
    return list;
}
}  // namespace

// The store, town, ledger and level book are kept by reference, so they must outlive the desk.
QuestDesk::QuestDesk(const std::string& root, GameStore& store, TownStore& town, AccountLedger& ledger,
                     const TownLevelBook& levels)
    : store_(store), town_(town), ledger_(ledger), levels_(levels), grant_(store, town, ledger) {
    const CsvTable table = CsvTable::Read(root + "/master_quest.csv");
    // Comes before the transaction opens: a bad reward list throws here, while the stored
    // conditions are still untouched.
    LoadQuests(table);
    // The other actions count towards the quests' conditions from the store.
    StoreTransaction transaction(store_);
    QuestCounter(store_).KeepConditions(table);
    transaction.Commit();
}

// Fills quests_ by quest id; of two rows with the same id the later one wins. The first target is
// added whatever its condition type, so targets is never empty, and Unlock relies on that when it
// divides by its size.
void QuestDesk::LoadQuests(const CsvTable& table) {
    for (size_t i = 0; i < table.Rows(); ++i) {
        Quest quest;
        quest.targets.push_back(Cell(table, i, "condition1_param1"));
        if (!table.Text(i, "condition2_type").empty())
            quest.targets.push_back(Cell(table, i, "condition2_param1"));
        // As the client reads it: an empty mark allows finishing with rubies too.
        const std::string& unlock = table.Text(i, "is_unlock");
        quest.cashFinish = unlock.empty() || unlock == "Y";
        quest.unlockPrice = Cell(table, i, "unlock_currency_amount");
        quest.townXp = Cell(table, i, "reward_town_xp");
        quest.gold = Cell(table, i, "reward_gold");
        quest.cash = Cell(table, i, "reward_cash");
        quest.heart = Cell(table, i, "reward_heart");
        quest.energy = Cell(table, i, "reward_energy");
        quest.buildings = IdList(table, i, "reward_fobject_id_list");
        quest.collectionItems = IdList(table, i, "reward_collection_item_id_list");
        quest.ball = Cell(table, i, "reward_dragon_ball_id");
        quest.previous = Cell(table, i, "prev_quest1_id");
        quest.levelMin = Cell(table, i, "require_town_level_min");
        quest.levelMax = Cell(table, i, "require_town_level_max");
        quests_[Cell(table, i, "quest_id")] = std::move(quest);
    }
}

// No value means the quest is not open, which is different from an open quest with an empty list.
// An element that is no number becomes 0 rather than being dropped, so the counts after it keep
// their positions.
std::optional<std::vector<int>> QuestDesk::Progress(int account, int questId) {
    StoreStatement read = store_.Query("SELECT state FROM quest WHERE account_no = ?1 AND quest_id = ?2");
    if (!read.Bind(1, account).Bind(2, questId).Step()) return std::nullopt;
    const Json state = ParseJson(read.Text(0));
    std::vector<int> counts;
    const cJSON* count = nullptr;
    cJSON_ArrayForEach(count, state.get()) counts.push_back(cJSON_IsNumber(count) ? count->valueint : 0);
    return counts;
}

// Writes the row whether or not it exists, so the same call opens a quest and moves an open one.
// Callers that must not reset running counts check Progress first.
void QuestDesk::SetProgress(int account, int questId, const std::vector<int>& counts) {
    // Two counts always, as the login lists them, whether the quest has one condition or two.
    std::vector<int> listed = counts;
    // Pads but never cuts: {3} is stored as [3,0], and a longer list keeps its length.
    listed.resize(std::max<size_t>(listed.size(), kListedCounts), 0);
    Json state(cJSON_CreateArray());
    for (const int count : listed) cJSON_AddItemToArray(state.get(), cJSON_CreateNumber(count));
    store_
        .Query(
            "INSERT INTO quest (account_no, quest_id, state) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (account_no, quest_id) DO UPDATE SET state = excluded.state")
        .Bind(1, account)
        .Bind(2, questId)
        .Bind(3, PrintJson(state.get()))
        .Run();
}

// Counts the conditions reached, a missing count being read as 0. Targets {5, 3} with counts {5,
// 1} give 1; a target of 0 is met from the start.
int QuestDesk::Met(const Quest& quest, const std::vector<int>& counts) {
    int met = 0;
    for (size_t i = 0; i < quest.targets.size(); ++i)
        met += (i < counts.size() ? counts[i] : 0) >= quest.targets[i];
    return met;
}

// Refuses before the first write, so a refused unlock leaves the store as it was. The quest must
// be in the table and open, allow a ruby finish, and be asked for with the cash type.
std::string QuestDesk::Unlock(int account, const std::string& body) {
    const Json request = ParseJson(body);
    const int questId = JsonInt(request.get(), "n");
    const auto quest = quests_.find(questId);
    const std::optional<std::vector<int>> counts = Progress(account, questId);
    if (quest == quests_.end() || !counts || !quest->second.cashFinish ||
        JsonInt(request.get(), "t") != kCashUnlock)
        return StatusOnlyReply(kQuestRefused);
    const int conditions = static_cast<int>(quest->second.targets.size());
    // For a price of 15 with one of two conditions met, the share left is 100 - 1 * 100 / 2 = 50
    // and the price 15 * 50 / 100 = 7, the remainder dropped. With all met the share is 0, and so
    // is the price.
    const int met = Met(quest->second, *counts);
    // The quest list's price: integer shares, as the client works it out. A quest met meanwhile
    // (the client asked before the reply that told it so) has nothing left to pay for.
    const int64_t price = int64_t{quest->second.unlockPrice} * (100 - met * 100 / conditions) / 100;
    if (met < conditions && (JsonInt(request.get(), "a") != price ||
                             !ledger_.Holds(account, AccountLedger::kCashCurrency, price)))
        return StatusOnlyReply(kQuestRefused);
    // Reached with price 0 when the conditions were already met, whatever amount the request
    // named.
    ledger_.Spend(account, AccountLedger::kCashCurrency, price);
    std::vector<int> done = *counts;
    // The stored list may be shorter than the targets; growing it first keeps done[i] in range
    // below.
    done.resize(std::max(done.size(), quest->second.targets.size()), 0);
    // Raises each count to its target but never lowers one that is already past it.
    for (size_t i = 0; i < quest->second.targets.size(); ++i)
        done[i] = std::max(done[i], quest->second.targets[i]);
    SetProgress(account, questId, done);
    cJSON* data = nullptr;
    Json reply = SuccessReply(data);
    ledger_.PutStatus(account, data);
    cJSON_AddNumberToObject(data, "UNLOCK_CURRENCY_TYPE", kCashUnlock);
    cJSON_AddNumberToObject(data, "UNLOCK_CURRENCY_AMOUNT", static_cast<double>(price));
    return PrintJson(reply.get());
}

// Pays in a fixed order: XP, currencies, buildings, collection items, ball. The row is deleted
// only when all grants succeeded, and a delete that fails refuses the reward too.
std::string QuestDesk::Reward(int account, const std::string& body) {
    const Json request = ParseJson(body);
    const int questId = JsonInt(request.get(), "n");
    const auto found = quests_.find(questId);
    const std::optional<std::vector<int>> counts = Progress(account, questId);
    if (found == quests_.end() || !counts) return StatusOnlyReply(kQuestRefused);
    const Quest& quest = found->second;
    if (Met(quest, *counts) < static_cast<int>(quest.targets.size())) return StatusOnlyReply(kQuestRefused);
    // The first number is the ledger's currency index, where energy is 2 and heart 3, the reverse
    // of their order in Quest.
    const std::pair<int, int> currencies[] = {
        {0, quest.gold}, {1, quest.cash}, {2, quest.energy}, {3, quest.heart}};
    // granted carries through the whole chain: after the first failed grant the && skips the later
    // ones and the delete. Grant refuses negative counts but not zero, so rewards the quest lacks
    // need no check here.
    bool granted = grant_.Grant(account, RewardGrant::kTownXpKind, 0, quest.townXp);
    for (const auto& [currency, amount] : currencies)
        granted = granted && grant_.Grant(account, RewardGrant::kCurrencyKind, currency, amount);
    // One call per entry, so {1005, 1005} grants two of 1005 and moves the "HaveItem" counts twice
    // by 1.
    for (const int building : quest.buildings)
        granted = granted && grant_.Grant(account, RewardGrant::kFieldObjectKind, building, 1);
    for (const int item : quest.collectionItems)
        granted = granted && grant_.Grant(account, RewardGrant::kCollectionItemKind, item, 1);
    if (quest.ball > 0)
        granted = granted && grant_.Grant(account, RewardGrant::kDragonBallKind, quest.ball, 1);
    // Paid once: the quest leaves the open quests, and the ones it leads to open.
    if (!granted || !store_.Query("DELETE FROM quest WHERE account_no = ?1 AND quest_id = ?2")
                         .Bind(1, account)
                         .Bind(2, questId)
                         .Run())
        return StatusOnlyReply(kQuestRefused);
    // Must follow the grants, because the level is worked out from the XP just paid. The reward's
    // buildings were counted for the quests open at that time, so a follow-up starts at 0 without
    // them.
    OpenFollowUps(account, questId);
    cJSON* data = nullptr;
    Json reply = SuccessReply(data);
    ledger_.PutStatus(account, data);
    cJSON* rewards = cJSON_AddObjectToObject(data, "REWARD");
    // "REWARD" is present in each success reply, but its lists and the ball are left out when the
    // quest has none.
    if (!quest.buildings.empty())
        cJSON_AddItemToObject(rewards, "REWARD_FOBJECT_IDS", TextList(quest.buildings));
    if (!quest.collectionItems.empty())
        cJSON_AddItemToObject(rewards, "REWARD_COLLECTION_ITEM_IDS", TextList(quest.collectionItems));
    if (quest.ball > 0) cJSON_AddNumberToObject(rewards, "REWARD_DRAGON_BALL_ID", quest.ball);
    return PrintJson(reply.get());
}

// Opens the quests whose previous quest is the one just paid and whose level range holds the
// account's level.
void QuestDesk::OpenFollowUps(int account, int questId) {
    const std::vector<int> status = town_.Status(account);
    // The reward's XP is granted, the level not yet settled (that follows the desk's answer).
    int64_t xp = status.size() > TownLevelBook::kXpSlot ? status[TownLevelBook::kXpSlot] : 0;
    // Only computes the level that the XP reaches; nothing is stored here. An account without a
    // status counts as level 0.
    const int level = status.empty() ? 0 : levels_.Climb(status[AccountLedger::kLevelIndex], xp);
    // A levelMax of 0 sets no upper bound: at level 7 a quest with range 5 to 0 opens, while one
    // with range 5 to 6 is passed over.
    for (const auto& [nextId, next] : quests_) {
        if (next.previous != questId || level < next.levelMin || (next.levelMax > 0 && level > next.levelMax))
            continue;
        // A quest that is already open keeps its counts; SetProgress would overwrite them with
        // zeros.
        if (!Progress(account, nextId))
            SetProgress(account, nextId, std::vector<int>(next.targets.size(), 0));
    }
}

// Whatever is not "unlock" is handled as a reward, so callers must ask Handles first.
std::string QuestDesk::Reply(int account, const std::string& /*category*/, const std::string& action,
                             const std::string& body, const std::string& /*fixture*/) {
    return action == "unlock" ? Unlock(account, body) : Reward(account, body);
}
}  // namespace server
