/*
 * Runs the dragon tournament from one JSON record per account. Start and Finish load that record,
 * test the request against it, pay the fee or the prizes through the ledger and the reward grant,
 * and keep the changed record, which is also what the reply carries. Two other paths reach the
 * same record: a queued reply and a served login are copied into it, so later requests are judged
 * by what the client was last shown. Nothing here opens or rolls back a transaction, so undoing a
 * refusal halfway is left to the one around the action.
 */
#include "TournamentDesk.h"

#include <ctime>

#include "RewardGrant.h"
#include "ServerClock.h"

namespace server {
namespace {
constexpr int kTournamentRefused = -1;
// Prizes of this kind are listed in the reply but not granted.
constexpr int kNotTaken = 99;

}  // namespace

TournamentDesk::TournamentDesk(const std::string& root, GameStore& store, TownStore& town,
                               AccountLedger& ledger)
    : store_(store), town_(town), ledger_(ledger), grant_(store, town, ledger) {
    const Json login = ReadLoginFixture(root);
    const cJSON* sample =
        cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(login.get(), "D"), "TOURNAMENT");
    if (cJSON_IsObject(sample)) sampleRecord_ = PrintJson(sample);
    sampleWritten_ = JsonInt64(login.get(), "T", 0);
    prizes_ = ReadFile(root + "/replies/tournament_finish.json");
}

// Yields null when the text is not a JSON object, so callers test the result before they read
// members from it.
Json TournamentDesk::Record(int account) {
    StoreStatement read = store_.Query("SELECT record FROM tournament WHERE account_no = ?1");
    Json record = ParseJson(read.Bind(1, account).Step() ? read.Text(0) : sampleRecord_);
    return cJSON_IsObject(record.get()) ? std::move(record) : nullptr;
}

void TournamentDesk::Keep(int account, const cJSON* record) {
    store_
        .Query(
            "INSERT INTO tournament (account_no, record) VALUES (?1, ?2) "
            "ON CONFLICT (account_no) DO UPDATE SET record = excluded.record")
        .Bind(1, account)
        .Bind(2, PrintJson(record))
        .Run();
}

std::string TournamentDesk::Start(int account, const cJSON* request) {
    Json record = Record(account);
    const int64_t dragonNo = JsonInt(request, "dn");
    // The -1 defaults make an incomplete record refuse: a missing DRAGON_NO reads as -1, not as
    // the 0 that means nobody is entered.
    if (!record || JsonInt(request, "fn") != JsonInt64(record.get(), "FOBJECT_NO", -1) ||
        JsonInt64(record.get(), "DRAGON_NO", -1) != 0 || !town_.HoldsDragonAtHome(account, dragonNo, false))
        return StatusOnlyReply(kTournamentRefused);
    // A record without TRY_GOLD gives -1 and is refused instead of being a free entry.
    const int64_t fee = JsonInt64(record.get(), "TRY_GOLD", -1);
    if (fee < 0 || !ledger_.Holds(account, AccountLedger::kGoldCurrency, fee))
        return StatusOnlyReply(kTournamentRefused);
    const Json dragon(town_.DragonRecord(account, dragonNo));
    // Western (race 0) or eastern, and the ball: a place lower for each the tournament does not favour.
    const bool raceFits =
        (JsonInt(dragon.get(), "RACE") == 0) == (JsonInt64(record.get(), "BEST_DRAGON_RACE", -1) == 0);
    const bool ballFits =
        JsonInt(dragon.get(), "BALL_ID") == JsonInt64(record.get(), "BEST_DRAGON_BALL_ID", -1);
    ledger_.Spend(account, AccountLedger::kGoldCurrency, fee);
    PutNumber(record.get(), "DRAGON_NO", static_cast<double>(dragonNo));
    // Both fits give rank 1, one miss gives 2, two misses give 3. Race is compared only as western
    // or not, so a race 2 dragon fits a tournament that favours race 1.
    PutNumber(record.get(), "DRAGON_RANK", 1 + (raceFits ? 0 : 1) + (ballFits ? 0 : 1));
    // Entered at second 1000 the run ends at 4600, and Finish accepts it from 4601 on.
    PutNumber(record.get(), "END_DATE", static_cast<double>(NowSeconds() + kRunSeconds));
    // Kept before the reply is built, because release() below hands the record to the reply.
    Keep(account, record.get());
    cJSON* data = nullptr;
    Json reply = SuccessReply(data);
    ledger_.PutStatus(account, data);
    cJSON_AddItemToObject(data, "TOURNAMENT", record.release());
    return PrintJson(reply.get());
}

