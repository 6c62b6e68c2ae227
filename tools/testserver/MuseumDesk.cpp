/*
 * Pays museum rewards for single entries and for the number of entries rewarded in a chapter, and
 * records each claim so that it is paid once. The constructor fills chapters_ and entries_,
 * ordinary chapters from CSV tables and event chapters from the login fixture, and keeps the
 * fixture's progress as a sample. A request first copies that sample into the store, then passes
 * the checks in RewardEntry or RewardChapter, is recorded, and ends in Paid. Progress rebuilds the
 * "M" object from the store for both the paid answers and the login.
 */
#include "MuseumDesk.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "ServerClock.h"
#include "ServerCsv.h"
#include "ServerJson.h"

namespace server {
namespace {
// -1: no dragon completes the entry, or too few entries of the chapter are rewarded.
constexpr int kNotMet = -1;
constexpr int kAlreadyRewarded = -2;
constexpr int kNotNow = -3;
// A dragon below this level is a hatchling, unless an item keeps it one.
constexpr int kAdultLevel = 3;
constexpr const char* kSampleKept = "MUSEUM_SAMPLE_KEPT";
// The position in this list is the costume slot. It has to agree with CostumeKey(slot + 1), which
// names the same part in the login's entries and in a dragon's extra data, or Matches would
// compare different parts.
constexpr const char* kCostumeColumns[MuseumDesk::kCostumeSlots] = {
    "dragon_costume_body",  "dragon_costume_head",    "dragon_costume_eye",  "dragon_costume_claw",
    "dragon_costume_cloud", "dragon_costume_pattern", "dragon_costume_tail", "dragon_costume_wing",
    "dragon_costume_mouth", "dragon_costume_breath"};

// A costume cell: "-1" or nothing leaves the part free; otherwise the parts that match, "1,2"
// (a login's cell may come in double quotes).
void AddCostumeCell(std::map<int, std::set<int>>& costumes, int slot, std::string cell) {
    if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = cell.substr(1, cell.size() - 2);
    // Leave before costumes[slot] is touched: indexing the map would create an empty set, and a
    // slot with an empty set matches no dragon instead of every dragon.
    if (cell.empty() || cell == "-1") return;
    std::set<int>& parts = costumes[slot];
    size_t start = 0;
    // For "1,2" the first pass inserts 1 and moves start to 2; the second finds no comma, takes
    // the end of the text, inserts 2 and moves start to 4, past the size of 3, which ends the
    // loop.
    while (start <= cell.size()) {
        size_t end = cell.find(',', start);
        if (end == std::string::npos) end = cell.size();
        parts.insert(std::atoi(cell.substr(start, end - start).c_str()));
        start = end + 1;
    }
}

}  // namespace

// The CSV tables are read before the login, so an event entry with the same museum id replaces the
// one from the tables. The sample's progress is copied into plain members because the parsed login
// is released when the constructor returns.
MuseumDesk::MuseumDesk(const std::string& root, GameStore& store, TownStore& town, AccountLedger& ledger)
    : store_(store), town_(town), ledger_(ledger), grant_(store, town, ledger) {
    LoadTables(root);
    const Json login = ReadLoginFixture(root);
    LoadEventChapters(cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(login.get(), "D"),
                                                       "EVENT_MUSEUM_CHAPTERS"));
    const cJSON* progress = cJSON_GetObjectItemCaseSensitive(login.get(), "M");
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, cJSON_GetObjectItemCaseSensitive(progress, "REWARD_MUSEUM_IDS")) {
        if (cJSON_IsNumber(item)) sampleRewarded_.push_back(item->valueint);
    }
    cJSON_ArrayForEach(item, cJSON_GetObjectItemCaseSensitive(progress, "CHAPTERS")) {
        // Indexing creates the chapter's list even when REWARD_CNTS is empty; such a list simply
        // adds no claims later.
        std::vector<int>& counts = sampleChapters_[JsonInt(item, "CHAPTER_ID")];
        const cJSON* count = nullptr;
        cJSON_ArrayForEach(count, cJSON_GetObjectItemCaseSensitive(item, "REWARD_CNTS")) {
            if (cJSON_IsNumber(count)) counts.push_back(count->valueint);
        }
    }
}

