// Readers of the quest, quest NPC, land, locked-land object, research and walking NPC tables.
#include "App/StringUtil.h"
#include "Data/CsvTableColumns.h"
#include "Data/DataManager.h"

namespace {

// A level window's upper end written as 0 (or left empty) means no upper end.
constexpr int32_t kOpenLevelMax = 99999;

// Turns a comma-separated cell into numbers in their written order: "4,7,9" gives 4, 7 and 9.
std::vector<int32_t> ReadIntList(std::string_view field) {
    std::vector<int32_t> values;
    ForEachPiece(field, ',', [&values](std::string_view item) { values.push_back(CsvInt(item)); });
    return values;
}

}  // namespace

// Reads the conditions, requirements and rewards of the quests. The display texts come from
// LoadQuestClient, which writes into the same records and so belongs after this load.
bool DataManager::LoadQuest() {
    using R = QuestMasterRecord;
    CsvSpareNodes<R> spare(quests);
    // Names a column but throws its cells away; the record's quest_title, for one, is filled by
    // LoadQuestClient.
    auto dropped = [](const char* name) { return CsvColumn<R>{name, [](CsvRow<R>&, std::string_view) {}}; };
    // The record keeps its two conditions in arrays of two, so condition1 columns use index 0 and
    // condition2 columns index 1.
    auto pair = [](const char* name, std::string(R::*member)[2], int index) {
        return CsvColumn<R>{name, [member, index](CsvRow<R>& row, std::string_view field) {
                                (row.rec.*member)[index].assign(field);
                            }};
    };
    CsvColumn<R> isUnlock{"is_unlock", [](CsvRow<R>& row, std::string_view field) {
                              // An empty cell counts as yes. Of the written values only "Y" does,
                              // so "N" or a lower-case "y" gives false.
                              row.rec.is_unlock = field.empty() || field == "Y";
                          }};
    CsvColumn<R> levelMax{"require_town_level_max", [](CsvRow<R>& row, std::string_view field) {
                              const int32_t value = CsvInt(field);
                              // A cell of 30 stays 30, while 0 becomes 99999, so a level can be
                              // compared with the upper end without a special case.
                              row.rec.require_town_level_max = value == 0 ? kOpenLevelMax : value;
                          }};
    CsvColumn<R> fobjects{"reward_fobject_id_list", [](CsvRow<R>& row, std::string_view field) {
                              // The cell is kept twice, as the full list text and as the single
                              // number CsvInt reads from it.
                              row.rec.reward_fobject_id_list.assign(field);
                              row.rec.reward_fobject_id = CsvInt(field);
                          }};
    CsvColumn<R> rewardCollections{"reward_collection_item_id_list",
                                   [](CsvRow<R>& row, std::string_view field) {
                                       row.rec.reward_collection_item_id_list.assign(field);
                                       row.rec.reward_collection_item_id = CsvInt(field);
                                   }};
    ReadCsvTable<R>(
        "master_quest.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("quest_id"),
         dropped("quest_title"),
         dropped("quest_script"),
         dropped("quest_hint"),
         pair("condition1_type", &R::condition_type, 0),
         pair("condition1_param1", &R::condition_param1, 0),
         pair("condition1_param2", &R::condition_param2, 0),
         dropped("condition1_text"),
         isUnlock,
         IntColumn("unlock_currency_amount", &R::unlock_currency_amount),
         pair("condition2_type", &R::condition_type, 1),
         pair("condition2_param1", &R::condition_param1, 1),
         pair("condition2_param2", &R::condition_param2, 1),
         dropped("condition2_text"),
         IntColumn("require_town_level_min", &R::require_town_level_min),
         levelMax,
         IntColumn("prev_quest1_id", &R::prev_quest1_id),
         IntColumn("reward_town_xp", &R::reward_town_xp),
         IntColumn("reward_gold", &R::reward_gold),
         IntColumn("reward_cash", &R::reward_cash),
         IntColumn("reward_heart", &R::reward_heart),
         IntColumn("reward_energy", &R::reward_energy),
         TextColumn("quest_reward_items", &R::quest_reward_items),
         IntColumn("require_quest_npc_id", &R::require_quest_npc_id),
         fobjects,
         IntColumn("reward_dragon_ball_id", &R::reward_dragon_ball_id),
         rewardCollections},
        {},
        [this](CsvRow<R>& row, int32_t) {
            // A row without the column has no upper end either.
            if (row.rec.require_town_level_max == 0) row.rec.require_town_level_max = kOpenLevelMax;
            StoreUnderNonZeroKey(quests, row);
        },
        &spare);
    return true;
}

