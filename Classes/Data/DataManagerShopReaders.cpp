// Readers of the shop catalogue, store products, slot prices, treasure boxes and hatchery expansion.
#include <cstdio>

#include "App/StringUtil.h"
#include "Data/CsvTableColumns.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"

namespace {

// Buff numbers 0 to 9 whose item in the ten-item list is 1 or more.
void ReadMatingBuffs(std::string_view text, std::set<int32_t>& buffs) {
    // Numbers are added to the set without emptying it. The array below starts uninitialised, so
    // the loop relies on ReadTenItems setting all ten places. "0,1,0,2,0,0,0,0,0,0" adds 1 and 3.
    if (text.empty()) return;
    int32_t items[10];
    ReadTenItems(text, items);
    for (int32_t i = 0; i < 10; ++i) {
        if (items[i] >= 1) buffs.insert(i);
    }
}

// The text up to the next '|' (all of it when there is none); `rest` moves past the '|'.
std::string_view TakeUpToBar(std::string_view& rest) {
    // From "5|2|1" this returns "5" and leaves "2|1". Once the text is used up, further calls
    // return empty pieces, so callers can ask for a fixed number of fields without counting the
    // bars. Both views point into the caller's text, which has to outlive them.
    const size_t bar = rest.find('|');
    const std::string_view part = rest.substr(0, bar);
    rest = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
    return part;
}

// A shop dragon: "level|race|hatchling|c1,...,c10"; the level is made to fit the stage.
void DecodeShopDragon(std::string_view stats, DragonMakeup& dragon) {
    // The fields must be taken in this order, as each call moves `rest` on. The level can be
    // fitted to the stage after the third field is known: a hatchling given as level 5 becomes 1,
    // a grown dragon given as level 1 becomes 3, and a hatchling of level 2 stays as it is.
    std::string_view rest = stats;
    dragon.level = CsvInt(TakeUpToBar(rest));
    dragon.race = CsvInt(TakeUpToBar(rest));
    dragon.hatchling = CsvInt(TakeUpToBar(rest)) > 0;
    if (dragon.hatchling && dragon.level >= 3) dragon.level = 1;
    if (!dragon.hatchling && dragon.level <= 2) dragon.level = 3;
    // The costumes are what follows the third '|' (nothing when there are fewer).
    dragon.costume = {};
    ReadTenItems(rest, dragon.costume.data());
}

// A box dragon: "name|race|level|costumes|buffs"; a list of fewer than ten costumes repeats its last item.
void DecodeBoxDragon(std::string_view stats, TreasureBoxRewardGroupMasterRecord& rec) {
    // Here the stage follows from the level, where a shop dragon's level is bent to fit its stage:
    // level 2 makes a hatchling, level 3 a grown dragon. Name, race and level stand in another
    // order than in the shop's text, so the two decoders cannot be swapped.
    std::string_view rest = stats;
    rec.dragon_name = std::string(TakeUpToBar(rest));
    rec.dragon.race = CsvInt(TakeUpToBar(rest));
    rec.dragon.level = CsvInt(TakeUpToBar(rest));
    rec.dragon.hatchling = rec.dragon.level < 3;
    std::string_view costumes = TakeUpToBar(rest);
    rec.dragon.costume = {};
    for (int slot = 0; slot < 10; ++slot) {
        // CsvInt is handed all the text that is left, so this relies on it stopping at the comma.
        // With no comma left the text no longer moves on: "4,7" fills slot 0 with 4 and slots 1 to
        // 9 with 7.
        rec.dragon.costume[slot] = CsvInt(costumes);
        const size_t comma = costumes.find(',');
        if (comma != std::string_view::npos) costumes = costumes.substr(comma + 1);
    }
    // What is left after the fourth '|' is the buff list. A text with fewer bars leaves nothing,
    // and then no buff is added.
    ReadMatingBuffs(rest, rec.mating_buffs);
}

// A word matches when it contains an entry's text, and the first entry in the table wins, so the
// order matters: a word holding both "BALL2" and "DRAGON" is a dragon ball because "DRAGON" stands
// last. Case counts. LoadTreasureBoxRewardGroup leaves out the rows whose word matches nothing.
int32_t RewardKindOfWord(std::string_view word) {
    static const std::pair<const char*, int32_t> kKinds[] = {
        {"GOLD", OBJECT_KIND_CURRENCY},        {"HEART", OBJECT_KIND_CURRENCY},
        {"CASH", OBJECT_KIND_CURRENCY},        {"ENERGY", OBJECT_KIND_CURRENCY},
        {"FOBJECT", OBJECT_KIND_FIELD_OBJECT}, {"COLLECTION_ITEM", OBJECT_KIND_COLLECTION_ITEM},
        {"BALL2", OBJECT_KIND_DRAGON_BALL},    {"USABLE_ITEM", OBJECT_KIND_USABLE_ITEM},
        {"DRAGON", OBJECT_KIND_DRAGON},
    };
    for (const auto& [text, kind] : kKinds) {
        if (word.find(text) != std::string_view::npos) return kind;
    }
    return OBJECT_KIND_NOT_TAKEN;
}

// The currency a box row's type word names, as the word's kind is read (the first word found); -1
// for a row of no currency.
int32_t CurrencyOfWord(std::string_view word) {
    static const std::pair<const char*, int32_t> kWords[] = {{"GOLD", CURRENCY_GOLD},
                                                             {"HEART", CURRENCY_HEART},
                                                             {"CASH", CURRENCY_CASH},
                                                             {"ENERGY", CURRENCY_ENERGY}};
    // Asking for the kind first keeps the two results in step. The currency words must stay the
    // same, and in the same order, in both tables: one added to the kinds alone would give a row
    // of the currency kind with currency -1.
    if (RewardKindOfWord(word) != OBJECT_KIND_CURRENCY) return -1;
    for (const auto& [text, currency] : kWords) {
        if (word.find(text) != std::string_view::npos) return currency;
    }
    return -1;
}

// The whole number a box row's text starts with ("1000金币|..."); 0 when it starts with none.
int64_t LeadingAmount(std::string_view text) {
    // Eighteen digits fit a 64-bit number whatever they are, so the count stops there; a longer
    // run is read by its first eighteen. A sign or a space in front means no digits are found, and
    // the amount is 0.
    size_t digits = 0;
    while (digits < text.size() && digits < 18 && text[digits] >= '0' && text[digits] <= '9') ++digits;
    int64_t amount = 0;
    return ParseDecimal(text.substr(0, digits), amount) ? amount : 0;
}

// A column set with nothing but the key in it. The loaders below put it before an AfterKey set, so
// that the key and the remaining columns are matched as two separate groups.
template <class Record>
CsvColumnSet<Record> KeyAlone(std::string keyName) {
    return CsvColumnSet<Record>{{KeyColumn<Record>(std::move(keyName))}};
}

// The tables whose key is tested on its own: the key's field is offered to the other names too.
template <class Record>
CsvColumnSet<Record> AfterKey(std::vector<CsvColumn<Record>> columns) {
    CsvColumnSet<Record> set{std::move(columns)};
    set.onlyUntakenFields = false;
    return set;
}

}  // namespace

