/*
 * Runs a mission battle as two requests joined by one stored row per account. The start checks the
 * dragon, enemy and items, charges the summed price and stores what the chosen script will drop;
 * the finish is checked against that row, pays the prizes and deletes it. A start reply that was
 * queued instead of worked out here passes through the same OpenBattle, so its finish is checked
 * alike. Both replies are built from sample files, whose lists the finish edits before paying from
 * them, so what is shown and what is paid come from the same objects.
 */
#include "MissionDesk.h"

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "QuestCounter.h"
#include "RewardGrant.h"
#include "ServerCsv.h"

namespace server {
namespace {
constexpr int kMissionRefused = -1;
// An OBJECT_KIND for nothing: a turn carrying it is not stored as a drop, and a prize carrying it
// counts as paid.
constexpr int kNoDrop = 99;
// The order is that of Price, and an index here is also the currency number given to the ledger,
// so moving a column would charge the wrong currency.
constexpr const char* kPriceColumns[] = {"try_gold", "try_cash", "try_energy", "try_heart"};
// Beside the dropping turns, the open battle's record notes that the bonus box was bought; no
// turn's key reads so.
constexpr const char* kBonusBoxMark = "BONUS_BOX";

// The request's list texts: "1001,1003" -> {"1001", "1003"}.
std::vector<std::string> SplitList(const std::string& text) {
    // An empty text gives an empty list, so a request without items or turns runs no loop;
    // "1001,,1003" gives three items, the middle one empty.
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, ',')) items.push_back(item);
    return items;
}
}  // namespace

MissionDesk::MissionDesk(const std::string& root, GameStore& store, TownStore& town, AccountLedger& ledger)
    : root_(root),
      store_(store),
      town_(town),
      ledger_(ledger),
      grant_(store, town, ledger),
      medals_(root),
      dragonLevels_(root) {
    LoadTables(root);
}

void MissionDesk::LoadTables(const std::string& root) {
    const auto price = [](const CsvTable& table, size_t row) {
        Price amounts{};
        for (size_t currency = 0; currency < amounts.size(); ++currency)
            amounts[currency] = table.Int(row, kPriceColumns[currency]);
        return amounts;
    };
    const CsvTable enemies = CsvTable::Read(root + "/mission_battle_enemy_client.csv");
    for (size_t i = 0; i < enemies.Rows(); ++i) {
        const int enemy = static_cast<int>(enemies.Int(i, "enemy_id"));
        // The three enemy maps are filled from the same row, so an enemy found in enemyPrices_ has
        // its minimum level and skip price too, and StartReply can index enemyMinLevels_ without
        // adding an entry.
        enemyPrices_[enemy] = price(enemies, i);
        enemyMinLevels_[enemy] = enemies.Int(i, "min_level");
        skipPrices_[enemy] = {static_cast<int>(enemies.Int(i, "skip_currency_type")),
                              enemies.Int(i, "skip_currency_amount")};
    }
    const CsvTable items = CsvTable::Read(root + "/mission_battle_start_item.csv");
    for (size_t i = 0; i < items.Rows(); ++i) itemPrices_[items.Text(i, "start_item_id")] = price(items, i);
}

std::string MissionDesk::Reply(int account, const std::string& /*category*/, const std::string& action,
                               const std::string& body, const std::string& /*fixture*/) {
    // Handles lets through just these two actions, so anything but a start is a finish.
    return action == "start" ? StartReply(account, body) : FinishReply(account, body);
}

void MissionDesk::NoteQueuedReply(int account, const std::string& /*category*/, const std::string& action,
                                  const std::string& body, const std::string& reply) {
    // Nothing is checked or charged for a queued reply; it is only recorded. The parsed body is a
    // temporary that lives until OpenBattle returns, so OpenBattle may read it but must not keep
    // it.
    if (action == "start") OpenBattle(account, ParseJson(body).get(), reply);
}

