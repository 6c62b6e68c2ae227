// The museum tables, the museum progress the server sends and the museum queries.
#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "Data/CsvTableColumns.h"
#include "Data/CsvText.h"
#include "Data/DataManager.h"

namespace {

// Fills two maps, museumChapters and museums, first from three CSV tables and then from the event
// chapters of a server reply. Chapters have to be in place before their rewards and museums are
// read, because a row whose chapter is not found is dropped. The claimed flags come from the reply
// and are set last, on records that already exist. The queries then compare a dragon with a
// museum's costume, stage and race, and count what is claimed or could be claimed now.
const char* const kMuseumCostumeColumns[] = {
    "dragon_costume_body",  "dragon_costume_head",    "dragon_costume_eye",  "dragon_costume_claw",
    "dragon_costume_cloud", "dragon_costume_pattern", "dragon_costume_tail", "dragon_costume_wing",
    "dragon_costume_mouth", "dragon_costume_breath"};

// A costume cell: "-1" or nothing leaves the part free; otherwise the values that match. A reply's
// text may come enclosed in double quotes (table cells lost theirs when the row was split).
void AddCostumeCell(MuseumMasterRecord& entry, int32_t slot, std::string_view cell) {
    if (cell.empty() || cell == "-1") return;
    cell = ApplyNextQuote(cell);
    // Nothing may be left once the quotes are gone. Returning here keeps the slot out of the map,
    // whose size GetMuseumMatchRate uses as the number of required parts.
    if (cell.empty()) return;
    // The slot is created only now, when there is a value to hold. Values are appended, so a
    // record that is filled again has to be cleared first.
    std::vector<int32_t>& values = entry.costume_requirements[slot];
    ForEachPiece(cell, ',', [&values](std::string_view item) { values.push_back(CsvInt(item)); });
}

// Builds the look shown for a museum: the defaults, with the first accepted value of each required
// part put over them. Call it after the last costume cell has been added, since later cells would
// not show.
void FillDisplayCostume(MuseumMasterRecord& entry) {
    entry.display_costume = kMuseumDisplayDefaults;
    for (const auto& [slot, values] : entry.costume_requirements) {
        // front() needs a non-empty list, and the slot is checked because it indexes a fixed-size
        // array.
        if (!values.empty() && slot >= 0 && slot < kCostumeSlotCount)
            entry.display_costume[slot] = values.front();
    }
}

// Makes the six columns of a record's two reward slots. The argument points to the array member,
// so chapter rewards and museums share this code although their record types differ.
template <class Record>
std::vector<CsvColumn<Record>> RewardSlotColumns(MuseumRewardSlot (Record::*slots)[2]) {
    std::vector<CsvColumn<Record>> columns;
    for (int i = 0; i < 2; ++i) {
        const std::string suffix = "_" + std::to_string(i);
        // The setters run later, inside ReadCsvTable, when this function has returned. They
        // therefore hold copies of slots, i and member; references would dangle.
        auto set = [slots, i](int32_t MuseumRewardSlot::*member) {
            return [slots, i, member](CsvRow<Record>& row, std::string_view f) {
                (row.rec.*slots)[i].*member = CsvInt(f);
            };
        };
        // The tables count the slots from 0, so i = 1 gives reward_type_1, reward_id_1 and
        // reward_amount_1.
        columns.push_back({"reward_type" + suffix, set(&MuseumRewardSlot::type)});
        columns.push_back({"reward_id" + suffix, set(&MuseumRewardSlot::id)});
        columns.push_back({"reward_amount" + suffix, set(&MuseumRewardSlot::amount)});
    }
    return columns;
}

// The reply counts its slots from 1, unlike the tables: number 1 reads REWARD1_TYPE, REWARD1_ID
// and REWARD1_AMOUNT, which callers put into rewards[0].
MuseumRewardSlot ReadRewardSlot(const PropertyTree& node, int number) {
    const std::string prefix = "REWARD" + std::to_string(number) + "_";
    return {node.GetInt(prefix + "TYPE"), node.GetInt(prefix + "ID"), node.GetInt(prefix + "AMOUNT")};
}

}  // namespace

