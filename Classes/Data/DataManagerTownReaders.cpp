// Readers of the town level, dragon level, field-object, upgrade, layer, harvest and visitor-help tables.
#include <algorithm>

#include "Data/CsvTableColumns.h"
#include "Data/DataManager.h"
#include "Data/TownFieldSize.h"

namespace {
// The XP of a level is what the level's gauge divides by and what each step of a level climb takes
// off: at 0 or below the gauge has no scale and one feed climbs every level.
constexpr const char* kLevelXpUse = "the XP a level needs, its gauge's divisor, above 0";
// A footprint is the number of cells an object covers each way: the placement loops run over it,
// and one wider than the town's grid has no cell to stand on, so the object is dropped from the town.
constexpr const char* kFootprintUse = "a footprint within the town's grid";
// What a tap on a ready production pays (and shows in the purse at once, before the reply).
constexpr const char* kPurseUse = "an amount within its purse's cap";
}  // namespace

// The column list fills row.key and row.rec from each line of the table, then the callback files
// the record in townLevels and tracks the highest level. The level itself lives only in the map
// key, since the record has no member for it.
bool DataManager::LoadTownLevel() {
    using R = TownLevelMasterRecord;
    // Made over the map before the read and passed to it by address, so it has to stay in scope
    // until ReadCsvTable returns.
    CsvSpareNodes<R> spare(townLevels);
    ReadCsvTable<R>(
        "master_town_level.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("town_level"),
         Bounded(IntColumn("required_xp", &R::required_xp), 1, INT32_MAX, kLevelXpUse),
         IntColumn("max_energy", &R::max_energy), IntColumn("bonus_cash", &R::bonus_cash),
         IntColumn("bonus_gold", &R::bonus_gold),
         IntColumn("available_fobject_cnt", &R::available_fobject_cnt),
         IntColumn("research_fobject_cnt", &R::research_fobject_cnt)},
        {},
        [this](CsvRow<R>& row, int32_t) {
            // Level 0 is dropped ahead of both the store and the maximum, so this reader never
            // files it.
            if (row.key == 0) return;
            StoreLastWins(townLevels, row);
            // Takes the highest key, not the number of rows: levels 3, 1 and 5 leave 5 if the
            // value started lower. Nothing here lowers it again.
            maxTownLevel = std::max(maxTownLevel, row.key);
        },
        &spare);
    // True on every path, so a caller cannot tell an empty table from a full one by this result.
    return true;
}

// Same flow as LoadTownLevel, with its own map and maximum. Only required_xp has a range here,
// starting at 1 because it serves as a divisor.
bool DataManager::LoadDragonLevel() {
    using R = DragonLevelMasterRecord;
    CsvSpareNodes<R> spare(dragonLevels);
    ReadCsvTable<R>(
        "master_dragon_level_client.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("dragon_level"),
         Bounded(IntColumn("required_xp", &R::required_xp), 1, INT32_MAX, kLevelXpUse),
         IntColumn("heart_eat_cnt", &R::heart_eat_cnt), IntColumn("heart_earn_xp", &R::heart_earn_xp),
         IntColumn("sell_currency_amount", &R::sell_currency_amount),
         IntColumn("spread_rate", &R::spread_rate)},
        {},
        [this](CsvRow<R>& row, int32_t) {
            if (row.key == 0) return;
            StoreLastWins(dragonLevels, row);
            // A level that comes twice leaves this unchanged, and the rows need no particular
            // order.
            maxDragonLevel = std::max(maxDragonLevel, row.key);
        },
        &spare);
    return true;
}