// Every refusal comes before the first charge and before OpenBattle, so a refused start costs
// nothing and leaves a battle that was already open as it was.
std::string MissionDesk::StartReply(int account, const std::string& body) {
    const Json request = ParseJson(body);
    const int enemy = JsonInt(request.get(), "e");
    const auto enemyPrice = enemyPrices_.find(enemy);
    const int64_t dragonNo = JsonInt64(request.get(), "n", -1);
    if (enemyPrice == enemyPrices_.end() || !town_.HoldsDragonAtHome(account, dragonNo, false))
        return StatusOnlyReply(kMissionRefused);
    // The enemy list locks an enemy above the dragon's level; so does the desk, before any charge.
    const Json dragon(town_.DragonRecord(account, dragonNo));
    if (JsonInt64(dragon.get(), "LEVEL", 0) < enemyMinLevels_[enemy]) return StatusOnlyReply(kMissionRefused);
    // A copy, since the items' prices are added to it and the table's own entry has to stay. An
    // enemy at {100, 0, 5, 0} with an item at {0, 10, 0, 0} comes to {100, 10, 5, 0}, charged as
    // one sum.
    Price price = enemyPrice->second;
    std::string fixture = "mission_start";
    StartItemFight::Items fightItems;
    for (const std::string& item : SplitList(JsonText(request.get(), "p"))) {
        const auto itemPrice = itemPrices_.find(item);
        if (itemPrice == itemPrices_.end()) return StatusOnlyReply(kMissionRefused);
        for (size_t currency = 0; currency < price.size(); ++currency)
            price[currency] += itemPrice->second[currency];
        if (item == kSureWinItem) fixture = "mission_start_win_force";
        fightItems.winRate |= item == kWinRateItem;
        fightItems.potion |= item == kPotionItem;
    }
    // The sure-win item has already changed the fixture by now, so it also wins against the enemy
    // that otherwise beats the dragon.
    if (fixture == "mission_start" && enemy == kLosingEnemy) fixture = "mission_start_loss";
    // The script is made before the charge, because the start items can leave a fight that cannot
    // be played, and such a start must cost nothing.
    const std::string reply = ScriptReply(fixture, fightItems);
    if (reply.empty()) return StatusOnlyReply(kMissionRefused);
    // All four currencies are checked before any is spent; in a single loop the gold could be gone
    // by the time the energy proved short.
    for (size_t currency = 0; currency < price.size(); ++currency)
        if (!ledger_.Holds(account, static_cast<int>(currency), price[currency]))
            return StatusOnlyReply(kMissionRefused);
    for (size_t currency = 0; currency < price.size(); ++currency)
        ledger_.Spend(account, static_cast<int>(currency), price[currency]);
    OpenBattle(account, request.get(), reply);
    return reply;
}

std::string MissionDesk::ScriptReply(const std::string& fixture, StartItemFight::Items items) const {
    const std::string sample = ReadFile(root_ + "/replies/" + fixture + ".json");
    // Without these two items the sample goes out as its file's own text, neither parsed nor
    // printed again.
    if (!items.winRate && !items.potion) return sample;
    Json reply = ParseJson(sample);
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    const cJSON* result = cJSON_GetObjectItemCaseSensitive(data, "RESULT");
    if (!cJSON_IsObject(result)) return sample;
    Json played = StartItemFight::Play(result, items);
    if (!played) return "";
    // The reply's tree takes over the played result and frees the old one, so `result` must not be
    // used after this.
    cJSON_ReplaceItemInObjectCaseSensitive(data, "RESULT", played.release());
    return PrintJson(reply.get());
}