// Fills shopItems from the shop table. Like the other loaders here it returns true whatever the
// reading met, so the result does not tell whether rows came in.
bool DataManager::LoadShop() {
    using R = ShopMasterRecord;
    CsvSpareNodes<R> spare(shopItems);
    // The dragon is decoded just when object_kind already holds the dragon kind, so that field has
    // to be read before this one. The raw text is kept in either case.
    CsvColumn<R> stats{"stats", [](CsvRow<R>& row, std::string_view field) {
                           row.rec.stats.assign(field);
                           if (row.rec.object_kind == ShopMasterRecord::kDragonOffer)
                               DecodeShopDragon(field, row.rec.dragon);
                       }};
    CsvColumn<R> matingBuff{"mating_buff", [](CsvRow<R>& row, std::string_view field) {
                                ReadMatingBuffs(field, row.rec.mating_buff);
                            }};
    // Takes both spellings of yes: a number of 1 or more, or exactly a capital "Y".
    CsvColumn<R> directUse{"is_direct_use", [](CsvRow<R>& row, std::string_view field) {
                               row.rec.is_direct_use = CsvInt(field) >= 1 || field == "Y";
                           }};
    // A scale of 0 or less becomes 100, so a row cannot shrink its picture to nothing; 80 stays
    // 80.
    CsvColumn<R> scale{"scale", [](CsvRow<R>& row, std::string_view field) {
                           const int32_t value = CsvInt(field);
                           row.rec.scale = value < 1 ? 100 : value;
                       }};
    ReadCsvTable<R>(
        "master_shop.csv", QuoteRule::NextQuote,
        {KeyColumn<R>("shop_id"),
         IntColumn("object_kind", &R::object_kind),
         IntColumn("object_id", &R::object_id),
         stats,
         matingBuff,
         IntColumn("category", &R::category),
         NumberFlagColumn("visible", &R::visible),
         TextColumn("version", &R::version),
         TextColumn("start_date", &R::start_date),
         TextColumn("end_date", &R::end_date),
         directUse,
         TextColumn("string_id", &R::string_id),
         IntColumn("sort", &R::sort),
         TextColumn("script", &R::script),
         LineBreakColumn("desc", &R::desc),
         TextColumn("image", &R::image),
         TextColumn("sprite", &R::sprite),
         NumberFlagColumn("check_unlockitem", &R::check_unlockitem),
         IntColumn("currency_type", &R::currency_type),
         IntColumn("currency_amount", &R::currency_amount),
         IntColumn("discount_price", &R::discount_price),
         IntColumn("price_type", &R::price_type),
         IntColumn("price_modifier", &R::price_modifier),
         IntColumn("mark_type", &R::mark_type),
         IntColumn("required_town_level", &R::required_town_level),
         IntColumn("town_xp", &R::town_xp),
         IntColumn("gold", &R::gold),
         IntColumn("heart", &R::heart),
         IntColumn("energy", &R::energy),
         IntColumn("cash", &R::cash),
         IntColumn("npc_id", &R::npc_id),
         scale,
         IntColumn("offset_x", &R::offset_x),
         IntColumn("offset_y", &R::offset_y),
         IntColumn("limit_buy_count", &R::limit_buy_count),
         IntColumn("limit_period_day", &R::limit_period_day)},
        {},
        [this](CsvRow<R>& row, int32_t) {
            // The key column fills the row's key and not the record, so the id is copied in before
            // the record is stored.
            row.rec.shop_id = row.key;
            StoreUnderNonZeroKey(shopItems, row);
        },
        &spare);
    return true;
}