// Adds titles, descriptions, scripts and ordering to the quests. Fields without a column here keep
// the values LoadQuest gave them, and a quest known only to this table is added with just these
// fields.
bool DataManager::LoadQuestClient() {
    // Written straight into the quest found or added under the quest id read so far, so the file
    // needs quest_id as its first column.
    struct Row {};
    // Wraps a setter so that each cell looks up its quest again by the current row key. The
    // helpers below differ only in how they store the text or number.
    auto write = [this](const char* name, auto apply) {
        return CsvColumn<Row>{
            name, [this, apply](CsvRow<Row>& row, std::string_view field) { apply(quests[row.key], field); }};
    };
    auto text = [&write](const char* name, std::string QuestMasterRecord::*member) {
        return write(name, [member](QuestMasterRecord& q, std::string_view f) { (q.*member).assign(f); });
    };
    // For the longer texts, which go through AssignLineBreaks instead of a plain assignment.
    auto lines = [&write](const char* name, std::string QuestMasterRecord::*member) {
        return write(name,
                     [member](QuestMasterRecord& q, std::string_view f) { AssignLineBreaks(q.*member, f); });
    };
    auto pair = [&write](const char* name, std::string(QuestMasterRecord::*member)[2], int index) {
        return write(name, [member, index](QuestMasterRecord& q, std::string_view f) {
            (q.*member)[index].assign(f);
        });
    };
    auto number = [&write](const char* name, int32_t QuestMasterRecord::*member) {
        return write(name, [member](QuestMasterRecord& q, std::string_view f) { q.*member = CsvInt(f); });
    };
    ReadCsvTable<Row>("master_quest_client.csv", QuoteRule::EndTrim,
                      {KeyColumn<Row>("quest_id"), text("quest_title", &QuestMasterRecord::quest_title),
                       lines("quest_desc", &QuestMasterRecord::quest_desc),
                       pair("condition1_title", &QuestMasterRecord::condition_title, 0),
                       pair("condition2_title", &QuestMasterRecord::condition_title, 1),
                       pair("condition1_image", &QuestMasterRecord::condition_image, 0),
                       pair("condition2_image", &QuestMasterRecord::condition_image, 1),
                       lines("start_npc_script", &QuestMasterRecord::start_npc_script),
                       text("start_npc_script_flag", &QuestMasterRecord::start_npc_script_flag),
                       lines("finish_npc_script", &QuestMasterRecord::finish_npc_script),
                       text("finish_npc_script_flag", &QuestMasterRecord::finish_npc_script_flag),
                       number("quest_type", &QuestMasterRecord::quest_type),
                       number("quest_order", &QuestMasterRecord::quest_order)},
                      {}, [](CsvRow<Row>&, int32_t) {});
    return true;
}

bool DataManager::LoadQuestNpc() {
    using R = QuestNpcMasterRecord;
    CsvSpareNodes<R> spare(questNpcs);
    ReadCsvTable<R>(
        "master_quest_npc_client.csv", QuoteRule::EndTrim,
        {KeyColumn<R>("quest_npc_id"), TextColumn("name", &R::name),
         TextColumn("talk_portrait", &R::talk_portrait), TextColumn("icon", &R::icon),
         TextColumn("disable_icon", &R::disable_icon)},
        {},
        [this](CsvRow<R>& row, int32_t) {
            // The key column fills only row.key, so the id is copied into the record for code that
            // holds the record alone.
            row.rec.quest_npc_id = row.key;
            StoreUnderNonZeroKey(questNpcs, row);
        },
        &spare);
    return true;
}