void MissionDesk::OpenBattle(int account, const cJSON* request, const std::string& reply) {
    const Json tree = ParseJson(reply);
    const cJSON* result =
        cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(tree.get(), "D"), "RESULT");
    if (JsonInt(tree.get(), "S") != 0 || !cJSON_IsObject(result)) {
        // A reply that opens no fight also drops the row of an earlier battle, so a later finish
        // finds nothing to collect.
        store_.Query("DELETE FROM mission_battle WHERE account_no = ?1").Bind(1, account).Run();
        return;
    }
    // The client plays the turns in the byte order of their keys, and so does the count here.
    std::map<std::string, const cJSON*> turns;
    for (const cJSON* member = result->child; member; member = member->next)
        if (member->string && std::string(member->string).rfind("TURN_", 0) == 0)
            turns[member->string] = member;
    Json drops(cJSON_CreateObject());
    int number = 0;
    // A turn's number is its place in key order, not the digits in its key: TURN_1, TURN_10 and
    // TURN_2 count as 1, 2 and 3, so a drop in TURN_10 is stored under "2". Turns without a drop
    // are counted as well, or the later numbers would shift.
    for (const auto& [key, turn] : turns) {
        ++number;
        const cJSON* drop = cJSON_GetObjectItemCaseSensitive(turn, "HIT_DROP");
        const int kind = JsonInt(drop, "OBJECT_KIND");
        if (cJSON_IsObject(drop) && kind >= 0 && kind != kNoDrop)
            cJSON_AddItemToObject(drops.get(), std::to_string(number).c_str(), cJSON_Duplicate(drop, 1));
    }
    // The mark travels in the drops' JSON, so the finish learns of the box from the stored row and
    // not from its own request.
    for (const std::string& item : SplitList(JsonText(request, "p")))
        if (item == kBonusBoxItem) PutNumber(drops.get(), kBonusBoxMark, 1);
    // An account has one open battle at most: a new start overwrites the row of an unfinished one,
    // and that battle's drops can no longer be collected.
    store_
        .Query(
            "INSERT INTO mission_battle (account_no, dragon_no, enemy_id, won, drops) VALUES (?1, ?2, ?3, "
            "?4, ?5) "
            "ON CONFLICT (account_no) DO UPDATE SET dragon_no = excluded.dragon_no, enemy_id = "
            "excluded.enemy_id, "
            "won = excluded.won, drops = excluded.drops")
        .Bind(1, account)
        .Bind(2, JsonInt(request, "n"))
        .Bind(3, JsonInt(request, "e"))
        .Bind(4, JsonText(result, "WIN") == "DRAGON" ? 1 : 0)
        .Bind(5, PrintJson(drops.get()))
        .Run();
}

// The two kinds for nothing count as paid without reaching the grant, so a list may hold empty
// prizes without the finish being refused.
bool MissionDesk::Pay(int account, const cJSON* prize) {
    const int kind = JsonInt(prize, "OBJECT_KIND");
    return kind == RewardGrant::kNoRewardKind || kind == kNoDrop ||
           grant_.Grant(account, kind, JsonInt(prize, "REF_ID"), JsonInt(prize, "CNT", 0));
}

// The level and XP are stored and reported as they stand after Climb, so the reply matches the
// town's record. The caller owns the returned object. With an XP of 0 the figures are still
// written, which gives a lost battle its DRAGON_INFO.
cJSON* MissionDesk::GainXp(int account, int64_t dragonNo, int64_t xp) {
    const Json dragon(town_.DragonRecord(account, dragonNo));
    int level = JsonInt(dragon.get(), "LEVEL", 1);
    int64_t total = JsonInt(dragon.get(), "XP", 0) + xp;
    const bool levelledUp = dragonLevels_.Climb(level, total);
    town_.SetDragonGrowth(account, dragonNo, level, total);
    cJSON* info = cJSON_CreateObject();
    cJSON_AddNumberToObject(info, "LEVEL", level);
    cJSON_AddNumberToObject(info, "XP", static_cast<double>(total));
    if (levelledUp) cJSON_AddNumberToObject(info, "IS_LEVEL_UP", 1);
    return info;
}