std::string TournamentDesk::Finish(int account, const cJSON* request) {
    Json record = Record(account);
    const Json prizes = ParseJson(prizes_);
    const cJSON* prizeData = cJSON_GetObjectItemCaseSensitive(prizes.get(), "D");
    const cJSON* next = cJSON_GetObjectItemCaseSensitive(prizeData, "NEW_TOURNAMENT");
    // The next tournament is checked along with the request, so no prize is paid when there is
    // nothing to open afterwards.
    if (!record || !cJSON_IsObject(next) ||
        JsonInt(request, "fn") != JsonInt64(record.get(), "FOBJECT_NO", -1) ||
        JsonInt64(record.get(), "DRAGON_NO", -1) <= 0 ||
        JsonInt64(record.get(), "END_DATE", -1) >= NowSeconds())
        return StatusOnlyReply(kTournamentRefused);
    cJSON* data = nullptr;
    Json reply = SuccessReply(data);
    cJSON* rewards = cJSON_AddArrayToObject(data, "REWARDS");
    cJSON* treasures = cJSON_CreateArray();
    // True means the reward is settled: kinds that carry nothing to grant pass without touching
    // the store, and others pass when the grant succeeds.
    const auto pay = [&](const cJSON* reward) {
        const int kind = JsonInt(reward, "OBJECT_KIND");
        return kind == RewardGrant::kNoRewardKind || kind == kNotTaken ||
               grant_.Grant(account, kind, JsonInt(reward, "REF_ID"), JsonInt(reward, "CNT", 0));
    };
    const cJSON* reward = nullptr;
    cJSON_ArrayForEach(reward, cJSON_GetObjectItemCaseSensitive(prizeData, "REWARDS")) {
        // Rewards granted earlier in the loop are already written at this point; the refusal
        // relies on the surrounding transaction to take them back.
        if (!pay(reward)) return StatusOnlyReply(kTournamentRefused);
        cJSON_AddItemToArray(rewards, cJSON_Duplicate(reward, 1));
    }
    const cJSON* treasure = nullptr;
    cJSON_ArrayForEach(treasure, cJSON_GetObjectItemCaseSensitive(
                                     cJSON_GetObjectItemCaseSensitive(prizes.get(), "E"), "TREASURE")) {
        if (!pay(cJSON_GetObjectItemCaseSensitive(treasure, "REWARD")))
            return StatusOnlyReply(kTournamentRefused);
        cJSON_AddItemToArray(treasures, cJSON_Duplicate(treasure, 1));
    }
    // The next tournament stands at the same building, with no dragon entered.
    Json opened(cJSON_Duplicate(next, 1));
    // The building number comes from the old record, since Start and Finish compare the request's
    // "fn" with it.
    PutNumber(opened.get(), "FOBJECT_NO", static_cast<double>(JsonInt64(record.get(), "FOBJECT_NO", -1)));
    // Zero is what Start requires for an entry, and it makes a repeated finish fail the DRAGON_NO
    // test, so the prizes are paid once.
    PutNumber(opened.get(), "DRAGON_NO", 0);
    PutNumber(opened.get(), "DRAGON_RANK", 0);
    Keep(account, opened.get());
    ledger_.PutStatus(account, data);
    cJSON_AddItemToObject(data, "NEW_TOURNAMENT", opened.release());
    cJSON_AddItemToObject(cJSON_AddObjectToObject(reply.get(), "E"), "TREASURE", treasures);
    return PrintJson(reply.get());
}

std::string TournamentDesk::Reply(int account, const std::string& /*category*/, const std::string& action,
                                  const std::string& body, const std::string& /*fixture*/) {
    const Json request = ParseJson(body);
    return action == "start" ? Start(account, request.get()) : Finish(account, request.get());
}

// Follows a reply that was queued instead of computed by Start or Finish. A status other than 0,
// or a reply without a tournament record, leaves the store as it is.
void TournamentDesk::NoteQueuedReply(int account, const std::string& /*category*/, const std::string& action,
                                     const std::string& /*body*/, const std::string& reply) {
    const Json answer = ParseJson(reply);
    const cJSON* data = cJSON_GetObjectItemCaseSensitive(answer.get(), "D");
    if (JsonInt(answer.get(), "S") != 0) return;
    const cJSON* record =
        cJSON_GetObjectItemCaseSensitive(data, action == "start" ? "TOURNAMENT" : "NEW_TOURNAMENT");
    if (!cJSON_IsObject(record)) return;
    // The entry's fee is the one the client was shown for the tournament it entered.
    if (action == "start") {
        // The fee must be read before Keep replaces the record below. When the gold does not cover
        // it nothing is spent, yet the entry is still kept.
        const Json before = Record(account);
        const int64_t fee = JsonInt64(before.get(), "TRY_GOLD", -1);
        if (fee > 0 && ledger_.Holds(account, AccountLedger::kGoldCurrency, fee))
            ledger_.Spend(account, AccountLedger::kGoldCurrency, fee);
    }
    Keep(account, record);
}

void TournamentDesk::PutLogin(int account, cJSON* data) {
    if (!cJSON_IsObject(cJSON_GetObjectItemCaseSensitive(data, "TOURNAMENT"))) return;
    Json record = Record(account);
    if (!record) return;
    StoreStatement kept = store_.Query("SELECT 1 FROM tournament WHERE account_no = ?1");
    if (!kept.Bind(1, account).Step()) {
        // The sample's tournament runs as long after the town is first served as it did after the
        // sample's stamp.
        const int64_t end = JsonInt64(record.get(), "END_DATE", -1);
        const int64_t now = NowSeconds();
        // With a stamp of 1000, an end of 4000 and a login at 9000, the end becomes 12000: still
        // 3000 seconds away. An end at or before the stamp is left alone.
        if (end > sampleWritten_ && sampleWritten_ > 0)
            PutNumber(record.get(), "END_DATE", static_cast<double>(end + now - sampleWritten_));
    }
    cJSON_DeleteItemFromObjectCaseSensitive(data, "TOURNAMENT");
    cJSON_AddItemToObject(data, "TOURNAMENT", record.release());
}

// Storing the served record also fixes the end that PutLogin moved; without a kept row, the next
// login would move it again.
void TournamentDesk::NoteLogin(int account, const cJSON* reply) {
    const cJSON* record =
        cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(reply, "D"), "TOURNAMENT");
    if (cJSON_IsObject(record)) Keep(account, record);
}
}  // namespace server
