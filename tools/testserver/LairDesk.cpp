/*
 * Runs an account's hatchery: eggs come from a mating, a present or the starting sample, wait in
 * lairs until their complete time, and leave by being dropped or set on the field as a dragon.
 * Reply seeds the hatchery if needed and passes the request to one method. The methods share the
 * town store, the egg store and the ledger, and those that charge check the price and the balance
 * before spending. Whatever adds or removes eggs must call CountLairs afterwards, and the status
 * is put into a reply after the changes it should show.
 */
#include "LairDesk.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "DragonName.h"
#include "FinishPrice.h"
#include "ServerClock.h"
#include "ServerCsv.h"
#include "ServerJson.h"
#include "StoreStatement.h"
#include "TownLevelBook.h"

namespace server {
namespace {
constexpr int kRefused = -1;          // no such egg or dragon, not ready, a price that is not the one
constexpr int kHatchlingNoRoom = -9;  // lair/place: no room for a dragon where it was asked
// mating/request's refusals, as the client words them.
constexpr int kOwnCannotMate = -1;
constexpr int kPartnerCannotMate = -2;
constexpr int kNoMatingsLeft = -3;
constexpr int kHatcheryFull = -4;
constexpr int kPartnerGone = -5;
constexpr int kMatingNotHeld = -6;  // the gold or the energy
constexpr int kSameDragon = -7;
// The currency numbers the ledger is called with; Upgrade passes the number from the expansion
// table in the same way.
constexpr int kGoldType = 0;
constexpr int kCashType = 1;
constexpr int kEnergyType = 2;
// Eggs, hatchlings and parents carry twelve parts, but the request's "tc" covers only the first
// ten, so a change in part 11 or 12 does not show in that comparison.
constexpr int kCostumeSlots = 12;
constexpr int kPartnerCostumeParts = 10;
// A mating lays one egg in each free lair, two at most: the first hatches in ten minutes, the
// second in twenty.
constexpr int64_t kEggSeconds[] = {600, 1200};
// The town XP a hatchling set down on the field brings (what the client adds without a reward).
constexpr int kHatchTownXp = 5;
// A hatchling's ball: eggs carry none, so the sample's first, as a bought dragon's.
constexpr int kHatchlingBall = 7001;
// The mating number of an egg no mating laid (mating numbers start at 1).
constexpr int64_t kNoMating = 0;
// The sample hatchery every account starts with.
constexpr const char* kLairSeededMark = "LAIR_SEEDED";

// The first ten parts of a dragon, as the mating request's "tc" lists them.
std::string CostumeText(const cJSON* dragon) {
    std::string text;
    // A part the dragon lacks is written as 0, so the text always has ten entries: parts 5, none
    // and 7 with nothing after them give "5,0,7,0,0,0,0,0,0,0". Mate compares it as text, so the
    // separators and the order matter.
    for (int slot = 1; slot <= kPartnerCostumeParts; ++slot)
        text += (slot > 1 ? "," : "") + std::to_string(JsonInt64(dragon, CostumeKey(slot).c_str(), 0));
    return text;
}

// A dragon as the hatchery shows a parent: its name, race, level and parts.
cJSON* ParentInfo(const cJSON* dragon) {
    cJSON* info = cJSON_CreateObject();
    cJSON_AddStringToObject(info, "NAME", JsonText(dragon, "NAME").c_str());
    cJSON_AddNumberToObject(info, "RACE", static_cast<double>(JsonInt64(dragon, "RACE", 0)));
    cJSON_AddNumberToObject(info, "LEVEL", static_cast<double>(JsonInt64(dragon, "LEVEL", 1)));
    for (int slot = 1; slot <= kCostumeSlots; ++slot) {
        const std::string key = CostumeKey(slot);
        // Empty slots are left out here, while an egg's record writes them as 0.
        if (const int64_t part = JsonInt64(dragon, key.c_str(), 0); part != 0)
            cJSON_AddNumberToObject(info, key.c_str(), static_cast<double>(part));
    }
    return info;
}

// The egg of a mating: the first takes the own dragon's race and its odd parts, the partner's
// even ones; the second the other way round. A part one parent lacks comes from the other.
HatcheryStore::Egg EggOf(const cJSON* own, const cJSON* partner, int partnerAccount, size_t index,
                         int64_t now) {
    // Index 0 makes the own dragon the first parent and index 1 the partner. The first egg thus
    // has the own race with part 1 from the own dragon and part 2 from the partner; the second has
    // the partner's race with part 1 from the partner and part 2 from the own dragon.
    const cJSON* first = index % 2 == 0 ? own : partner;
    const cJSON* second = index % 2 == 0 ? partner : own;
    Json extra(cJSON_CreateObject());
    cJSON_AddNumberToObject(extra.get(), "FROM", partnerAccount);
    for (int slot = 1; slot <= kCostumeSlots; ++slot) {
        const std::string key = CostumeKey(slot);
        const cJSON* giver = slot % 2 == 1 ? first : second;
        const cJSON* other = giver == first ? second : first;
        // Zero means the giver has no such part. When the other parent lacks it too, the egg
        // stores 0.
        const int64_t part = JsonInt64(giver, key.c_str(), 0) != 0 ? JsonInt64(giver, key.c_str(), 0)
                                                                   : JsonInt64(other, key.c_str(), 0);
        cJSON_AddNumberToObject(extra.get(), key.c_str(), static_cast<double>(part));
    }
    // The egg is worth the average of its parents, rounded down: 1000 and 501 give 750. It becomes
    // the hatchling's PRICE_PARTS, which sets the gold for its own matings.
    cJSON_AddNumberToObject(
        extra.get(), "PRICE_PARTS",
        static_cast<double>((JsonInt64(own, "PRICE_PARTS", 0) + JsonInt64(partner, "PRICE_PARTS", 0)) / 2));
    // The index also picks the wait, so it must stay below the length of kEggSeconds; Mate's loop
    // limit sees to that. A mated egg always hatches at level 1.
    return {0, JsonInt(first, "RACE", 0), 1, now + kEggSeconds[index], PrintJson(extra.get())};
}

// The hatchling of an egg: its parts, price and birthday, ready to mate.
std::string HatchlingExtra(const HatcheryStore::Egg& egg, int64_t now) {
    // Only the parts and the price are carried over from the egg's record; its FROM stays behind.
    const Json members = ParseJson(egg.extra);
    Json extra(cJSON_CreateObject());
    for (int slot = 1; slot <= kCostumeSlots; ++slot) {
        const std::string key = CostumeKey(slot);
        if (const int64_t part = JsonInt64(members.get(), key.c_str(), 0); part != 0)
            cJSON_AddNumberToObject(extra.get(), key.c_str(), static_cast<double>(part));
    }
    cJSON_AddNumberToObject(extra.get(), "PRICE_PARTS",
                            static_cast<double>(JsonInt64(members.get(), "PRICE_PARTS", 0)));
    cJSON_AddNumberToObject(extra.get(), "BIRTHDAY", static_cast<double>(now));
    // A rest that ended at 0 lies before any current time, so Mate accepts the hatchling at once.
    cJSON_AddNumberToObject(extra.get(), "COOLTIME_MATING", 0);
    return PrintJson(extra.get());
}
}  // namespace

LairDesk::LairDesk(const std::string& root, AccountLedger& ledger, TownStore& town)
    : ledger_(ledger),
      town_(town),
      hatchery_(town.Store()),
      occupancy_(root),
      dailyCounts_(root),
      sampleHatchery_(ReadFile(root + "/replies/lair_list.json")) {
    // Each row gives the price of reaching a step (currency, amount) and the lairs that step adds.
    // Upgrade reads the first map and Capacity the second; a step listed twice keeps its last row.
    const CsvTable steps = CsvTable::Read(root + "/master_lair_expand.csv");
    for (size_t i = 0; i < steps.Rows(); ++i) {
        const int step = static_cast<int>(steps.Int(i, "step"));
        expandSteps_[step] = {static_cast<int>(steps.Int(i, "currency_type")),
                              static_cast<int>(steps.Int(i, "currency_amount"))};
        expandLairs_[step] = static_cast<int>(steps.Int(i, "plus_num"));
    }
    const Json visit = ParseJson(ReadFile(root + "/replies/friend_visit.json"));
    // The number of matings a visited town offers is taken from the sample visit reply, and is 0
    // if the sample has none. Mate uses it when it reads the partner's remaining count.
    visitMatings_ = JsonInt(cJSON_GetObjectItemCaseSensitive(visit.get(), "D"), "TOWN_REMAIN_MATING_CNT", 0);
    const CsvTable constants = CsvTable::Read(root + "/master_constants_client.csv");
    for (size_t i = 0; i < constants.Rows(); ++i) {
        const std::string key = constants.Text(i, "key");
        const long long value = constants.Int(i, "value");
        if (key == "MAX_LAIR_CNT_IN_TOWN") baseLairs_ = static_cast<int>(value);
        // The table holds a weight, which is turned into the seconds one ruby covers, the unit
        // JudgeFinishPrice is given in Unlock and EndCooldowns.
        if (key == "LAIR_UNLOCK_WEIGHT_MINUTE") unlockSecondsPerRuby_ = FinishUnitOfWeight(value);
        if (key == "MATING_UNLOCK_WEIGHT_MINUTE") matingSecondsPerRuby_ = FinishUnitOfWeight(value);
    }
}

// Reply sends every mating action but "request" to EndCooldowns and every lair action it does not
// name to Upgrade. An action added here without a branch there would run one of those two.
bool LairDesk::Handles(const std::string& category, const std::string& action) const {
    if (category == "mating") return action == "request" || action == "unlock";
    return category == "lair" && (action == "list" || action == "place" || action == "drop" ||
                                  action == "unlock" || action == "upgrade");
}

// The login reply is handed to the buffs first; Mate later reads its gold and energy reductions
// from them.
void LairDesk::NoteLogin(int account, const cJSON* reply) {
    buffs_.NoteLogin(account, reply);
    SeedHatchery(account);
}

// Runs at login and before each request, but seeds an account once: the mark is stored after the
// sample eggs, so eggs the player hatched or dropped do not come back. An account the town store
// does not know is left unmarked.
void LairDesk::SeedHatchery(int account) {
    if (!town_.Exists(account) || town_.Value(account, kLairSeededMark) != 0) return;
    const Json sample = ParseJson(sampleHatchery_);
    hatchery_.Seed(account, cJSON_GetObjectItemCaseSensitive(sample.get(), "D"), NowSeconds());
    town_.SetValue(account, kLairSeededMark, 1);
    CountLairs(account);
}

// The lairs of the hatchery: MAX_LAIR_CNT_IN_TOWN and those of each expansion step reached.
int LairDesk::Capacity(int account) {
    const int64_t step = town_.Value(account, "LAIR_EXPAND_STEP");
    int capacity = baseLairs_;
    for (const auto& [rowStep, lairs] : expandLairs_) {
        // Steps add up, and a row for step 0 adds nothing. With 3 base lairs, 1 more at step 1 and
        // 2 more at step 2, an account at step 2 has 6, and one at step 1 has 4.
        if (rowStep >= 1 && rowStep <= step) capacity += lairs;
    }
    return capacity;
}

// The login reports the occupied lairs: kept equal to the eggs held.
void LairDesk::CountLairs(int account) {
    // The number is counted afresh from the stored eggs instead of being raised or lowered, so it
    // must run after the egg is added or removed.
    town_.SetValue(account, "LAIR_COUNT", hatchery_.CountEggs(account));
}

// Builds the usual success reply: the account's status, then the extra numbers the caller wants
// beside it, such as the price paid. The status is read here, so callers spend and store before
// they call.
std::string LairDesk::StatusReply(int account, const std::map<std::string, int64_t>& put) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    ledger_.PutStatus(account, data);
    for (const auto& [key, value] : put)
        cJSON_AddNumberToObject(data, key.c_str(), static_cast<double>(value));
    return PrintJson(reply.get());
}