// The requirements live inside the records of shopItems, which LoadShop fills, and
// IsShopItemUnlocked reads them there. Values are added to what a slot already has: a second row
// for the same shop id widens the choice instead of replacing it.
bool DataManager::LoadShopRequiredCostume() {
    // Costume values go straight into the shop records as they are read, so a field standing
    // before "shop_id" goes to the record of the shop id read so far (0).
    struct Row {};
    CsvColumnSet<Row> key{{KeyColumn<Row>("shop_id")}};
    CsvColumnSet<Row> slots;
    slots.skipAbsentNames = true;
    for (int32_t slot = 0; slot < kCostumeSlotCount; ++slot) {
        char name[16];
        // Columns count from 1 and slots from 0: slot 0 reads "costume01" and slot 9 would read
        // "costume10".
        std::snprintf(name, sizeof name, "costume%02d", static_cast<int>(slot + 1));
        slots.columns.push_back(
            {name, [this, slot](CsvRow<Row>& row, std::string_view field) {
                 // An empty cell adds no item, and so no lock on the slot.
                 if (field.empty()) return;
                 // The slot's set comes into being with its first value. For "3,5" in "costume01",
                 // slot 0 accepts a dragon wearing either 3 or 5.
                 std::set<int32_t>& values = shopItems[row.key].required_costumes[slot];
                 ForEachPiece(field, ',', [&values](std::string_view item) { values.insert(CsvInt(item)); });
             }});
    }
    // The row callback is empty because the column readers above have already stored everything.
    ReadCsvTable<Row>("master_shop_required_costume.csv", QuoteRule::EndTrim, {key, slots}, {},
                      [](CsvRow<Row>&, int32_t) {});
    return true;
}