// Chapters must be read first. The reward and museum rows that follow are kept only if their
// chapter is already in chapters_, which also drops the rows of event chapters.
void MuseumDesk::LoadTables(const std::string& root) {
    const auto rewardsOf = [](const CsvTable& table, size_t row) {
        std::array<Reward, 2> rewards;
        for (size_t slot = 0; slot < rewards.size(); ++slot) {
            // The table's reward columns count from 0 (reward_type_0, reward_type_1), while the
            // login's keys count from 1 (REWARD1_TYPE, REWARD2_TYPE).
            const std::string suffix = "_" + std::to_string(slot);
            rewards[slot] = {static_cast<int>(table.Int(row, "reward_type" + suffix)),
                             static_cast<int>(table.Int(row, "reward_id" + suffix)),
                             static_cast<int>(table.Int(row, "reward_amount" + suffix))};
        }
        return rewards;
    };
    const CsvTable info = CsvTable::Read(root + "/museum_chapter_info.csv");
    for (size_t i = 0; i < info.Rows(); ++i) {
        // Event chapters and their windows come only with the login.
        if (info.Int(i, "is_event") != 0) continue;
        chapters_[static_cast<int>(info.Int(i, "chapter_id"))].minLevel =
            static_cast<int>(info.Int(i, "min_level"));
    }
    const CsvTable chapterRewards = CsvTable::Read(root + "/museum_chapter_reward.csv");
    for (size_t i = 0; i < chapterRewards.Rows(); ++i) {
        const auto chapter = chapters_.find(static_cast<int>(chapterRewards.Int(i, "chapter_id")));
        // Use find rather than indexing here, since indexing would bring a skipped event chapter
        // back as an ordinary one open at level 0.
        if (chapter != chapters_.end())
            chapter->second.rewards[static_cast<int>(chapterRewards.Int(i, "clear_count"))] =
                rewardsOf(chapterRewards, i);
    }
    const CsvTable museums = CsvTable::Read(root + "/museum.csv");
    for (size_t i = 0; i < museums.Rows(); ++i) {
        Entry entry;
        entry.chapter = static_cast<int>(museums.Int(i, "chapter_id"));
        if (chapters_.count(entry.chapter) == 0) continue;
        entry.hatchling = museums.Int(i, "dragon_is_hatchling") > 0;
        entry.race = static_cast<int>(museums.Int(i, "dragon_race"));
        for (int slot = 0; slot < kCostumeSlots; ++slot)
            AddCostumeCell(entry.costumes, slot, museums.Text(i, kCostumeColumns[slot]));
        entry.rewards = rewardsOf(museums, i);
        entries_[static_cast<int>(museums.Int(i, "museum_id"))] = std::move(entry);
    }
}

// Adds the login's chapters with their time window, rewards and entries. The chapter is put in
// chapters_ before its entries go into entries_, so each entry's chapter can be looked up without
// a check. A missing list runs no iterations, because cJSON's loop accepts a null array.
void MuseumDesk::LoadEventChapters(const cJSON* chapters) {
    const auto rewardsOf = [](const cJSON* node) {
        std::array<Reward, 2> rewards;
        for (size_t slot = 0; slot < rewards.size(); ++slot) {
            const std::string prefix = "REWARD" + std::to_string(slot + 1) + "_";
            rewards[slot] = {JsonInt(node, (prefix + "TYPE").c_str()),
                             JsonInt(node, (prefix + "ID").c_str(), 0),
                             JsonInt(node, (prefix + "AMOUNT").c_str(), 0)};
        }
        return rewards;
    };
    const cJSON* node = nullptr;
    cJSON_ArrayForEach(node, chapters) {
        const int chapterId = JsonInt(node, "CHAPTER_ID", 0);
        // Id 0 is what a missing CHAPTER_ID reads as, so such a node is passed over.
        if (chapterId == 0) continue;
        Chapter& chapter = chapters_[chapterId];
        chapter.minLevel = JsonInt(node, "MIN_LEVEL", 0);
        chapter.event = true;
        chapter.start = JsonInt64(node, "EVENT_START_DATE", 0);
        chapter.end = JsonInt64(node, "EVENT_END_DATE", 0);
        const cJSON* reward = nullptr;
        cJSON_ArrayForEach(reward, cJSON_GetObjectItemCaseSensitive(node, "REWARDS"))
            chapter.rewards[JsonInt(reward, "CLEAR_COUNT", 0)] = rewardsOf(reward);
        const cJSON* museum = nullptr;
        cJSON_ArrayForEach(museum, cJSON_GetObjectItemCaseSensitive(node, "MUSEUMS")) {
            Entry entry;
            entry.chapter = chapterId;
            entry.hatchling = JsonInt(museum, "IS_HATCHLING", 0) > 0;
            entry.race = JsonInt(museum, "RACE", 0);
            for (int slot = 0; slot < kCostumeSlots; ++slot)
                AddCostumeCell(entry.costumes, slot, JsonText(museum, CostumeKey(slot + 1).c_str()));
            entry.rewards = rewardsOf(museum);
            entries_[JsonInt(museum, "MUSEUM_ID", 0)] = std::move(entry);
        }
    }
}