std::string LairDesk::LairList(int account) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    hatchery_.PutLairList(account, data);
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

// Lays an egg that no mating produced, such as a dragon from a treasure box. It returns false with
// nothing stored when every lair is taken, and on success puts the lair list into the caller's
// data.
bool LairDesk::LayPresentEgg(int account, const cJSON* described, int64_t from, cJSON* data, bool laidFirst) {
    if (hatchery_.CountEggs(account) >= Capacity(account)) return false;
    Json extra(cJSON_CreateObject());
    cJSON_AddNumberToObject(extra.get(), "FROM", static_cast<double>(from));
    const cJSON* parts = cJSON_GetObjectItemCaseSensitive(described, "COSTUMES");
    for (int slot = 1; slot <= kCostumeSlots; ++slot) {
        // The list counts from 0 and the slots from 1. A list that is short or absent leaves the
        // remaining slots at 0: [11,12] fills slots 1 and 2 only.
        const cJSON* part = cJSON_GetArrayItem(parts, slot - 1);
        cJSON_AddNumberToObject(extra.get(), CostumeKey(slot).c_str(),
                                cJSON_IsNumber(part) ? part->valuedouble : 0);
    }
    cJSON_AddNumberToObject(extra.get(), "PRICE_PARTS", 0);
    // The complete time is the present, so Place accepts the egg without a wait. A level of 0,
    // which a box reward with an empty level field yields, is raised to 1.
    const HatcheryStore::Egg egg{0, JsonInt(described, "RACE", 0),
                                 std::max(1, JsonInt(described, "LEVEL", 1)), NowSeconds(),
                                 PrintJson(extra.get())};
    // No mating laid it: its mating number is one no mating has.
    const int64_t laid = hatchery_.AddEgg(account, kNoMating, egg);
    if (laid < 0) return false;
    CountLairs(account);
    // The new egg's number is passed only if the caller asked for it to come first; -1 stands for
    // no such egg.
    hatchery_.PutLairList(account, data, laidFirst ? laid : -1);
    return true;
}