// The key starts as kCsvKeyNotRead, so a row without a shop id can be told from one whose id is 0:
// the first is dropped, the second is kept.
bool DataManager::LoadBillingItem() {
    using R = BillingItemMasterRecord;
    CsvSpareNodes<R> spare(billingItems);
    ReadCsvTable<R>(
        "master_billing_item.csv", QuoteRule::NextQuote,
        {KeyAlone<R>("shop_id"),
         AfterKey<R>({TextColumn("ios_item_id", &R::ios_item_id), TextColumn("aos_item_id", &R::aos_item_id),
                      TextColumn("gift_item_id", &R::gift_item_id), TextColumn("gift_name", &R::gift_name),
                      TextColumn("gift_icon", &R::gift_icon),
                      TextColumn("ios_price_name", &R::ios_price_name),
                      TextColumn("aos_price_name", &R::aos_price_name),
                      TextColumn("gift_price_name", &R::gift_price_name),
                      IntColumn("currency_type", &R::currency_type),
                      IntColumn("currency_amount", &R::currency_amount),
                      IntColumn("currency_gift_amount", &R::currency_gift_amount)})},
        kCsvKeyNotRead,
        [this](CsvRow<R>& row, int32_t) {
            if (row.key == kCsvKeyNotRead) return;
            row.rec.shop_id = row.key;
            StoreLastWins(billingItems, row);
        },
        &spare);
    return true;
}

// Follows the same path as LoadBillingItem, with the event's own id as the key, so an id of 0 is
// kept here as well.
bool DataManager::LoadEventBillingItem() {
    using R = EventBillingItemMasterRecord;
    CsvSpareNodes<R> spare(eventBillingItems);
    ReadCsvTable<R>(
        "master_event_billing_item.csv", QuoteRule::NextQuote,
        {KeyAlone<R>("event_billing_item_id"),
         AfterKey<R>({TextColumn("ios_item_id", &R::ios_item_id), TextColumn("aos_item_id", &R::aos_item_id),
                      TextColumn("ios_price_name", &R::ios_price_name),
                      TextColumn("aos_price_name", &R::aos_price_name)})},
        kCsvKeyNotRead,
        [this](CsvRow<R>& row, int32_t) {
            if (row.key == kCsvKeyNotRead) return;
            row.rec.event_billing_item_id = row.key;
            StoreLastWins(eventBillingItems, row);
        },
        &spare);
    return true;
}

// Emptied before the reading starts, so prices from an earlier load do not linger when the new
// table has fewer rows.
bool DataManager::LoadDragonGoldSlotPrice() {
    struct R {
        int32_t price = 0;
    };
    dragonGoldSlotPrices.clear();
    ReadCsvTable<R>("master_dragon_gold_slot_price.csv", QuoteRule::NextQuote,
                    {KeyAlone<R>("dragon_gold_slot_cnt"), AfterKey<R>({IntColumn("price", &R::price)})}, {},
                    [this](CsvRow<R>& row, int32_t fieldCount) {
                        // The key starts at 0 here, so a row without fields would otherwise write
                        // a price of 0 under slot count 0. When a slot count comes twice, the
                        // later price replaces the earlier one.
                        if (fieldCount > 0) dragonGoldSlotPrices[row.key] = row.rec.price;
                    });
    return true;
}