// Reads position, price and level of each land. The unlock texts live in the same records but are
// added by LoadTileUnlockText, which has to run afterwards.
bool DataManager::LoadTileGroup() {
    using R = TileGroupMasterRecord;
    CsvSpareNodes<R> spare(tileGroups);
    CsvColumn<R> refs{"ref_tile_group_ids", [](CsvRow<R>& row, std::string_view field) {
                          // Assigns a fresh list, so nothing from an earlier row can remain in it.
                          row.rec.ref_tile_group_ids = ReadIntList(field);
                      }};
    ReadCsvTable<R>(
        "master_tile_group.csv", QuoteRule::EndTrim,
        {KeyColumn<R>("tile_group_id"), IntColumn("rep_object_id", &R::rep_object_id),
         IntColumn("pos_x", &R::pos_x), IntColumn("pos_y", &R::pos_y),
         IntColumn("prev_town_level", &R::prev_town_level), IntColumn("currency_type", &R::currency_type),
         IntColumn("currency_amount", &R::currency_amount),
         IntColumn("cash_unlock_amount", &R::cash_unlock_amount), TextColumn("tile_name", &R::tile_name),
         refs},
        {}, [this](CsvRow<R>& row, int32_t) { StoreUnderNonZeroKey(tileGroups, row); }, &spare);
    return true;
}

// Adds the far level and the NPC scripts to lands that are already loaded. A row for an unknown
// land creates one that has only these fields set.
bool DataManager::LoadTileUnlockText() {
    using R = TileGroupMasterRecord;
    // The land's stored values are the row's starting values, so only the unlock texts change. They
    // are moved out and stored back by the row (a row naming land 0 is erased below), not copied.
    CsvColumn<R> key{"tile_group_id", [this](CsvRow<R>& row, std::string_view field) {
                         row.key = CsvInt(field);
                         // This replaces the whole record, so tile_group_id must come before the
                         // other columns in the file; cells read earlier would be lost. Until the
                         // row is stored back, the land in the map is only a moved-from shell.
                         row.rec = std::move(tileGroups[row.key]);
                     }};
    ReadCsvTable<R>(
        "master_tile_unlock_text.csv", QuoteRule::EndTrim,
        {key, IntColumn("far_level", &R::far_level), TextColumn("prereq_npc_script", &R::prereq_npc_script),
         TextColumn("prereq_npc_script_flag", &R::prereq_npc_script_flag),
         TextColumn("level_npc_script", &R::level_npc_script),
         TextColumn("level_npc_script_flag", &R::level_npc_script_flag),
         TextColumn("far_npc_script", &R::far_npc_script),
         TextColumn("far_npc_script_flag", &R::far_npc_script_flag)},
        {}, [this](CsvRow<R>& row, int32_t) { StoreUnderNonZeroKey(tileGroups, row); });
    // A row naming land 0 created it through the lookup; the key stays unset.
    if (const auto found = tileGroups.find(0); found != tileGroups.end()) tileGroups.erase(found);
    return true;
}

// Reads the objects standing on locked land. It drives CsvTableReader itself to apply its own rule
// for skipped lines, and stores rows side by side, as one land can have several objects.
bool DataManager::LoadTileGroupFObject() {
    using R = TileGroupFObjectMasterRecord;
    tileGroupFObjects.clear();
    FileDataPtr file = LoadTableFile("master_tile_group_fobject.csv");
    // A missing file is not an error. The map was emptied above, so the result is simply no
    // objects.
    if (!file) return true;
    const std::vector<CsvColumn<R>> columns = {KeyColumn<R>("tile_group_id"), IntColumn("pos_x", &R::pos_x),
                                               IntColumn("pos_y", &R::pos_y), IntColumn("dir", &R::dir),
                                               IntColumn("fobject_id", &R::fobject_id)};
    std::vector<std::string> names;
    // The reader reports a field by its position in this list, so the names must be in the same
    // order as columns.
    for (const auto& column : columns) names.push_back(column.name);
    CsvTableReader reader(file->view(), QuoteRule::EndTrim, names);
    CsvRecordNode<R> node;
    while (reader.NextLine()) {
        // Comment lines and stubs shorter than two characters are not rows.
        if (reader.Line().size() < 2 || reader.Line().front() == '#') continue;
        // One node serves all lines. Without the reset, a cell missing from a short line would
        // keep the value of the line before.
        ResetRecordNode<R>(node);
        CsvRow<R> row(0, node);
        reader.ForEachField([&](int32_t column, std::string_view field) { columns[column].Set(row, field); });
        // A position of 8 is still accepted on both axes, while 9 drops the row, as does a land id
        // of 0.
        if (row.key != 0 && row.rec.pos_x <= 8 && row.rec.pos_y <= 8) StoreAlongside(tileGroupFObjects, row);
    }
    return true;
}

