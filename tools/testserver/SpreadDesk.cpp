/*
 * Answers the "spread" requests, which move one part from a resource dragon to a base dragon by a
 * dice roll. Spread charges the first try, uses up the resource and starts the laboratory's
 * cool-down; if it fails, it leaves a spread_attempt row that Retry can spend once for cash.
 * Unlock ends a cool-down early for cash. The steps share state through the store: the attempt
 * row, the first try's rate and the cool-down kept in the laboratory's extra text. NoteLogin
 * supplies the buffs that prices and rates depend on, and NoteQueuedReply applies the effects of a
 * reply that was queued instead of worked out here.
 */
#include "SpreadDesk.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "FinishPrice.h"
#include "ServerClock.h"
#include "ServerCsv.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr int kSpreadRefused = -1;
constexpr int kSpreadGoldType = 0;
constexpr int kSpreadCashType = 1;
constexpr int kSpreadEnergyType = 2;
constexpr int kSpreadHeartType = 3;
// The laboratory moves parts 0 to 8; the tenth slot (the ball's) only travels in the part list.
constexpr int kSpreadTransferableParts = 9;
// The account's value that keeps the success rate of its last first try, for that try's retry.
constexpr const char* kFirstTryRateValue = "SPREAD_FIRST_TRY_RATE";

// "1-3", "4-9,12": the values a price band lists for a part; a malformed piece lists nothing.
std::vector<int> ListedValues(const std::string& cell) {
    std::vector<int> values;
    size_t start = 0;
    while (start < cell.size()) {
        size_t end = cell.find(',', start);
        if (end == std::string::npos) end = cell.size();
        const std::string piece = cell.substr(start, end - start);
        const size_t dash = piece.find('-');
        // For "4-9" low is 4 and high is 9; for "12" there is no dash, so both are 12. A range
        // whose end is below its start adds nothing, and the span test drops a range such as
        // 0-1000 whole rather than filling memory from a mistyped cell.
        const int low = std::atoi(piece.c_str());
        const int high = dash == std::string::npos ? low : std::atoi(piece.c_str() + dash + 1);
        for (int value = low; value <= high && high - low < 1000; ++value) values.push_back(value);
        start = end + 1;
    }
    return values;
}
}  // namespace

SpreadDesk::SpreadDesk(const std::string& root, GameStore& store, TownStore& town, AccountLedger& ledger,
                       DrawPlan& draws)
    : store_(store), town_(town), ledger_(ledger), rates_(root), draws_(draws) {
    const CsvTable costs = CsvTable::Read(root + "/master_dragon_parts_spread_cost.csv");
    for (size_t i = 0; i < costs.Rows(); ++i) {
        CostBand band;
        band.cooltime = static_cast<int>(costs.Int(i, "cooltime"));
        band.gold = static_cast<int>(costs.Int(i, "cost_gold"));
        band.cash = static_cast<int>(costs.Int(i, "cost_cash"));
        band.energy = static_cast<int>(costs.Int(i, "cost_energy"));
        band.heart = static_cast<int>(costs.Int(i, "cost_heart"));
        const std::string& retry = costs.Text(i, "retry_cash");
        // An empty or negative cell becomes -1, which Retry takes as a band that allows no retry;
        // 0 stays a real price.
        band.retryCash = retry.empty() || retry[0] == '-' ? -1 : static_cast<int>(costs.Int(i, "retry_cash"));
        band.retryRate = static_cast<int>(costs.Int(i, "retry_rate"));
        // One column is read for each slot, though FindBand consults only the transferable ones.
        for (int part = 0; part < kPartSlots; ++part)
            band.values[static_cast<size_t>(part)] =
                ListedValues(costs.Text(i, "parts_idx_" + std::to_string(part)));
        bands_.push_back(std::move(band));
    }
    const CsvTable constants = CsvTable::Read(root + "/master_constants_client.csv");
    // An absent key reads 0, as the client reads it.
    int64_t minutes = 0;
    int64_t weight = 0;
    for (size_t i = 0; i < constants.Rows(); ++i) {
        if (constants.Text(i, "key") == "SPREAD_LAB_UNLOCK_WEIGHT_MINUTE")
            minutes = constants.Int(i, "value");
        if (constants.Text(i, "key") == "SPREAD_LAB_UNLOCK_WEIGHT_CASH") weight = constants.Int(i, "value");
    }
    // As the client keeps it: the product, or 1 when the product is 0.
    const int64_t product = minutes * weight;
    // Unlock hands this unit to JudgeFinishPrice along with the seconds left.
    unlockSecondsPerRuby_ = FinishUnitOfWeight(product == 0 ? 1 : product);
}