bool DataManager::LoadTreasureBox() {
    using R = TreasureBoxMasterRecord;
    CsvSpareNodes<R> spare(treasureBoxes);
    // Any number other than 0 turns the flag on, a negative one included.
    CsvColumn<R> displayList{"is_display_list", [](CsvRow<R>& row, std::string_view field) {
                                 row.rec.is_display_list = CsvInt(field) != 0;
                             }};
    ReadCsvTable<R>(
        "master_treasure_box.csv", QuoteRule::NextQuote,
        {KeyAlone<R>("treasure_box_type"),
         AfterKey<R>({TextColumn("name", &R::name), displayList, TextColumn("bg_res", &R::bg_res),
                      IntColumn("row_count", &R::row_count)})},
        kCsvKeyNotRead,
        [this](CsvRow<R>& row, int32_t) {
            // A box type of 0 is stored like the others; just the rows whose type was not read are
            // left out.
            if (row.key != kCsvKeyNotRead) StoreLastWins(treasureBoxes, row);
        },
        &spare);
    return true;
}

// One box type has many rows, so each type holds a list in file order. UsableItemCurrencyYield
// later goes through that list for the largest amount of each currency.
bool DataManager::LoadTreasureBoxRewardGroup() {
    using R = TreasureBoxRewardGroupMasterRecord;
    treasureBoxRewardGroups.clear();
    // One word sets both the kind and the currency. The stats reader below depends on both, so
    // this field has to be read before "stats".
    CsvColumn<R> kind{"reward_res_csv_type", [](CsvRow<R>& row, std::string_view field) {
                          row.rec.kind = RewardKindOfWord(field);
                          row.rec.currency = CurrencyOfWord(field);
                      }};
    CsvColumn<R> stats{"stats", [](CsvRow<R>& row, std::string_view field) {
                           row.rec.stats.assign(field);
                           // At most one of these two steps applies, since a dragon row has
                           // currency -1. A "GOLD" row with "1000金币|..." gets 1000 as its amount.
                           // The raw text is kept for every kind.
                           if (row.rec.kind == OBJECT_KIND_DRAGON) DecodeBoxDragon(field, row.rec);
                           if (row.rec.currency >= 0) row.rec.currencyAmount = LeadingAmount(field);
                       }};
    ReadCsvTable<R>("master_treasure_box_reward_group_client.csv", QuoteRule::NextQuote,
                    {KeyAlone<R>("box_type"),
                     AfterKey<R>({IntColumn("treasure_box_reward_group_id", &R::treasure_box_reward_group_id),
                                  kind, stats, IntColumn("reward_ref_id", &R::reward_ref_id)})},
                    kCsvKeyNotRead, [this](CsvRow<R>& row, int32_t) {
                        // The record is moved into the list, so the row's copy must not be used
                        // afterwards.
                        if (row.key != kCsvKeyNotRead && row.rec.kind != OBJECT_KIND_NOT_TAKEN)
                            treasureBoxRewardGroups[row.key].push_back(std::move(row.rec));
                    });
    return true;
}

bool DataManager::LoadLairExpand() {
    using R = LairExpandMasterRecord;
    CsvSpareNodes<R> spare(lairExpands);
    ReadCsvTable<R>(
        "master_lair_expand.csv", QuoteRule::NextQuote,
        {KeyAlone<R>("step"),
         AfterKey<R>({IntColumn("plus_num", &R::plus_num), IntColumn("currency_type", &R::currency_type),
                      IntColumn("currency_amount", &R::currency_amount)})},
        {},
        [this](CsvRow<R>& row, int32_t) {
            // Steps count from 1. The key starts at 0, so this one test drops both a row without a
            // step and a row with step 0 or less, and no special start value is needed.
            if (row.key < 1) return;
            row.rec.step = row.key;
            StoreLastWins(lairExpands, row);
        },
        &spare);
    return true;
}