bool MissionDesk::CountWin(int account, int64_t dragonNo, int enemy, cJSON* data) {
    const Json dragon(town_.DragonRecord(account, dragonNo));
    const cJSON* held = cJSON_GetObjectItemCaseSensitive(dragon.get(), "MISSION_INFO");
    // Worked on as a copy, because the whole member is handed over to the town's record below
    // while `dragon` still owns and frees the one it read.
    Json wins(cJSON_IsObject(held) ? cJSON_Duplicate(held, 1) : cJSON_CreateObject());
    const std::string key = std::to_string(enemy);
    cJSON* against = cJSON_GetObjectItemCaseSensitive(wins.get(), key.c_str());
    if (!cJSON_IsObject(against)) {
        // Something other than an object under the enemy's key is removed first; otherwise the new
        // entry would stand behind it and lookups would keep finding the old one.
        cJSON_DeleteItemFromObjectCaseSensitive(wins.get(), key.c_str());
        against = cJSON_AddObjectToObject(wins.get(), key.c_str());
    }
    // A missing or negative count starts from 0, so this win makes it 1.
    const int64_t won = std::max<int64_t>(JsonInt64(against, "WIN", 0), 0) + 1;
    PutNumber(against, "WIN", static_cast<double>(won));
    if (!town_.PutDragonMember(account, dragonNo, "MISSION_INFO", wins.release())) return false;
    // The medal is looked up with the count that includes this win, and the object written into
    // the reply is the one that gets paid.
    const std::optional<BattleMedalBook::Reward> reward = medals_.EarnedBy(enemy, won);
    if (!reward) return true;
    cJSON* medal = cJSON_AddObjectToObject(data, "REWARD_MEDAL");
    cJSON_AddNumberToObject(medal, "OBJECT_KIND", RewardGrant::kCurrencyKind);
    cJSON_AddNumberToObject(medal, "REF_ID", reward->currency);
    cJSON_AddNumberToObject(medal, "CNT", static_cast<double>(reward->count));
    return Pay(account, medal);
}

bool MissionDesk::ChargeSkip(int account, int enemy) {
    const auto price = skipPrices_.find(enemy);
    if (price == skipPrices_.end()) return false;
    const auto [currency, amount] = price->second;
    // A skip the button prices in no currency is free, as the client offers it.
    if (currency < AccountLedger::kGoldCurrency || currency > AccountLedger::kHeartCurrency || amount <= 0)
        return true;
    // Checked before spending, so a skip the account cannot afford takes nothing.
    if (!ledger_.Holds(account, currency, amount)) return false;
    ledger_.Spend(account, currency, amount);
    return true;
}