// Ends an egg's wait for rubies. The client declares the price it showed, and it is charged only
// if it agrees with the price judged from the seconds left on the server's clock.
std::string LairDesk::Unlock(int account, int lairNo, int declared) {
    const std::optional<HatcheryStore::Egg> egg = hatchery_.FindEgg(account, lairNo);
    const int64_t now = NowSeconds();
    const int64_t left = egg ? egg->completeTime - now : 0;
    if (!egg) return StatusOnlyReply(kRefused);
    const FinishPriceVerdict verdict = JudgeFinishPrice({left}, unlockSecondsPerRuby_, declared);
    if (verdict != FinishPriceVerdict::kAgrees) return FinishPriceRefusal(verdict);
    if (!ledger_.Holds(account, kCashType, declared)) return StatusOnlyReply(kPriceNotHeld);
    ledger_.Spend(account, kCashType, declared);
    // Place refuses only a complete time later than now, so setting it to now makes the egg ready
    // at once.
    hatchery_.SetCompleteTime(account, lairNo, now);
    return StatusReply(account, {{"COST_CASH", declared}});
}

// The complete time is not asked, so an egg still waiting can be dropped like a ready one. Nothing
// is paid for it.
std::string LairDesk::Drop(int account, int lairNo) {
    if (!hatchery_.RemoveEgg(account, lairNo)) return StatusOnlyReply(kRefused);
    CountLairs(account);
    return StatusReply(account);
}