// Tells whether the account can claim in this chapter now. An account without a status array
// counts as level 0, so only chapters asking for no level let it through. Both ends of an event
// window are inclusive, and an event missing either date stays closed.
bool MuseumDesk::Open(int account, const Chapter& chapter) {
    const std::vector<int> status = town_.Status(account);
    const int level = status.empty() ? 0 : status[AccountLedger::kLevelIndex];
    if (level < chapter.minLevel) return false;
    const int64_t now = NowSeconds();
    return !chapter.event ||
           (chapter.start > 0 && chapter.end > 0 && chapter.start <= now && now <= chapter.end);
}

// Race and stage must be equal, so an adult never completes a hatchling entry, nor the reverse.
// After that each slot the entry names must hold one of its parts: with {1, 2} asked for in slot
// 0, a dragon wearing 2 there passes and one wearing 3 fails. Slots the entry does not name are
// not looked at.
bool MuseumDesk::Matches(const Entry& entry, const Dragon& dragon) {
    if (entry.race != dragon.race || entry.hatchling != dragon.hatchling) return false;
    for (const auto& [slot, parts] : entry.costumes) {
        if (slot >= 0 && slot < kCostumeSlots && parts.count(dragon.costume[static_cast<size_t>(slot)]) == 0)
            return false;
    }
    return true;
}

// Reads the dragons that are not stored away. Level 2 is a hatchling and level 3 an adult, unless
// CASH_ITEM_FORCE_HATCHLING is 1. A costume key missing from the extra data reads as part 0.
std::vector<MuseumDesk::Dragon> MuseumDesk::StandingDragons(int account) {
    std::vector<Dragon> dragons;
    StoreStatement read =
        store_.Query("SELECT race, level, extra FROM dragon WHERE account_no = ?1 AND stored = 0");
    read.Bind(1, account);
    while (read.Step()) {
        Dragon dragon;
        dragon.race = static_cast<int>(read.Int(0));
        const Json extra = ParseJson(read.Text(2));
        dragon.hatchling =
            read.Int(1) < kAdultLevel || JsonInt(extra.get(), "CASH_ITEM_FORCE_HATCHLING", 0) == 1;
        for (int slot = 0; slot < kCostumeSlots; ++slot)
            dragon.costume[static_cast<size_t>(slot)] = JsonInt(extra.get(), CostumeKey(slot + 1).c_str(), 0);
        dragons.push_back(dragon);
    }
    return dragons;
}

void MuseumDesk::KeepSampleProgress(int account) {
    // A town that does not exist yet is left unmarked, so a later call can still copy the sample
    // for it.
    if (!town_.Exists(account) || town_.Value(account, kSampleKept, 0) != 0) return;
    for (const int museumId : sampleRewarded_) {
        store_
            .Query(
                "INSERT OR IGNORE INTO museum_progress (account_no, museum_id, rewarded) VALUES (?1, ?2, 1)")
            .Bind(1, account)
            .Bind(2, museumId)
            .Run();
    }
    for (const auto& [chapterId, counts] : sampleChapters_) {
        for (const int count : counts) {
            store_
                .Query(
                    "INSERT OR IGNORE INTO museum_chapter_claim (account_no, chapter_id, clear_count) "
                    "VALUES (?1, ?2, ?3)")
                .Bind(1, account)
                .Bind(2, chapterId)
                .Bind(3, count)
                .Run();
        }
    }
    // The mark is set last, so a copy that was cut short is run again by the next call. OR IGNORE
    // keeps the rows that are already there.
    town_.SetValue(account, kSampleKept, 1);
}