bool SpreadDesk::Handles(const std::string& category, const std::string& action) const {
    return category == "spread" && (action == "spread" || action == "retry" || action == "unlock");
}

// Bands are searched in table order, so the first one listing the value wins if two overlap. Null
// means that the part cannot be moved or that no band prices its value; both callers refuse then,
// before taking a price.
const SpreadDesk::CostBand* SpreadDesk::FindBand(int part, int value) const {
    if (part < 0 || part >= kSpreadTransferableParts) return nullptr;
    for (const CostBand& band : bands_) {
        for (int listed : band.values[static_cast<size_t>(part)])
            if (listed == value) return &band;
    }
    return nullptr;
}

std::optional<SpreadDesk::Parts> SpreadDesk::PartsOf(int account, int dragonNo) {
    // A dragon away at research or in the tournament is neither given nor used up.
    if (!town_.HoldsDragonAtHome(account, dragonNo, false)) return std::nullopt;
    const Json dragon(town_.DragonRecord(account, dragonNo));
    Parts parts{};
    // Parts count from 0 but the record's keys from 1, so part 0 is read from CostumeKey(1). A key
    // the record lacks reads 0.
    for (int slot = 0; slot < kPartSlots; ++slot)
        parts[static_cast<size_t>(slot)] = JsonInt(dragon.get(), CostumeKey(slot + 1).c_str(), 0);
    return parts;
}

// The fixture's DRAGON_INFO is deleted first because cJSON adds a member without replacing one of
// the same name, which would leave two. The new record then belongs to data. Call this after the
// store has been changed, since it answers whatever the store holds at that moment.
void SpreadDesk::PutBase(int account, cJSON* data, int baseNo) {
    cJSON_DeleteItemFromObjectCaseSensitive(data, "DRAGON_INFO");
    if (cJSON* base = town_.DragonRecord(account, baseNo)) cJSON_AddItemToObject(data, "DRAGON_INFO", base);
}

// Joins the parts as "5,0,12,...". This text is stored with a failed attempt, and Retry compares
// it character for character with the request's "m", so a change of format would refuse every
// retry.
std::string SpreadDesk::PartList(const Parts& parts) {
    std::string list;
    for (size_t i = 0; i < parts.size(); ++i) list += (i == 0 ? "" : ",") + std::to_string(parts[i]);
    return list;
}

// Nothing means that the object is not a laboratory. Otherwise the value is the second at which
// the cool-down ends, and one in the past, such as the -1 that Unlock stores, means ready.
std::optional<int64_t> SpreadDesk::CooldownEnd(int account, int labNo) {
    // A laboratory is the object that keeps a cool-down; any other building is none.
    const Json lab(town_.FieldObjectRecord(account, labNo));
    const cJSON* end = cJSON_GetObjectItemCaseSensitive(lab.get(), "SPREAD_LAB_COOLTIME");
    if (!cJSON_IsNumber(end)) return std::nullopt;
    return static_cast<int64_t>(end->valuedouble);
}

// Rewrites one member of the object's extra JSON and keeps the others. An object the account does
// not have is left alone, with no row created.
void SpreadDesk::SetCooldownEnd(int account, int labNo, int64_t end) {
    std::string extra;
    {
        // The braces destroy the SELECT statement before the UPDATE of the same row runs; the text
        // is copied out first.
        StoreStatement read =
            store_.Query("SELECT extra FROM field_object WHERE account_no = ?1 AND object_no = ?2");
        if (!read.Bind(1, account).Bind(2, labNo).Step()) return;
        extra = read.Text(0);
    }
    Json members = ParseJson(extra);
    // Extra text that is empty or not a JSON object is replaced by a fresh object, so the end can
    // still be stored.
    if (!cJSON_IsObject(members.get())) members.reset(cJSON_CreateObject());
    PutNumber(members.get(), "SPREAD_LAB_COOLTIME", static_cast<double>(end));
    store_.Query("UPDATE field_object SET extra = ?3 WHERE account_no = ?1 AND object_no = ?2")
        .Bind(1, account)
        .Bind(2, labNo)
        .Bind(3, PrintJson(members.get()))
        .Run();
}