// Turns a ready egg into a dragon standing on the field. The egg, the name and the spot are
// checked before the first write; then the dragon is stored, its egg removed, and a field object
// made that points to the dragon by its number.
std::string LairDesk::Place(int account, const cJSON* request) {
    const int lairNo = JsonInt(request, "n");
    const std::optional<HatcheryStore::Egg> egg = hatchery_.FindEgg(account, lairNo);
    const std::string name = JsonText(request, "m");
    const int64_t now = NowSeconds();
    // An egg whose complete time equals now counts as ready.
    if (!egg || egg->completeTime > now || !DragonName::Fits(name)) return StatusOnlyReply(kRefused);
    // Missing coordinates read as -1 for this check, so they are not taken for cell 0.
    if (!occupancy_.DragonFits(town_.Store(), account, JsonInt64(request, "x", -1),
                               JsonInt64(request, "y", -1), JsonInt64(request, "d", -1)))
        return StatusOnlyReply(kHatchlingNoRoom);
    const int64_t dragonNo =
        town_.AddDragon(account, name, egg->race, kHatchlingBall, egg->level, HatchlingExtra(*egg, now));
    if (dragonNo < 0 || !hatchery_.RemoveEgg(account, lairNo)) return StatusOnlyReply(kRefused);
    const int64_t spot =
        town_.AddFieldObject(account, TownStore::kDragonSpotObject, dragonNo, JsonInt(request, "x"),
                             JsonInt(request, "y"), JsonInt(request, "d"));
    if (spot < 0) return StatusOnlyReply(kRefused);
    // The egg is gone by now, so the count drops by one; the XP is granted before PutStatus so
    // that the reply's status includes it.
    CountLairs(account);
    ledger_.GrantTownXp(account, kHatchTownXp);
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    ledger_.PutStatus(account, data);
    cJSON_AddItemToObject(data, "DRAGON_INFO", town_.DragonRecord(account, dragonNo));
    cJSON_AddItemToObject(data, "FOBJECT_INFO", town_.FieldObjectRecord(account, spot));
    cJSON_AddNumberToObject(data, "REWARD_TOWN_XP", kHatchTownXp);
    return PrintJson(reply.get());
}