// Footprints are held to 1 through kTownFieldCells, so 44 is in range while 0 and 45 are not. Each
// column pairs its name with a member pointer, which lets this list follow another order than the
// record's own.
bool DataManager::LoadFieldObject() {
    using R = FieldObjectMasterRecord;
    CsvSpareNodes<R> spare(fieldObjects);
    // One cell fills several slots, so this column has its own parser, which applies the same
    // next-quote rule the table is read with. An empty cell returns early and leaves the slots as
    // the row held them. The list reader gets a bare pointer without a length, so CostumeSlots
    // must be at least as large as what it writes.
    CsvColumn<R> costume{"costume", [](CsvRow<R>& row, std::string_view field) {
                             if (field.empty()) return;
                             ReadRepeatingCostumeList(ApplyNextQuote(field), row.rec.costume.data());
                         }};
    ReadCsvTable<R>(
        "master_field_object.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("master_fobject_id"),
         TextColumn("name", &R::name),
         TextColumn("stringid", &R::stringid),
         IntColumn("overlap", &R::overlap),
         TextColumn("image", &R::image),
         TextColumn("image_for_inven", &R::image_for_inven),
         TextColumn("image_flip", &R::image_flip),
         TextColumn("sprite", &R::sprite),
         FloatColumn("item_scale", &R::item_scale),
         IntColumn("item_offset_x", &R::item_offset_x),
         IntColumn("item_offset_y", &R::item_offset_y),
         Bounded(IntColumn("width", &R::width), 1, kTownFieldCells, kFootprintUse),
         Bounded(IntColumn("height", &R::height), 1, kTownFieldCells, kFootprintUse),
         TextColumn("script", &R::script),
         TextColumn("picking_sound", &R::picking_sound),
         IntColumn("sell_currency_type", &R::sell_currency_type),
         IntColumn("sell_currency_amount", &R::sell_currency_amount),
         costume,
         NumberFlagColumn("is_unique", &R::is_unique),
         IntColumn("is_goto_inventory", &R::is_goto_inventory),
         NumberFlagColumn("is_limit_building", &R::is_limit_building)},
        {},
        [this](CsvRow<R>& row, int32_t) {
            // The key column fills row.key, not the record, so the record knows its own id only
            // through this copy. It has to come before the store.
            row.rec.id = row.key;
            StoreUnderNonZeroKey(fieldObjects, row);
        },
        &spare);
    return true;
}

// next_fobject_id names another class, so a chain is followed by looking that id up in turn: with
// rows 10 to 11 and 11 to 12, class 10 reaches 12 in two lookups. The record holds no id of its
// own, only its map key does.
bool DataManager::LoadFObjectUpgrade() {
    using R = FObjectUpgradeMasterRecord;
    CsvSpareNodes<R> spare(fobjectUpgrades);
    ReadCsvTable<R>(
        "master_fobject_upgrade.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("fobject_id"), IntColumn("next_fobject_id", &R::next_fobject_id),
         IntColumn("currency_type", &R::currency_type), IntColumn("currency_amount", &R::currency_amount),
         TextColumn("description", &R::description)},
        {}, [this](CsvRow<R>& row, int32_t) { StoreUnderNonZeroKey(fobjectUpgrades, row); }, &spare);
    return true;
}

// Besides filling fieldObjectLayers, this calls LoadSprite while the table is being read, so
// whatever LoadSprite relies on must be ready before this reader runs.
bool DataManager::LoadFieldObjectLayer() {
    using R = FieldObjectLayerMasterRecord;
    CsvSpareNodes<R> spare(fieldObjectLayers);
    ReadCsvTable<R>(
        "master_field_object_layer.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("master_fobject_id"), TextColumn("land_image_name", &R::land_image_name),
         TextColumn("land_sprite_name", &R::land_sprite_name), IntColumn("offset_x", &R::offset_x),
         IntColumn("offset_y", &R::offset_y), IntColumn("size_x", &R::size_x),
         IntColumn("size_y", &R::size_y), NumberFlagColumn("object_build_flag", &R::object_build_flag),
         NumberFlagColumn("npc_walk_flag", &R::npc_walk_flag)},
        {},
        [this](CsvRow<R>& row, int32_t) {
            // Leaving here skips the sprite load as well as the store.
            if (row.key == 0) return;
            row.rec.id = row.key;
            // The sprite name is read from the stored record rather than from row, so nothing
            // below depends on what the store leaves in row.
            const FieldObjectLayerMasterRecord& stored = StoreLastWins(fieldObjectLayers, row);
            // Runs for each stored row, so an id listed twice with two sprite names asks for both.
            // A layer without a sprite name asks for none.
            if (!stored.land_sprite_name.empty()) LoadSprite(stored.land_sprite_name);
        },
        &spare);
    return true;
}