// Event chapters live in the same map, so this drops them too, and they stay away until
// LoadEventMuseumChapters runs again.
void DataManager::ClearMuseumChapters() {
    for (auto& [id, chapter] : museumChapters) chapter.rewards.clear();
    museumChapters.clear();
}

// Besides emptying the museums, this prepares the costume column names that LoadMuseum reads right
// after calling it.
void DataManager::ClearMuseums() {
    // Filled only while empty. A name's position in the list is its costume slot, so reordering
    // the names would move the requirements to other parts.
    if (museumCostumeColumns.empty())
        museumCostumeColumns.assign(std::begin(kMuseumCostumeColumns), std::end(kMuseumCostumeColumns));
    for (auto& [id, entry] : museums) entry.costume_requirements.clear();
    museums.clear();
}

bool DataManager::LoadMuseumChapterInfo() {
    using R = MuseumChapterMasterRecord;
    ClearMuseumChapters();
    // Event windows come only from the login reply: a file's dates always read 0.
    auto ignoredDate = [](const char* name) {
        return CsvColumn<R>{name, [](CsvRow<R>&, std::string_view) {}};
    };
    ReadCsvTable<R>(
        "museum_chapter_info.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("chapter_id"), IntColumn("min_level", &R::min_level),
         IntColumn("is_event", &R::is_event), ignoredDate("event_start_date"), ignoredDate("event_end_date")},
        {}, [this](CsvRow<R>& row, int32_t) {
            // Rows marked as events are left out here; the reply supplies event chapters and sets
            // their is_event to 1.
            if (row.key != 0 && row.rec.is_event == 0) StoreLastWins(museumChapters, row);
        });
    // Has to follow the chapters, because each reward row is attached to a chapter already in the
    // map.
    return LoadMuseumChapterReward();
}

// The row key is the chapter, not the reward, so a chapter may have several rows, told apart by
// clear_count.
bool DataManager::LoadMuseumChapterReward() {
    using R = MuseumChapterRewardMasterRecord;
    std::vector<CsvColumn<R>> columns = {KeyColumn<R>("chapter_id"),
                                         IntColumn("clear_count", &R::clear_count)};
    for (CsvColumn<R>& column : RewardSlotColumns<R>(&R::rewards)) columns.push_back(std::move(column));
    ReadCsvTable<R>("museum_chapter_reward.csv", QuoteRule::NextQuote, columns, {},
                    [this](CsvRow<R>& row, int32_t) {
                        const auto chapter = museumChapters.find(row.key);
                        if (row.key == 0 || chapter == museumChapters.end()) return;
                        // The table knows nothing of claims; LoadMuseumProgress sets this flag
                        // from the reply.
                        row.rec.rewarded = false;
                        // std::move is only a cast, so clear_count is still intact when it is read
                        // as the key. A second row with the same chapter and count replaces the
                        // first.
                        chapter->second.rewards[row.rec.clear_count] = std::move(row.rec);
                    });
    return true;
}