bool MuseumDesk::EntryRewarded(int account, int museumId) {
    StoreStatement read = store_.Query(
        "SELECT 1 FROM museum_progress WHERE account_no = ?1 AND museum_id = ?2 AND rewarded = 1");
    return read.Bind(1, account).Bind(2, museumId).Step();
}

// Each clear count is a claim of its own: having taken the reward for 3 does not block the one for
// 5.
bool MuseumDesk::ChapterRewardTaken(int account, int chapterId, int clearCount) {
    StoreStatement read = store_.Query(
        "SELECT 1 FROM museum_chapter_claim WHERE account_no = ?1 AND chapter_id = ?2 AND clear_count = ?3");
    return read.Bind(1, account).Bind(2, chapterId).Bind(3, clearCount).Step();
}

// The progress rows hold no chapter, so each id is looked up in entries_. Ids that are no longer
// among the loaded entries count for no chapter.
int MuseumDesk::RewardedInChapter(int account, int chapterId) {
    int rewarded = 0;
    StoreStatement read =
        store_.Query("SELECT museum_id FROM museum_progress WHERE account_no = ?1 AND rewarded = 1");
    read.Bind(1, account);
    while (read.Step()) {
        const auto entry = entries_.find(static_cast<int>(read.Int(0)));
        rewarded += entry != entries_.end() && entry->second.chapter == chapterId;
    }
    return rewarded;
}

// Builds the progress object afresh from the store. The caller owns the result and must attach it
// to a reply or delete it.
cJSON* MuseumDesk::Progress(int account) {
    cJSON* progress = cJSON_CreateObject();
    cJSON* rewarded = cJSON_AddArrayToObject(progress, "REWARD_MUSEUM_IDS");
    StoreStatement entries = store_.Query(
        "SELECT museum_id FROM museum_progress WHERE account_no = ?1 AND rewarded = 1 ORDER BY museum_id");
    entries.Bind(1, account);
    while (entries.Step())
        cJSON_AddItemToArray(rewarded, cJSON_CreateNumber(static_cast<double>(entries.Int(0))));
    cJSON* chapters = cJSON_AddArrayToObject(progress, "CHAPTERS");
    StoreStatement claims = store_.Query(
        "SELECT chapter_id, clear_count FROM museum_chapter_claim WHERE account_no = ?1 ORDER BY chapter_id, "
        "clear_count");
    claims.Bind(1, account);
    cJSON* counts = nullptr;
    int64_t chapterId = -1;
    while (claims.Step()) {
        // The rows arrive sorted by chapter, so a change of id opens a new object. Rows (1,3),
        // (1,5), (2,3) give chapter 1 with [3,5] and chapter 2 with [3]; without the ORDER BY a
        // chapter could appear twice.
        if (counts == nullptr || claims.Int(0) != chapterId) {
            chapterId = claims.Int(0);
            cJSON* chapter = cJSON_CreateObject();
            cJSON_AddNumberToObject(chapter, "CHAPTER_ID", static_cast<double>(chapterId));
            counts = cJSON_AddArrayToObject(chapter, "REWARD_CNTS");
            cJSON_AddItemToArray(chapters, chapter);
        }
        cJSON_AddItemToArray(counts, cJSON_CreateNumber(static_cast<double>(claims.Int(1))));
    }
    return progress;
}

void MuseumDesk::PutLoginReply(int account, cJSON* reply) {
    KeepSampleProgress(account);
    // cJSON appends without looking for an existing key, so the old "M" has to go first or the
    // reply would carry two.
    cJSON_DeleteItemFromObjectCaseSensitive(reply, "M");
    cJSON_AddItemToObject(reply, "M", Progress(account));
}