// An account has one attempt at most, because ApplyFirstTry deletes the old row before it inserts
// another.
std::optional<SpreadDesk::Attempt> SpreadDesk::StoredAttempt(int account) {
    StoreStatement read = store_.Query(
        "SELECT lab_no, base_no, part, resource_parts FROM spread_attempt WHERE account_no = ?1");
    if (!read.Bind(1, account).Step()) return std::nullopt;
    return Attempt{static_cast<int>(read.Int(0)), static_cast<int>(read.Int(1)),
                   static_cast<int>(read.Int(2)), read.Text(3)};
}

// What a first try's reply says happened: the resource is gone (a master hands its title on); on
// success the base carries its part, on failure the attempt waits for a retry; the laboratory cools
// down. The new master's number, or -1 when the title stayed.
int64_t SpreadDesk::ApplyFirstTry(int account, const cJSON* request, const cJSON* reply) {
    const cJSON* data = cJSON_GetObjectItemCaseSensitive(reply, "D");
    const int baseNo = JsonInt(request, "b");
    const int resourceNo = JsonInt(request, "m");
    const int part = JsonInt(request, "p");
    // The resource's parts must be read here, since the dragon is removed further down and its
    // record goes with it.
    const std::optional<Parts> resource = PartsOf(account, resourceNo);
    int64_t newMaster = -1;
    // Any new first try drops an older failed attempt, even when the new one succeeds, so only the
    // latest failure can be retried.
    store_.Query("DELETE FROM spread_attempt WHERE account_no = ?1").Bind(1, account).Run();
    if (resource && part >= 0 && part < kSpreadTransferableParts) {
        // On success the resource's value overwrites the base's in the same slot: for part 2 with
        // value 14, the base's CostumeKey(3) becomes 14.
        if (JsonInt(data, "RESULT") != 0) {
            town_.MarkDragon(account, baseNo, CostumeKey(part + 1), (*resource)[static_cast<size_t>(part)]);
        } else {
            // The whole part list is saved, not just the one part, because the resource is gone by
            // the time of a retry and Retry needs the list to check the request and find the band.
            store_
                .Query(
                    "INSERT INTO spread_attempt (account_no, lab_no, base_no, part, resource_parts) "
                    "VALUES (?1, ?2, ?3, ?4, ?5)")
                .Bind(1, account)
                .Bind(2, JsonInt(request, "f"))
                .Bind(3, baseNo)
                .Bind(4, part)
                .Bind(5, PartList(*resource))
                .Run();
        }
        // The title is passed on while the resource is still in the store, then the dragon is
        // removed. No new master becomes -1, which Spread leaves out of the reply.
        newMaster = town_.PassOnMaster(account, resourceNo).value_or(-1);
        town_.RemoveDragon(account, resourceNo);
    }
    const cJSON* cooltime = cJSON_GetObjectItemCaseSensitive(data, "SPREAD_LAB_COOLTIME");
    // A test may queue an end no clock can hold (to check that the client refuses it): only ends
    // the store can count in seconds are kept.
    if (cJSON_IsNumber(cooltime) && cooltime->valuedouble >= 0 && cooltime->valuedouble < 1e15)
        SetCooldownEnd(account, JsonInt(request, "f"), static_cast<int64_t>(cooltime->valuedouble));
    return newMaster;
}