// Reads the plain fields and the costume cells as two column sets of one table. Needs the chapters
// loaded, since the row callback looks them up.
bool DataManager::LoadMuseum() {
    using R = MuseumMasterRecord;
    ClearMuseums();
    CsvColumnSet<R> main{{KeyColumn<R>("museum_id"), IntColumn("chapter_id", &R::chapter_id),
                          TextColumn("dragon_name", &R::dragon_name),
                          NumberFlagColumn("dragon_is_hatchling", &R::dragon_is_hatchling),
                          IntColumn("dragon_race", &R::dragon_race)}};
    for (CsvColumn<R>& column : RewardSlotColumns<R>(&R::rewards)) main.columns.push_back(std::move(column));
    CsvColumnSet<R> costumes;
    costumes.takeAllMatching = true;
    for (size_t slot = 0; slot < museumCostumeColumns.size(); ++slot) {
        // Copied into the setter, so each column keeps its own slot number after the loop has
        // moved on.
        const int32_t costumeSlot = static_cast<int32_t>(slot);
        costumes.columns.push_back(
            {museumCostumeColumns[slot], [costumeSlot](CsvRow<R>& row, std::string_view cell) {
                 AddCostumeCell(row.rec, costumeSlot, cell);
             }});
    }
    ReadCsvTable<R>("museum.csv", QuoteRule::NextQuote, {main, costumes}, {},
                    [this](CsvRow<R>& row, int32_t) {
                        const auto chapter = museumChapters.find(row.rec.chapter_id);
                        // Museums of event chapters are refused as well, since they arrive with
                        // their chapter in the reply.
                        if (row.key == 0 || chapter == museumChapters.end() || chapter->second.is_event != 0)
                            return;
                        // Runs once the row's cells have been read and before the record is
                        // stored, so the stored record already has its display costume.
                        FillDisplayCostume(row.rec);
                        StoreLastWins(museums, row);
                    });
    return true;
}

// Adds or refreshes the event chapters and their museums, then applies the claimed flags. Call it
// after the table loads, because those empty both maps.
void DataManager::LoadEventMuseumChapters(const PropertyTree& data, const PropertyTree& reply) {
    const int32_t chapterCount = data.GetArraySize("EVENT_MUSEUM_CHAPTERS");
    for (int32_t i = 0; i < chapterCount; ++i) {
        const PropertyTree* node = data.GetObject("EVENT_MUSEUM_CHAPTERS", i);
        if (!node) continue;
        const int32_t chapterId = node->GetInt("CHAPTER_ID");
        // Collected apart and moved in whole below, so a repeated reply replaces a chapter's old
        // rewards instead of mixing with them.
        std::map<int32_t, MuseumChapterRewardMasterRecord> rewards;
        for (int32_t r = 0; r < node->GetArraySize("REWARDS"); ++r) {
            const PropertyTree* rewardNode = node->GetObject("REWARDS", r);
            if (!rewardNode) continue;
            MuseumChapterRewardMasterRecord reward;
            reward.clear_count = rewardNode->GetInt("CLEAR_COUNT");
            reward.rewards[0] = ReadRewardSlot(*rewardNode, 1);
            reward.rewards[1] = ReadRewardSlot(*rewardNode, 2);
            rewards[reward.clear_count] = reward;
        }
        // The lookup below creates what it does not find, so id 0 is kept out, as in the table
        // readers.
        if (chapterId != 0) {
            MuseumChapterMasterRecord& chapter = museumChapters[chapterId];
            chapter.min_level = node->GetInt("MIN_LEVEL");
            chapter.is_event = 1;
            chapter.event_start_date = node->GetInt64("EVENT_START_DATE");
            chapter.event_end_date = node->GetInt64("EVENT_END_DATE");
            chapter.rewards = std::move(rewards);
        }
        for (int32_t m = 0; m < node->GetArraySize("MUSEUMS"); ++m) {
            const PropertyTree* museumNode = node->GetObject("MUSEUMS", m);
            if (!museumNode) continue;
            // Finds the museum or adds it. A found one still holds its earlier values, which is
            // why the fields are written anew.
            MuseumMasterRecord& entry = museums[museumNode->GetInt("MUSEUM_ID")];
            entry.rewarded = false;
            entry.chapter_id = chapterId;
            entry.dragon_name = museumNode->GetString("NAME");
            entry.dragon_is_hatchling = museumNode->GetInt("IS_HATCHLING") > 0;
            entry.dragon_race = museumNode->GetInt("RACE");
            // AddCostumeCell appends, so without this a second reply would double the accepted
            // values and keep parts that are no longer required.
            entry.costume_requirements.clear();
            for (int32_t slot = 0; slot < kCostumeSlotCount; ++slot) {
                char key[16];
                // Slot 0 reads COSTUME01 and slot 9 reads COSTUME10. The seven letters, two digits
                // and the end mark take 10 of the 16 bytes.
                std::snprintf(key, sizeof key, "COSTUME%02d", static_cast<int>(slot + 1));
                AddCostumeCell(entry, slot, museumNode->GetString(key));
            }
            FillDisplayCostume(entry);
            entry.rewards[0] = ReadRewardSlot(*museumNode, 1);
            entry.rewards[1] = ReadRewardSlot(*museumNode, 2);
        }
    }
    // Comes last because the loop has just reset the flags of the museums and rewards it wrote.
    LoadMuseumProgress(reply);
}

