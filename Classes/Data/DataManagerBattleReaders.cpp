// Readers of the mission battle tables: enemies, medal blocks, start items and breath sounds.
#include "App/Log.h"
#include "Data/CsvTableColumns.h"
#include "Data/DataManager.h"

namespace {

// The medal reward words: currency code and reward kind; any other word gives -1 for both.
MedalReward MedalRewardOfWord(std::string_view word, int32_t count) {
    static const std::pair<const char*, int32_t> kCurrencies[] = {
        {"GOLD", 0}, {"CASH", 1}, {"ENERGY", 2}, {"HEART", 3}};
    // A word outside the table leaves with this value, so the line's count is kept even when its
    // code and kind are -1.
    MedalReward reward{-1, -1, count};
    for (const auto& [text, code] : kCurrencies) {
        // Kind 5 is the currency kind that CanCompleteCollection also switches on. "CASH" with a
        // count of 10 gives code 1, kind 5, count 10.
        if (word == text) reward = {code, 5, count};
    }
    return reward;
}

}  // namespace

// Fills two members that belong together: battleEnemies holds the records by id, and
// battleEnemyIds holds the ids in the order their rows were read. GetBattleEnemyByIndex goes from
// a position through the list to the record, so both must be rebuilt in the same load.
bool DataManager::LoadMissionBattleEnemy() {
    using R = MissionBattleEnemyMasterRecord;
    CsvSpareNodes<R> spare(battleEnemies);
    // Rows are appended below, so without this clear a second load would put the ids behind the
    // old ones and lengthen the list.
    battleEnemyIds.clear();
    CsvColumn<R> hatchling{
        "hatchling", [](CsvRow<R>& row, std::string_view field) { row.rec.hatchling = CsvInt(field) != 0; }};
    // The field holds a list rather than one number and is written straight into the record's
    // array, so it needs its own setter instead of IntColumn.
    CsvColumn<R> costume{"costume", [](CsvRow<R>& row, std::string_view field) {
                             ReadRepeatingCostumeList(field, row.rec.costume.data());
                         }};
    ReadCsvTable<R>(
        "mission_battle_enemy_client.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("enemy_id"),
         TextColumn("name", &R::name),
         IntColumn("type", &R::type),
         IntColumn("is_bose", &R::is_bose),
         TextColumn("sprite", &R::sprite),
         FloatColumn("scale", &R::scale),
         IntColumn("offset_y", &R::offset_y),
         IntColumn("level", &R::level),
         IntColumn("min_level", &R::min_level),
         IntColumn("hp", &R::hp),
         hatchling,
         IntColumn("race", &R::race),
         costume,
         IntColumn("try_gold", &R::try_gold),
         IntColumn("try_cash", &R::try_cash),
         IntColumn("try_energy", &R::try_energy),
         IntColumn("try_heart", &R::try_heart),
         IntColumn("skip_currency_type", &R::skip_currency_type),
         IntColumn("skip_currency_amount", &R::skip_currency_amount),
         TextColumn("snd_attack", &R::snd_attack),
         TextColumn("snd_hit", &R::snd_hit),
         TextColumn("snd_die", &R::snd_die),
         TextColumn("snd_bgm", &R::snd_bgm),
         TextColumn("bg_image", &R::bg_image),
         FloatColumn("bg_scale", &R::bg_scale),
         TextColumn("sprite_spectator", &R::sprite_spectator)},
        {},
        [this](CsvRow<R>& row, int32_t) {
            // Id 0 means no usable row. Leaving before both stores keeps such a row out of the
            // list as well as the table.
            if (row.key == 0) return;
            StoreLastWins(battleEnemies, row);
            battleEnemyIds.push_back(row.key);
        },
        &spare);
    return true;
}

// Run this after LoadMissionBattleEnemy: the number of blocks read is battleEnemies.size(). With
// 40 enemies it asks for 120 lines, and with an empty enemy table it reads none.
bool DataManager::LoadMissionBattleEnemyMedal() {
    // Cleared before the file is opened, so a missing file leaves an empty reward table rather
    // than the previous one, and the load still returns true.
    battleMedalRewards.clear();
    FileDataPtr file = LoadTableFile("mission_battle_medal_reward.csv");
    if (!file) return true;
    // The column numbers tested below are positions in this name list: 0 is enemy_id and 3 is
    // reward_cnt. Change the order here and the tests together.
    CsvTableReader reader(file->view(), QuoteRule::NextQuote,
                          {"enemy_id", "win_cnt", "reward_res_csv_type", "reward_cnt"});
    // One block of three lines (gold, silver, bronze) per enemy; the third line's id names the enemy.
    for (size_t block = 0; block < battleEnemies.size(); ++block) {
        MissionBattleMedalRewardMasterRecord record;
        int32_t enemyId = 0;
        for (int r = 0; r < 3; ++r) {
            // Reset on each line so that an id from line one or two cannot stand in for the third.
            // A block whose third line has no id is not stored.
            enemyId = 0;
            std::string word;
            int32_t count = 0;
            bool hasWord = false;
            if (reader.NextLine()) {
                reader.ForEachField([&](int32_t column, std::string_view field) {
                    if (column == 0) enemyId = CsvInt(field);
                    if (column == 1) record.win_cnt[r] = CsvInt(field);
                    if (column == 2) {
                        hasWord = true;
                        word.assign(field);
                    }
                    if (column == 3) count = CsvInt(field);
                });
            } else {
                // A file that ends early is logged and the loop goes on. The absent line counts as
                // id 0, no word and count 0.
                LogPrintf("Error : %s - %d\n", "LoadMissionBattleEnemyMedal", 3974);
            }
            // Without a word field the reward keeps the record's default code and kind; only the
            // count is set, by the next line.
            if (hasWord) record.rewards[r] = MedalRewardOfWord(word, count);
            record.rewards[r].count = count;
        }
        // Two blocks ending in the same id leave the later one in the table.
        if (enemyId != 0) battleMedalRewards[enemyId] = record;
    }
    return true;
}

// Fills only the table keyed by id. Unlike the enemy loader it keeps no list of ids in row order,
// so there is no position to look an item up by.
bool DataManager::LoadMissionBattleStartItem() {
    using R = MissionBattleStartItemMasterRecord;
    CsvSpareNodes<R> spare(battleStartItems);
    ReadCsvTable<R>(
        "mission_battle_start_item.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("start_item_id"), TextColumn("description", &R::description),
         TextColumn("name", &R::name), IntColumn("try_gold", &R::try_gold),
         IntColumn("try_cash", &R::try_cash), IntColumn("try_energy", &R::try_energy),
         IntColumn("try_heart", &R::try_heart)},
        {}, [this](CsvRow<R>& row, int32_t) { StoreUnderNonZeroKey(battleStartItems, row); }, &spare);
    return true;
}

bool DataManager::LoadMissionBattleBreath() {
    using R = MissionBattleBreathMasterRecord;
    CsvSpareNodes<R> spare(battleBreaths);
    ReadCsvTable<R>(
        "mission_battle_breath.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("breath_id"), TextColumn("sndDragon", &R::sndDragon),
         TextColumn("sndMonster", &R::sndMonster)},
        {}, [this](CsvRow<R>& row, int32_t) { StoreUnderNonZeroKey(battleBreaths, row); }, &spare);
    return true;
}