// The laboratory must be the town's and ready, the pair two of its standing dragons at home; the outcome is
// the fixture's, the base and the laboratory are answered as the store then holds them.
std::string SpreadDesk::Spread(int account, const std::string& body, const std::string& fixture) {
    const Json request = ParseJson(body);
    const int labNo = JsonInt(request.get(), "f");
    const int baseNo = JsonInt(request.get(), "b");
    const int resourceNo = JsonInt(request.get(), "m");
    const int part = JsonInt(request.get(), "p");
    const std::optional<int64_t> cooldown = CooldownEnd(account, labNo);
    const std::optional<Parts> resource = PartsOf(account, resourceNo);
    // A missing cool-down means that "f" names no laboratory, and an end still ahead means that it
    // is busy. The base must differ from the resource, or the dragon used up would be the one
    // meant to receive the part.
    if (!cooldown || *cooldown > NowSeconds() || !resource || baseNo == resourceNo ||
        !PartsOf(account, baseNo) || part < 0 || part >= kSpreadTransferableParts)
        return StatusOnlyReply(kSpreadRefused);
    // The price follows the value of the part being given, not the one the base wears now.
    const CostBand* band = FindBand(part, (*resource)[static_cast<size_t>(part)]);
    if (band == nullptr) return StatusOnlyReply(kSpreadRefused);
    if (!ChargeFirstTry(account, *band)) return StatusOnlyReply(kPriceNotHeld);
    Json reply = ParseJson(fixture);
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (data == nullptr) return StatusOnlyReply(kSpreadRefused);
    // The record is fetched before ApplyFirstTry removes the resource; the rate is worked out from
    // it.
    const Json resourceRecord(town_.DragonRecord(account, resourceNo));
    const int rate = FirstTryRate(account, resourceRecord.get());
    // A failed try's retry starts from the rate this try was offered at.
    town_.SetValue(account, kFirstTryRateValue, rate);
    // RESULT and the cool-down's end have to be in the reply before ApplyFirstTry runs, because it
    // reads both from there to decide what to store.
    PutNumber(data, "RESULT", draws_.Roll(100) < rate ? 1 : 0);
    PutNumber(data, "SPREAD_LAB_COOLTIME", static_cast<double>(NowSeconds() + band->cooltime));
    if (const int64_t newMaster = ApplyFirstTry(account, request.get(), reply.get()); newMaster >= 0)
        PutNumber(data, "NEW_MASTER_DRAGON_NO", static_cast<double>(newMaster));
    // Read after ApplyFirstTry, so that a success shows the base with its new part; the status
    // likewise comes after the charge.
    PutBase(account, data, baseNo);
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

std::string SpreadDesk::Retry(int account, const std::string& body, const std::string& fixture) {
    const std::optional<Attempt> attempt = StoredAttempt(account);
    if (!attempt) return StatusOnlyReply(kSpreadRefused);
    const Json request = ParseJson(body);
    Parts consumed{};
    size_t slot = 0;
    // Undoes PartList: in "5,0,12" the reads start at offsets 0, 2 and 4 and give 5, 0 and 12. The
    // last piece has no comma and ends the loop, and slots beyond the text stay 0.
    for (size_t start = 0; start <= attempt->resourceParts.size() && slot < consumed.size(); ++slot) {
        consumed[slot] = std::atoi(attempt->resourceParts.c_str() + start);
        const size_t comma = attempt->resourceParts.find(',', start);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Indexing by the stored part stays in range because ApplyFirstTry saves only parts 0 to 8.
    // The value is the consumed dragon's, so the band is found the same way as for the first try.
    const CostBand* band = FindBand(attempt->part, consumed[static_cast<size_t>(attempt->part)]);
    const int declared = JsonInt(request.get(), "c");
    // The request must repeat the stored attempt exactly: laboratory, base, part and part list.
    // Its "c" must equal the price worked out here, so a client that reckons with other buffs is
    // refused rather than charged a different sum. The base must also still be at home, as it may
    // have left since the first try.
    if (band == nullptr || band->retryCash < 0 || JsonInt(request.get(), "f") != attempt->labNo ||
        JsonInt(request.get(), "b") != attempt->baseNo || JsonInt(request.get(), "p") != attempt->part ||
        JsonText(request.get(), "m") != attempt->resourceParts ||
        declared != RetryPrice(account, band->retryCash) ||
        !town_.HoldsDragonAtHome(account, attempt->baseNo, false))
        return StatusOnlyReply(kSpreadRefused);
    if (!ledger_.Holds(account, kSpreadCashType, declared)) return StatusOnlyReply(kPriceNotHeld);
    ledger_.Spend(account, kSpreadCashType, declared);
    // One retry per attempt; a success moves the part.
    store_.Query("DELETE FROM spread_attempt WHERE account_no = ?1").Bind(1, account).Run();
    Json reply = ParseJson(fixture);
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (data == nullptr) return StatusOnlyReply(kSpreadRefused);
    // The rate builds on the one saved by the first try, since the resource it was worked out from
    // no longer exists.
    const int rate =
        RetryRate(account, static_cast<int>(town_.Value(account, kFirstTryRateValue)), band->retryRate);
    PutNumber(data, "RESULT", draws_.Roll(100) < rate ? 1 : 0);
    // The part's value comes from the stored list. The base is marked before PutBase reads it back
    // for the reply.
    if (JsonInt(data, "RESULT") != 0)
        town_.MarkDragon(account, attempt->baseNo, CostumeKey(attempt->part + 1),
                         consumed[static_cast<size_t>(attempt->part)]);
    PutNumber(data, "COST_CASH", declared);
    PutBase(account, data, attempt->baseNo);
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

// The band's price as the client works it out: gold lowered by the gold buff's share, energy by
// the energy buff's points but never below 1; the whole price or nothing is taken.
bool SpreadDesk::ChargeFirstTry(int account, const CostBand& band) {
    // The discount is cut to a whole number before it is subtracted: 999 gold with a 15 percent
    // buff loses 149, not 149.85, and costs 850. The product is taken in 64 bits so that a large
    // price cannot overflow.
    const int64_t gold =
        band.gold - static_cast<int64_t>(band.gold) * BuffValue(account, "spread_lab_gold_rate_down") / 100;
    int64_t energy = band.energy;
    // The buff takes off points, not a percentage: 5 energy with a buff of 7 would be -2 and is
    // charged as 1.
    if (const int down = BuffValue(account, "spread_lab_energy_down"); down > 0)
        energy = std::max<int64_t>(energy - down, 1);
    const std::pair<int, int64_t> price[] = {{kSpreadGoldType, gold},
                                             {kSpreadEnergyType, energy},
                                             {kSpreadHeartType, band.heart},
                                             {kSpreadCashType, band.cash}};
    // Every currency is checked before the first is spent; a single loop doing both could take
    // gold and then fail on energy. Checking them one by one is enough because the four types are
    // all different.
    for (const auto& [currency, amount] : price)
        if (!ledger_.Holds(account, currency, amount)) return false;
    for (const auto& [currency, amount] : price) ledger_.Spend(account, currency, amount);
    return true;
}

int SpreadDesk::RetryPrice(int account, int retryCash) const {
    const int down = BuffValue(account, "spread_lab_retry_ruby_rate_down");
    if (down <= 0) return retryCash;
    // With a price of 30 and a buff of 25, the discount of 7.5 is cut to 7 and the retry costs 23.
    // A buff of 100 would give 0, which the next line raises to 1.
    const int64_t price = retryCash - static_cast<int64_t>(retryCash) * down / 100;
    return price < 1 ? 1 : static_cast<int>(price);
}

int SpreadDesk::FirstTryRate(int account, const cJSON* resource) const {
    const int base = rates_.BaseRate(resource);
    int bonus = 0;
    // The shown bonus is taken in single precision and truncated, as the laboratory shows it.
    if (const int up = BuffValue(account, "spread_lab_rate_up"); up > 0)
        bonus = static_cast<int>(static_cast<float>(base) * static_cast<float>(up) / 100.0f);
    // These are plain points, added after the percentage bonus. A base of 35 with a 10 percent
    // buff gains 3 (3.5 truncated), and 5 points more make 43; the sum is capped at 100.
    bonus += BuffValue(account, "spread_lab_rate_up_plus");
    return std::min(base + bonus, 100);
}

// The buff raises the band's extra, not the first rate: a first rate of 40 with an extra of 15 and
// a buff of 20 gives 15 + 3 = 18, so 58. With a buff active the extra is at least 1, and the
// result stays within 0 to 100.
int SpreadDesk::RetryRate(int account, int firstRate, int retryRate) const {
    int extra = retryRate;
    if (const int up = BuffValue(account, "spread_lab_retray_rate_up"); up > 0)
        extra = std::max(extra + static_cast<int>(static_cast<int64_t>(extra) * up / 100), 1);
    return std::clamp(firstRate + extra, 0, 100);
}

int SpreadDesk::BuffValue(int account, const std::string& effect) const {
    return buffs_.Value(account, effect);
}

// Takes the account's buffs from the login reply, then files the laboratories it lists that the
// store does not know yet, so that later requests can find them by number.
void SpreadDesk::NoteLogin(int account, const cJSON* reply) {
    buffs_.NoteLogin(account, reply);
    const cJSON* object = nullptr;
    // A reply without D or FOBJECT yields a null array, over which the loop runs zero times.
    cJSON_ArrayForEach(
        object, cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(reply, "D"), "FOBJECT")) {
        const cJSON* cooltime = cJSON_GetObjectItemCaseSensitive(object, "SPREAD_LAB_COOLTIME");
        const int labNo = JsonInt(object, "NO");
        // A laboratory whose cool-down the store already keeps is skipped, so a login cannot undo
        // an end that Spread or Unlock has written since.
        if (!cJSON_IsNumber(cooltime) || labNo <= 0 || CooldownEnd(account, labNo)) continue;
        // A number the town already uses keeps its object: the login's laboratory is only filed anew.
        store_
            .Query(
                "INSERT OR IGNORE INTO field_object (account_no, object_no, master_id, pos_x, pos_y, dir, "
                "extra) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
            .Bind(1, account)
            .Bind(2, labNo)
            .Bind(3, JsonInt(object, "MASTER_FOBJECT_ID"))
            .Bind(4, JsonInt(object, "POS_X"))
            .Bind(5, JsonInt(object, "POS_Y"))
            .Bind(6, JsonInt(object, "DIR"))
            .Bind(7, "{\"SPREAD_LAB_COOLTIME\":" +
                         std::to_string(static_cast<int64_t>(cooltime->valuedouble)) + "}")
            .Run();
        store_.NextNumber(account, "fobject", labNo + 1);  // the number is never handed out again
    }
}

std::string SpreadDesk::Unlock(int account, const std::string& body, const std::string& fixture) {
    const Json request = ParseJson(body);
    const int labNo = JsonInt(request.get(), "f");
    const std::optional<int64_t> end = CooldownEnd(account, labNo);
    // With an end 600 seconds ahead, left is 600; after an earlier unlock stored -1, it is far
    // below zero. The 0 for a missing end is never used, as the next line refuses.
    const int64_t left = end ? *end - NowSeconds() : 0;
    if (!end) return StatusOnlyReply(kSpreadRefused);
    const int declared = JsonInt(request.get(), "c");
    // The price depends on the seconds left at this moment, so the declared amount is judged
    // against the server's clock. A verdict other than agreement is answered before any cash is
    // touched.
    const FinishPriceVerdict verdict = JudgeFinishPrice({left}, unlockSecondsPerRuby_, declared);
    if (verdict != FinishPriceVerdict::kAgrees) return FinishPriceRefusal(verdict);
    if (!ledger_.Holds(account, kSpreadCashType, declared)) return StatusOnlyReply(kPriceNotHeld);
    ledger_.Spend(account, kSpreadCashType, declared);
    SetCooldownEnd(account, labNo, -1);  // ready: a second unlock finds nothing to buy
    return ledger_.WithStatus(account, fixture, {{"COST_CASH", declared}, {"FOBJECT_NO", labNo}});
}

std::string SpreadDesk::Reply(int account, const std::string& /*category*/, const std::string& action,
                              const std::string& body, const std::string& fixture) {
    // Held for the whole request, so that no second Reply can come between checking a balance, an
    // attempt or a cool-down and changing it.
    std::lock_guard lock(mutex_);
    if (action == "spread") return Spread(account, body, fixture);
    if (action == "retry") return Retry(account, body, fixture);
    // Anything that is neither spread nor retry lands here, which relies on Handles admitting only
    // the three actions. A new action needs a branch of its own as well as a place in Handles.
    return Unlock(account, body, fixture);
}

// Brings the store in line with a reply that was queued rather than worked out by Reply. Nothing
// is rolled or charged here; the outcome is the one the reply states.
void SpreadDesk::NoteQueuedReply(int account, const std::string& /*category*/, const std::string& action,
                                 const std::string& body, const std::string& reply) {
    const Json request = ParseJson(body);
    const Json answer = ParseJson(reply);
    // A status other than 0 is a refusal, which changed nothing for the client, so the store is
    // left as it is.
    if (JsonInt(answer.get(), "S") != 0) return;
    if (action == "spread") {
        // The rate is worked out and saved before ApplyFirstTry removes the resource, so a retry
        // after a queued failure has a first rate to build on. A request naming an unknown dragon
        // leaves the saved rate alone.
        const Json resource(town_.DragonRecord(account, JsonInt(request.get(), "m")));
        if (resource) town_.SetValue(account, kFirstTryRateValue, FirstTryRate(account, resource.get()));
        ApplyFirstTry(account, request.get(), answer.get());
    }
    // A queued retry uses up the attempt as a played one does, so it cannot be bought again.
    if (action == "retry")
        store_.Query("DELETE FROM spread_attempt WHERE account_no = ?1").Bind(1, account).Run();
    if (action == "unlock") SetCooldownEnd(account, JsonInt(request.get(), "f"), -1);
}
}  // namespace server