// Treats "M" as the full list of claims: old flags are cleared, then the listed ones are set. A
// reply without "M" leaves the flags as they are.
void DataManager::LoadMuseumProgress(const PropertyTree& reply) {
    if (!reply.HasKey("M")) return;
    const PropertyTree* progress = reply.GetObject("M");
    for (auto& [id, entry] : museums) entry.rewarded = false;
    for (auto& [id, chapter] : museumChapters) {
        for (auto& [count, reward] : chapter.rewards) reward.rewarded = false;
    }
    // An "M" that is not an object reads as an empty one: nothing is claimed.
    if (!progress) return;
    for (int32_t i = 0; i < progress->GetArraySize("REWARD_MUSEUM_IDS"); ++i) {
        const auto entry = museums.find(progress->GetInt("REWARD_MUSEUM_IDS", i));
        // Uses find rather than the index operator, so an id that is not loaded does not create an
        // empty museum.
        if (entry != museums.end()) entry->second.rewarded = true;
    }
    for (int32_t i = 0; i < progress->GetArraySize("CHAPTERS"); ++i) {
        const PropertyTree* node = progress->GetObject("CHAPTERS", i);
        if (!node) continue;
        const auto chapter = museumChapters.find(node->GetInt("CHAPTER_ID"));
        if (chapter == museumChapters.end()) continue;
        for (int32_t c = 0; c < node->GetArraySize("REWARD_CNTS"); ++c) {
            // The listed numbers are clear counts, the same values that key the chapter's rewards.
            const auto reward = chapter->second.rewards.find(node->GetInt("REWARD_CNTS", c));
            if (reward != chapter->second.rewards.end()) reward->second.rewarded = true;
        }
    }
}

// Counts the required parts for which the dragon wears one of the accepted values. With 3 and 7
// accepted for a slot, a dragon wearing 7 there adds one. An unknown museum gives 0.
int32_t DataManager::CountMuseumMatchingParts(const DataDragon& dragon, int32_t museumId) const {
    const auto entry = museums.find(museumId);
    if (entry == museums.end()) return 0;
    int32_t matching = 0;
    for (const auto& [slot, values] : entry->second.costume_requirements) {
        if (slot < 0 || slot >= kCostumeSlotCount) continue;
        if (std::find(values.begin(), values.end(), dragon.costume[slot]) != values.end()) ++matching;
    }
    return matching;
}

// Gives the share of met conditions in percent, where stage and race count as one condition each
// beside the costume parts. With three parts, two of them matching, the right stage and the wrong
// race, it is 100 * 3 / 5 = 60.
int32_t DataManager::GetMuseumMatchRate(const DataDragon& dragon, int32_t museumId) const {
    const auto entry = museums.find(museumId);
    if (entry == museums.end()) return 0;
    const int32_t parts = static_cast<int32_t>(entry->second.costume_requirements.size());
    const int32_t matching = CountMuseumMatchingParts(dragon, museumId);
    const int32_t stage = entry->second.dragon_is_hatchling == dragon.hatchling ? 1 : 0;
    const int32_t race = entry->second.dragon_race == dragon.race ? 1 : 0;
    // The added 2 keeps the divisor above zero for a museum without costume parts. Multiplying
    // first matters, as integer division would otherwise give 0 for any partial match.
    return 100 * (matching + stage + race) / (parts + 2);
}