// Callers record the claim before coming here, so the progress added at the end already includes
// it.
std::string MuseumDesk::Paid(int account, const std::array<Reward, 2>& rewards) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON* granted = cJSON_AddArrayToObject(data, "REWARD_OBJECT_KINDS");
    for (const Reward& reward : rewards) {
        // An empty slot is neither granted nor listed in the answer.
        if (reward.kind < 0) continue;
        // A reward the store cannot deliver is refused rather than shown and lost.
        if (!grant_.Grant(account, reward.kind, reward.id, reward.count)) return StatusOnlyReply(kNotNow);
        cJSON* item = cJSON_CreateObject();
        cJSON_AddNumberToObject(item, "OBJECT_KIND", reward.kind);
        cJSON_AddNumberToObject(item, "REF_ID", reward.id);
        cJSON_AddNumberToObject(item, "CNT", reward.count);
        cJSON_AddItemToArray(granted, item);
    }
    ledger_.PutStatus(account, data);
    cJSON_AddItemToObject(reply.get(), "M", Progress(account));
    return PrintJson(reply.get());
}

// The checks run from general to particular: an unknown or closed entry gives -3, one already
// rewarded -2, and only then are the dragons read to decide on -1. The dragon that matches is only
// looked at, not used up.
std::string MuseumDesk::RewardEntry(int account, const cJSON* request) {
    const int museumId = JsonInt(request, "m");
    const auto entry = entries_.find(museumId);
    if (entry == entries_.end() || !Open(account, chapters_.at(entry->second.chapter)))
        return StatusOnlyReply(kNotNow);
    if (EntryRewarded(account, museumId)) return StatusOnlyReply(kAlreadyRewarded);
    bool matched = false;
    for (const Dragon& dragon : StandingDragons(account)) matched = matched || Matches(entry->second, dragon);
    if (!matched) return StatusOnlyReply(kNotMet);
    // The upsert also covers a row that exists with rewarded still 0. A failed write returns
    // before anything is paid.
    if (!store_
             .Query("INSERT INTO museum_progress (account_no, museum_id, rewarded) VALUES (?1, ?2, 1) "
                    "ON CONFLICT (account_no, museum_id) DO UPDATE SET rewarded = 1")
             .Bind(1, account)
             .Bind(2, museumId)
             .Run())
        return StatusOnlyReply(kNotNow);
    return Paid(account, entry->second.rewards);
}

// The clear count must be exactly one the chapter offers. With rewards at 3 and 5 and four entries
// rewarded, asking for 3 pays, 5 gives -1 and 4 gives -3. What counts is entries whose own reward
// was claimed, not entries a dragon could complete.
std::string MuseumDesk::RewardChapter(int account, const cJSON* request) {
    const int chapterId = JsonInt(request, "c");
    const int clearCount = JsonInt(request, "n");
    const auto chapter = chapters_.find(chapterId);
    if (chapter == chapters_.end() || !Open(account, chapter->second)) return StatusOnlyReply(kNotNow);
    const auto rewards = chapter->second.rewards.find(clearCount);
    if (rewards == chapter->second.rewards.end()) return StatusOnlyReply(kNotNow);
    if (ChapterRewardTaken(account, chapterId, clearCount)) return StatusOnlyReply(kAlreadyRewarded);
    if (RewardedInChapter(account, chapterId) < clearCount) return StatusOnlyReply(kNotMet);
    if (!store_
             .Query(
                 "INSERT INTO museum_chapter_claim (account_no, chapter_id, clear_count) VALUES (?1, ?2, ?3)")
             .Bind(1, account)
             .Bind(2, chapterId)
             .Bind(3, clearCount)
             .Run())
        return StatusOnlyReply(kNotNow);
    return Paid(account, rewards->second);
}

std::string MuseumDesk::Reply(int account, const std::string& /*category*/, const std::string& action,
                              const std::string& body, const std::string& /*fixture*/) {
    // The sample has to be in the store before any check reads it, or an entry it marks as
    // rewarded could be paid again.
    KeepSampleProgress(account);
    const Json request = ParseJson(body);
    return action == "reward_museum" ? RewardEntry(account, request.get())
                                     : RewardChapter(account, request.get());
}
}  // namespace server