// Each column goes straight into its field. The result is true whether or not rows were read, so
// it does not tell a caller that the table was empty.
bool DataManager::LoadResearch() {
    using R = ResearchMasterRecord;
    CsvSpareNodes<R> spare(researches);
    ReadCsvTable<R>(
        "master_research.csv", QuoteRule::EndTrim,
        {KeyColumn<R>("research_id"), TextColumn("research_name", &R::research_name),
         IntColumn("research_time", &R::research_time),
         IntColumn("require_town_level", &R::require_town_level), IntColumn("try_gold", &R::try_gold),
         IntColumn("try_energy", &R::try_energy), IntColumn("reward_gold", &R::reward_gold),
         IntColumn("reward_heart", &R::reward_heart), IntColumn("reward_town_xp", &R::reward_town_xp)},
        {}, [this](CsvRow<R>& row, int32_t) { StoreUnderNonZeroKey(researches, row); }, &spare);
    return true;
}

// Reads the walking NPCs. LoadSpriteDescriptions takes their sprite names from this map, so it has
// to run after this load.
bool DataManager::LoadNpcTemplate() {
    using R = NpcTemplateMasterRecord;
    CsvSpareNodes<R> spare(npcTemplates);
    CsvColumn<R> costume{"costume", [](CsvRow<R>& row, std::string_view field) {
                             // Clears the slots first, so a short list leaves the rest at 0:
                             // "4,0,9" fills the first three slots and no more.
                             row.rec.costume = {};
                             // Pieces past the twelfth slot have no place in the record.
                             size_t slot = 0;
                             ForEachPiece(field, ',', [&row, &slot](std::string_view piece) {
                                 // The slot number advances only when a piece is stored, so it
                                 // stops at the array's size and extra pieces are ignored.
                                 if (slot < row.rec.costume.size()) row.rec.costume[slot++] = CsvInt(piece);
                             });
                         }};
    ReadCsvTable<R>(
        "master_npc_template.csv", QuoteRule::EndTrim,
        {KeyColumn<R>("npc_classid"), TextColumn("sprite", &R::sprite), costume,
         IntColumn("speed", &R::speed), IntColumn("talk_type", &R::talk_type),
         TextColumn("talk_interval_sec", &R::talk_interval_sec), TextColumn("script", &R::script),
         TextColumn("script_touch", &R::script_touch), TextColumn("script_friend", &R::script_friend),
         TextColumn("script_dragon_levelup", &R::script_dragon_levelup)},
        {},
        [this](CsvRow<R>& row, int32_t) {
            // Copies the key into the record, since the key column sets only row.key.
            row.rec.npc_classid = row.key;
            StoreUnderNonZeroKey(npcTemplates, row);
        },
        &spare);
    return true;
}

// Rows are keyed by their own id, and npc_classid is an ordinary field, so several conditions can
// name the same NPC. To find those of one NPC, compare that field rather than the map key.
bool DataManager::LoadNpcCondition() {
    using R = NpcConditionMasterRecord;
    CsvSpareNodes<R> spare(npcConditions);
    ReadCsvTable<R>(
        "master_npc_condition.csv", QuoteRule::EndTrim,
        {KeyColumn<R>("id"), IntColumn("npc_classid", &R::npc_classid),
         TextColumn("condition_type", &R::condition_type), TextColumn("condition_num", &R::condition_num)},
        {},
        [this](CsvRow<R>& row, int32_t) {
            // As in the NPC templates, the record gets its own copy of the key before it is
            // stored.
            row.rec.id = row.key;
            StoreUnderNonZeroKey(npcConditions, row);
        },
        &spare);
    return true;
}