// The division rounds down, so 100 is reached only when no condition is missed. An unknown museum
// rates 0 and matches nothing.
bool DataManager::DragonMatchesMuseum(const DataDragon& dragon, int32_t museumId) const {
    return GetMuseumMatchRate(dragon, museumId) >= 100;
}

// Returns a copy of the first match in the order of PlacedDragons, or nothing when there is no
// town or no match.
std::optional<DataDragon> DataManager::FindDragonForMuseum(int32_t museumId) {
    DataTownView* town = MyTown();
    if (!town) return std::nullopt;
    for (const DataDragon& dragon : town->PlacedDragons()) {
        if (DragonMatchesMuseum(dragon, museumId)) return dragon;
    }
    return std::nullopt;
}

// Looks at the dragons alone: a museum already claimed, or one above the town's level, can still
// give true.
bool DataManager::HasDragonForMuseum(int32_t museumId) { return FindDragonForMuseum(museumId).has_value(); }

// Walks the rewards by rising clear count. With rewards at 3, 5 and 10 and the first claimed, it
// returns 5. The result 0 means either an unknown chapter or nothing left to claim, and whether
// the count has been reached is not tested.
int32_t DataManager::GetFirstUnclaimedChapterClearCount(int32_t chapterId) const {
    const auto chapter = museumChapters.find(chapterId);
    if (chapter == museumChapters.end()) return 0;
    for (const auto& [count, reward] : chapter->second.rewards) {
        if (!reward.rewarded) return reward.clear_count;
    }
    return 0;
}

int32_t DataManager::CountRewardedMuseums(int32_t chapterId) const {
    return static_cast<int32_t>(std::count_if(museums.begin(), museums.end(), [chapterId](const auto& item) {
        return item.second.chapter_id == chapterId && item.second.rewarded;
    }));
}

int32_t DataManager::CountMuseumsInChapter(int32_t chapterId) const {
    return static_cast<int32_t>(std::count_if(museums.begin(), museums.end(), [chapterId](const auto& item) {
        return item.second.chapter_id == chapterId;
    }));
}

// The pointer leads into the chapter's own map, so do not keep it across a reload of the chapters.
// An unknown chapter or count, or a slot other than 0 and 1, gives null.
const MuseumRewardSlot* DataManager::GetMuseumChapterReward(int32_t chapterId, int32_t clearCount,
                                                            int32_t slot) const {
    const auto chapter = museumChapters.find(chapterId);
    if (chapter == museumChapters.end() || slot < 0 || slot > 1) return nullptr;
    const auto reward = chapter->second.rewards.find(clearCount);
    return reward == chapter->second.rewards.end() ? nullptr : &reward->second.rewards[slot];
}

// The cheap tests on the claim and the level come first, so the dragons are walked only for
// museums that are still open.
bool DataManager::IsMuseumRewardable(int32_t museumId, const MuseumMasterRecord& entry,
                                     DataTownView& town) const {
    if (entry.rewarded) return false;
    const auto chapter = museumChapters.find(entry.chapter_id);
    // A town exactly at min_level passes.
    if (chapter == museumChapters.end() || chapter->second.min_level > town.Level()) return false;
    for (const DataDragon& dragon : town.PlacedDragons()) {
        if (DragonMatchesMuseum(dragon, museumId)) return true;
    }
    return false;
}

int32_t DataManager::CountRewardableMuseums() {
    DataTownView* town = MyTown();
    if (!town) return 0;
    int32_t count = 0;
    for (const auto& [id, entry] : museums) count += IsMuseumRewardable(id, entry, *town) ? 1 : 0;
    return count;
}

int32_t DataManager::CountRewardableMuseumsInChapter(int32_t chapterId) {
    DataTownView* town = MyTown();
    if (!town) return 0;
    int32_t count = 0;
    for (const auto& [id, entry] : museums) {
        // Testing the chapter first spares the walk over the dragons for museums of other
        // chapters.
        if (entry.chapter_id == chapterId) count += IsMuseumRewardable(id, entry, *town) ? 1 : 0;
    }
    return count;
}