// Sells the next expansion step. The currency and amount from the request are only compared with
// the table, so a client with an outdated price is refused and not charged another one.
std::string LairDesk::Upgrade(int account, int currency, int amount) {
    const int step = static_cast<int>(town_.Value(account, "LAIR_EXPAND_STEP"));
    // An account at step 2 looks up step 3. If the table has no such row, the hatchery cannot grow
    // further.
    const auto next = expandSteps_.find(step + 1);
    if (next == expandSteps_.end()) return StatusOnlyReply(kRefused);
    if (currency != next->second.first || amount != next->second.second) return StatusOnlyReply(kRefused);
    if (!ledger_.Holds(account, currency, amount)) return StatusOnlyReply(kPriceNotHeld);
    ledger_.Spend(account, currency, amount);
    town_.SetValue(account, "LAIR_EXPAND_STEP", step + 1);
    return StatusReply(account,
                       {{"LAIR_EXPAND_STEP", step + 1}, {"COST_TYPE", currency}, {"COST_AMOUNT", amount}});
}

// Mates an own dragon with one of any account, its own included, and lays the eggs in the asking
// account's lairs. The checks run in a fixed order, and the first that fails decides which refusal
// the client shows. Gold and energy are spent only after all of them have passed.
std::string LairDesk::Mate(int account, const cJSON* request) {
    const int ownNo = JsonInt(request, "n");
    const int partnerAccount = JsonInt(request, "ta");
    const int partnerNo = JsonInt(request, "tn");
    // The support would lay the same egg: nothing is sold for it.
    if (JsonInt(request, "h", 0) != 0) return StatusOnlyReply(kRefused);
    // Both numbers are compared, so a dragon of another account that has the same number is still
    // a valid partner.
    if (partnerAccount == account && partnerNo == ownNo) return StatusOnlyReply(kSameDragon);
    const int64_t now = NowSeconds();
    const Json partner(town_.HoldsDragon(partnerAccount, partnerNo, false)
                           ? town_.DragonRecord(partnerAccount, partnerNo)
                           : nullptr);
    // The partner must still have the first ten parts the client saw. If it has been changed
    // since, it is refused just like one that is no longer there.
    if (!partner || CostumeText(partner.get()) != JsonText(request, "tc"))
        return StatusOnlyReply(kPartnerGone);
    const Json own(town_.HoldsDragon(account, ownNo, false) ? town_.DragonRecord(account, ownNo) : nullptr);
    // A dragon away at research or in the tournament (TownStore::Away) cannot mate now, as one
    // resting cannot: the refusal's popup says which of the two.
    if (!own || town_.Away(account, ownNo) || JsonInt64(own.get(), "COOLTIME_MATING", 0) > now)
        return StatusOnlyReply(kOwnCannotMate);
    if (town_.Away(partnerAccount, partnerNo) || JsonInt64(partner.get(), "COOLTIME_MATING", 0) > now)
        return StatusOnlyReply(kPartnerCannotMate);
    // The count belongs to the partner's account, not the asker's, and must be renewed before it
    // is read, or an old day's remainder would be used.
    dailyCounts_.Renew(town_, partnerAccount);
    const int64_t matingsLeft = town_.Value(partnerAccount, "REMAIN_MATING_CNT", visitMatings_);
    if (matingsLeft <= 0) return StatusOnlyReply(kNoMatingsLeft);
    // Kept for later: it also limits how many eggs are laid.
    const int free = Capacity(account) - hatchery_.CountEggs(account);
    if (free <= 0) return StatusOnlyReply(kHatcheryFull);
    // The client's price: a hundredth of the two dragons' parts prices, lowered by the gold buff;
    // one energy, or what the energy buff fixes.
    int64_t gold =
        (JsonInt64(own.get(), "PRICE_PARTS", 0) + JsonInt64(partner.get(), "PRICE_PARTS", 0)) / 100;
    // Parts prices of 12000 and 8000 give 200 gold, and a buff of 15 takes off 30, leaving 170.
    // The reduction is rounded down, so 150 gold loses 22 and costs 128.
    gold -= gold * buffs_.Value(account, "mating_gold_rate_down") / 100;
    const int fixedEnergy = buffs_.Value(account, "mating_energy_fix");
    const int64_t energy = fixedEnergy > 0 ? fixedEnergy : 1;
    // Both balances are tested before either is spent, so a lack of energy does not cost the gold.
    if (!ledger_.Holds(account, kGoldType, gold) || !ledger_.Holds(account, kEnergyType, energy))
        return StatusOnlyReply(kMatingNotHeld);
    ledger_.Spend(account, kGoldType, gold);
    ledger_.Spend(account, kEnergyType, energy);
    // The parents are stored as they are now, so the mating keeps their names, levels and parts
    // even if the dragons change later.
    Json parents(cJSON_CreateObject());
    cJSON_AddItemToObject(parents.get(), "TO_DRAGON_INFO", ParentInfo(partner.get()));
    cJSON_AddItemToObject(parents.get(), "MY_DRAGON_INFO", ParentInfo(own.get()));
    const int64_t mating =
        hatchery_.AddMating(account, ownNo, partnerAccount, partnerNo, PrintJson(parents.get()));
    if (mating < 0) return StatusOnlyReply(kRefused);
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON* waits = cJSON_AddArrayToObject(data, "COOLTIME_MATINGS");
    // One free lair gives one egg, two or more give two. The free count is above 0 here, so there
    // is at least one egg and eggs - 1 below is a valid index.
    const size_t eggs = std::min<size_t>(static_cast<size_t>(free), std::size(kEggSeconds));
    for (size_t i = 0; i < eggs; ++i) {
        if (hatchery_.AddEgg(account, mating, EggOf(own.get(), partner.get(), partnerAccount, i, now)) < 0)
            return StatusOnlyReply(kRefused);
        // These are waits in seconds, while COOLTIME_MATING further down is a point in time.
        cJSON_AddItemToArray(waits, cJSON_CreateNumber(static_cast<double>(kEggSeconds[i])));
    }
    // Both parents rest until the last egg hatches.
    const int64_t rested = now + kEggSeconds[eggs - 1];
    if (!town_.MarkDragon(account, ownNo, "COOLTIME_MATING", rested) ||
        !town_.MarkDragon(partnerAccount, partnerNo, "COOLTIME_MATING", rested))
        return StatusOnlyReply(kRefused);
    // The stored count is the one read above less this mating; it goes down by one however many
    // eggs were laid.
    town_.SetValue(partnerAccount, "REMAIN_MATING_CNT", matingsLeft - 1);
    CountLairs(account);
    // The rest's end as stored: a reply that came late must not start the client's count late.
    cJSON_AddNumberToObject(data, "COOLTIME_MATING", static_cast<double>(rested));
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

// Ends the rest of both parents for one ruby price. Either dragon missing refuses the request
// before anything is judged or spent.
std::string LairDesk::EndCooldowns(int account, const cJSON* request) {
    const int ownNo = JsonInt(request, "n");
    const int partnerAccount = JsonInt(request, "ta");
    const int partnerNo = JsonInt(request, "tn");
    const Json own(town_.DragonRecord(account, ownNo));
    const Json partner(town_.DragonRecord(partnerAccount, partnerNo));
    if (!own || !partner) return StatusOnlyReply(kRefused);
    const int64_t now = NowSeconds();
    // A rest that is already over gives zero or a negative number here; both remainders go into
    // the one price check.
    const int64_t ownLeft = JsonInt64(own.get(), "COOLTIME_MATING", 0) - now;
    const int64_t partnerLeft = JsonInt64(partner.get(), "COOLTIME_MATING", 0) - now;
    const int declared = JsonInt(request, "c");
    const FinishPriceVerdict verdict =
        JudgeFinishPrice({ownLeft, partnerLeft}, matingSecondsPerRuby_, declared);
    if (verdict != FinishPriceVerdict::kAgrees) return FinishPriceRefusal(verdict);
    if (!ledger_.Holds(account, kCashType, declared)) return StatusOnlyReply(kPriceNotHeld);
    ledger_.Spend(account, kCashType, declared);
    // Mate refuses only a rest that ends later than now, so both dragons can mate again at once.
    if (!town_.MarkDragon(account, ownNo, "COOLTIME_MATING", now) ||
        !town_.MarkDragon(partnerAccount, partnerNo, "COOLTIME_MATING", now))
        return StatusOnlyReply(kRefused);
    return StatusReply(account, {{"COST_CASH", declared}});
}

std::string LairDesk::Reply(int account, const std::string& category, const std::string& action,
                            const std::string& body, const std::string& /*fixture*/) {
    const Json request = ParseJson(body);
    // Seeding comes before the request is handled, so an account that has not been through
    // NoteLogin also finds its sample eggs.
    SeedHatchery(account);
    if (category == "mating")
        return action == "request" ? Mate(account, request.get()) : EndCooldowns(account, request.get());
    if (action == "list") return LairList(account);
    if (action == "place") return Place(account, request.get());
    if (action == "drop") return Drop(account, JsonInt(request.get(), "n"));
    if (action == "unlock") return Unlock(account, JsonInt(request.get(), "n"), JsonInt(request.get(), "c"));
    return Upgrade(account, JsonInt(request.get(), "t"), JsonInt(request.get(), "a"));
}
}  // namespace server