std::string MissionDesk::FinishReply(int account, const std::string& body) {
    const Json request = ParseJson(body);
    StoreStatement read =
        store_.Query("SELECT dragon_no, enemy_id, won, drops FROM mission_battle WHERE account_no = ?1");
    if (!read.Bind(1, account).Step()) return StatusOnlyReply(kMissionRefused);
    const int64_t dragonNo = read.Int(0);
    const bool won = read.Int(2) != 0;
    const int64_t enemy = read.Int(1);
    const Json drops = ParseJson(read.Text(3));
    // The finish has to name the dragon and enemy the row was opened with; from here on the row's
    // values are used.
    if (JsonInt(request.get(), "n") != dragonNo || JsonInt(request.get(), "e") != read.Int(1))
        return StatusOnlyReply(kMissionRefused);
    // The turns already named, so that a drop cannot be collected twice. Each is kept as its
    // number printed again, which makes two spellings of one number the same key and keeps the
    // bonus box's mark from being named as a turn.
    std::set<std::string> named;
    for (const std::string& turn : SplitList(JsonText(request.get(), "h"))) {
        const std::optional<int64_t> number = WholeNumber(turn);
        const std::string key = number ? std::to_string(*number) : "";
        if (!number || !cJSON_HasObjectItem(drops.get(), key.c_str()) || !named.insert(key).second)
            return StatusOnlyReply(kMissionRefused);
    }
    // The outcome comes from the row stored at the start, not from anything the finish says.
    Json reply =
        ParseJson(ReadFile(root_ + "/replies/" + (won ? "mission_finish" : "mission_finish_loss") + ".json"));
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (!cJSON_IsObject(data)) return StatusOnlyReply(kMissionRefused);
    // The skip is charged after the turns have been checked and before the first prize is paid; a
    // request without "s" counts as a fight played out.
    if (JsonInt(request.get(), "s", 0) == 1 && !ChargeSkip(account, static_cast<int>(enemy)))
        return StatusOnlyReply(kMissionRefused);
    // The bonus box's chest comes last, after the sample's chests.
    Json bonus(cJSON_DetachItemFromObjectCaseSensitive(data, "BONUS_REWARD"));
    cJSON* chests = cJSON_GetObjectItemCaseSensitive(data, "REWARD");
    // The bonus has been detached from the reply whatever the outcome, so when it is not earned it
    // is freed and the client never sees it. When earned it takes the next key: after three chests
    // it becomes "4".
    if (won && bonus && cJSON_IsObject(chests) && cJSON_HasObjectItem(drops.get(), kBonusBoxMark))
        cJSON_AddItemToObject(chests, std::to_string(cJSON_GetArraySize(chests) + 1).c_str(),
                              bonus.release());
    // The sample's own hit drops give way to the turns the request named, so the reply lists just
    // what is paid here.
    cJSON_DeleteItemFromObjectCaseSensitive(data, "HITDROP");
    cJSON* hits = cJSON_AddObjectToObject(data, "HITDROP");
    for (const std::string& turn : named) {
        const cJSON* drop = cJSON_GetObjectItemCaseSensitive(drops.get(), turn.c_str());
        if (!Pay(account, drop)) return StatusOnlyReply(kMissionRefused);
        // A duplicate, since `drops` is freed when this function returns and the reply needs a
        // copy of its own.
        cJSON_AddItemToObject(hits, turn.c_str(), cJSON_Duplicate(drop, 1));
    }
    const cJSON* prize = nullptr;
    // The bonus chest was added to this list above, so it is paid here with the others; added any
    // later, it would be shown but not delivered.
    cJSON_ArrayForEach(prize,
                       cJSON_GetObjectItemCaseSensitive(
                           data, "REWARD")) if (!Pay(account, prize)) return StatusOnlyReply(kMissionRefused);
    // The sample's medal has to go before CountWin, which adds one only when this win earns it.
    cJSON_DeleteItemFromObjectCaseSensitive(data, "REWARD_MEDAL");
    if (won && !CountWin(account, dragonNo, static_cast<int>(enemy), data))
        return StatusOnlyReply(kMissionRefused);
    cJSON* events = cJSON_GetObjectItemCaseSensitive(reply.get(), "E");
    const cJSON* treasure = nullptr;
    // Treasures sit among the reply's events, outside its data, and their rewards are delivered
    // like the other prizes.
    cJSON_ArrayForEach(treasure, cJSON_GetObjectItemCaseSensitive(events, "TREASURE")) {
        if (!Pay(account, cJSON_GetObjectItemCaseSensitive(treasure, "REWARD")))
            return StatusOnlyReply(kMissionRefused);
    }
    // The battle's XP goes to the town and to the dragon that fought.
    const int64_t xp = JsonInt(data, "REWARD_TOWN_XP", 0);
    if (xp > 0 && !grant_.Grant(account, RewardGrant::kTownXpKind, 0, xp))
        return StatusOnlyReply(kMissionRefused);
    // The sample's dragon figures are replaced by those of the dragon that fought. A negative XP
    // is taken as 0, so a battle cannot lower its total.
    cJSON_DeleteItemFromObjectCaseSensitive(data, "DRAGON_INFO");
    cJSON_AddItemToObject(data, "DRAGON_INFO", GainXp(account, dragonNo, xp > 0 ? xp : 0));
    // With the row gone, repeating the same finish finds no open battle and is refused before
    // anything is paid.
    store_.Query("DELETE FROM mission_battle WHERE account_no = ?1").Bind(1, account).Run();
    // The battle counts for the quests on its enemy: fought, and won.
    QuestCounter(store_).Count(account, "Mission", enemy);
    if (won) QuestCounter(store_).Count(account, "MissionWinEnemy", enemy);
    // The status goes in after the charge and the payments, so it has to stay behind them if steps
    // are moved.
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}
}  // namespace server