// The gold, cash and heart caps may be 0 but not above their purse limits. The energy and town XP
// caps, the rates and the use costs are taken without a range.
bool DataManager::LoadHarvest() {
    using R = HarvestMasterRecord;
    CsvSpareNodes<R> spare(harvests);
    ReadCsvTable<R>(
        "master_harvest.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("master_fobject_id"), IntColumn("cooltime", &R::cooltime),
         IntColumn("gold_per_sec", &R::gold_per_sec), IntColumn("cash_per_sec", &R::cash_per_sec),
         IntColumn("energy_per_sec", &R::energy_per_sec), IntColumn("heart_per_sec", &R::heart_per_sec),
         IntColumn("town_xp_per_sec", &R::town_xp_per_sec),
         Bounded(IntColumn("max_gold", &R::max_gold), 0, kMaxGold, kPurseUse),
         Bounded(IntColumn("max_cash", &R::max_cash), 0, kMaxCash, kPurseUse),
         IntColumn("max_energy", &R::max_energy),
         Bounded(IntColumn("max_heart", &R::max_heart), 0, kMaxHeart, kPurseUse),
         IntColumn("max_town_xp", &R::max_town_xp), IntColumn("use_gold", &R::use_gold),
         IntColumn("use_cash", &R::use_cash), IntColumn("use_energy", &R::use_energy),
         IntColumn("use_heart", &R::use_heart)},
        {},
        [this](CsvRow<R>& row, int32_t) {
            // Set ahead of the store so that the filed record can name its class without the map
            // key.
            row.rec.master_fobject_id = row.key;
            StoreUnderNonZeroKey(harvests, row);
        },
        &spare);
    return true;
}

// The reward_to amounts of gold, cash and heart are bounded by their purses, while the reward_from
// amounts are not.
bool DataManager::LoadArbeit() {
    using R = ArbeitMasterRecord;
    CsvSpareNodes<R> spare(arbeits);
    // The file gives hours and the record holds seconds, so 2 becomes 7200. Widening to 64 bits
    // before multiplying keeps the product from overflowing a 32-bit int, which would be undefined
    // behaviour.
    CsvColumn<R> cooltime{"clear_cooltime_hour", [](CsvRow<R>& row, std::string_view field) {
                              row.rec.clear_cooltime = static_cast<int32_t>(int64_t{CsvInt(field)} * 3600);
                          }};
    // Unlike the other readers here, this table is read with the EndTrim quote rule, so a text
    // column added to it would not follow NextQuote.
    ReadCsvTable<R>(
        "master_arbeit.csv", QuoteRule::EndTrim,
        {KeyColumn<R>("master_fobject_id"), cooltime,
         IntColumn("reward_from_town_xp", &R::reward_from_town_xp),
         IntColumn("reward_from_gold", &R::reward_from_gold),
         IntColumn("reward_from_cash", &R::reward_from_cash),
         IntColumn("reward_from_energy", &R::reward_from_energy),
         IntColumn("reward_from_heart", &R::reward_from_heart),
         IntColumn("reward_to_town_xp", &R::reward_to_town_xp),
         Bounded(IntColumn("reward_to_gold", &R::reward_to_gold), 0, kMaxGold, kPurseUse),
         Bounded(IntColumn("reward_to_cash", &R::reward_to_cash), 0, kMaxCash, kPurseUse),
         IntColumn("reward_to_energy", &R::reward_to_energy),
         Bounded(IntColumn("reward_to_heart", &R::reward_to_heart), 0, kMaxHeart, kPurseUse)},
        {}, [this](CsvRow<R>& row, int32_t) { StoreUnderNonZeroKey(arbeits, row); }, &spare);
    return true;
}
