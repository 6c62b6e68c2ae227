#include "ShopDesk.h"

#include <ctime>
#include <iomanip>
#include <sstream>
#include <stdexcept>

#include "DragonName.h"
#include "QuestCounter.h"
#include "RewardGrant.h"
#include "ServerClock.h"
#include "ServerCsv.h"
#include "ServerJson.h"
#include "TownEditStore.h"
#include "TownLevelBook.h"

namespace server {
namespace {
constexpr int kRefusedRow = -1;   // no such row, not on sale, or sold out
constexpr int kPlaceShort = -4;   // buynplace and buynplace_dragon: price not held
constexpr int kPlaceNoRoom = -2;  // buynplace and buynplace_dragon: the spot is taken, locked or off the grid
constexpr int kDragonSlotsFull = -9;  // buynplace_dragon: the town's dragons fill its slots (MAX_DRAGON)
constexpr int kResaleRefused = -1;    // inven/sell: unknown object, bad count or a wrong amount
constexpr int64_t kDaySeconds = 86400;
constexpr int kDragonKind = 0;
constexpr int kShopDragonBall = 7001;  // shop rows name no ball: the sample's first
constexpr int kShopDragonCostumes = 10;

bool HasTag(const std::string& tags, const char* tag) { return tags.find(tag) != std::string::npos; }

// "%Y-%m-%d %H:%M:%S" in local time; -1 for an empty or damaged text.
int64_t ParseLocal(const std::string& text) {
    std::tm parts{};
    std::istringstream in(text);
    in >> std::get_time(&parts, "%Y-%m-%d %H:%M:%S");
    if (text.empty() || in.fail()) return -1;
    parts.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&parts));
}

// A shop dragon's stats, "level|race|hatchling|c1,...,c10" (the costumes may be left out).
struct DragonStats {
    int level = 0;
    int race = 0;
    bool hatchling = false;
    std::vector<int> costumes;
};

std::optional<DragonStats> ReadDragonStats(const std::string& text) {
    // The costumes follow the third bar.
    size_t bar = std::string::npos;
    for (int seen = 0; seen < 3; ++seen) {
        bar = text.find('|', bar == std::string::npos ? 0 : bar + 1);
        if (bar == std::string::npos) break;
    }
    const std::optional<std::vector<int>> head = WholeNumberList(text.substr(0, bar), '|');
    const std::optional<std::vector<int>> costumes =
        WholeNumberList(bar == std::string::npos ? std::string() : text.substr(bar + 1), ',');
    if (!head || head->size() != 3 || !costumes) return std::nullopt;
    return DragonStats{(*head)[0], (*head)[1], (*head)[2] > 0, *costumes};
}

// A currency row's stats, "currency|amount".
std::optional<std::vector<int>> ReadPack(const std::string& text) {
    std::optional<std::vector<int>> pack = WholeNumberList(text, '|');
    if (!pack || pack->size() != 2) return std::nullopt;
    return pack;
}

// The last tag of a row's string_id ("/cash_item//dragon_select//change_dragon_name/" ->
// "change_dragon_name"): what a row without an item of its own does.
std::string LastTag(const std::string& tags) {
    const size_t end = tags.find_last_not_of('/');
    if (end == std::string::npos) return {};
    const size_t start = tags.rfind('/', end);
    return tags.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

}  // namespace

ShopDesk::ShopDesk(const std::string& root, AccountLedger& ledger, TownStore& town, ItemEffects::Boxes boxes)
    : ledger_(ledger), town_(town), book_(root), effects_(book_, ledger, town, boxes), occupancy_(root) {
    LoadRows(root + "/master_shop.csv");
    servedVersion_ = AppVersion::NewestFolder(root + "/static/patches");
    LoadResalePrices(root + "/master_field_object.csv");
    const CsvTable constants = CsvTable::Read(root + "/master_constants_client.csv");
    for (size_t i = 0; i < constants.Rows(); ++i) {
        if (constants.Text(i, "key") == "MAX_DRAGON_SLOT_TYPE_GOLD_CNT")
            goldSlotLimit_ = static_cast<int>(constants.Int(i, "value"));
    }
}

void ShopDesk::LoadResalePrices(const std::string& path) {
    const CsvTable table = CsvTable::Read(path);
    for (size_t i = 0; i < table.Rows(); ++i) {
        resalePrices_[static_cast<int>(table.Int(i, "master_fobject_id"))] =
            static_cast<int>(table.Int(i, "sell_currency_amount"));
    }
}

void ShopDesk::LoadRows(const std::string& path) {
    const CsvTable table = CsvTable::Read(path);
    for (size_t i = 0; i < table.Rows(); ++i) {
        Row row;
        row.objectKind = static_cast<int>(table.Int(i, "object_kind"));
        row.objectId = static_cast<int>(table.Int(i, "object_id"));
        row.tags = table.Text(i, "string_id");
        row.currencyType = static_cast<int>(table.Int(i, "currency_type"));
        row.amount = static_cast<int>(table.Int(i, "currency_amount"));
        row.priceModifier = static_cast<int>(table.Int(i, "price_modifier"));
        row.start = ParseLocal(table.Text(i, "start_date"));
        row.end = ParseLocal(table.Text(i, "end_date"));
        row.limit = static_cast<int>(table.Int(i, "limit_buy_count"));
        row.periodDays = static_cast<int>(table.Int(i, "limit_period_day"));
        row.stats = table.Text(i, "stats");
        row.visible = table.Int(i, "visible") != 0;
        row.version = AppVersion::Parse(table.Text(i, "version"));
        row.requiredLevel = static_cast<int>(table.Int(i, "required_town_level"));
        // A dragon's or a pack's numbers that do not read whole stop the start, naming the row,
        // where they were read as 0 (a dragon of race 0, a pack of nothing for the price).
        const bool numbersRead = row.objectKind == kDragonKind ? ReadDragonStats(row.stats).has_value()
                                 : row.objectKind == RewardGrant::kCurrencyKind
                                     ? ReadPack(row.stats).has_value()
                                     : true;
        if (!numbersRead) {
            throw std::runtime_error("the master table " + path + ": shop row " + table.Text(i, "shop_id") +
                                     "'s stats \"" + row.stats + "\" is no list of whole numbers");
        }
        rows_[static_cast<int>(table.Int(i, "shop_id"))] = row;
    }
}

bool ShopDesk::Handles(const std::string& category, const std::string& action) const {
    if (category == "inven") return action == "sell";
    return category == "shop" && (action == "buynplace" || action == "buynplace_dragon" ||
                                  action == "buynuse" || action == "limit_list");
}

std::string ShopDesk::Reply(int account, const std::string& category, const std::string& action,
                            const std::string& body, const std::string& /*fixture*/) {
    return category == "inven" ? ResaleReply(account, body) : BuyReply(account, action, body);
}

void ShopDesk::NoteLoginRequest(int account, const cJSON* request) {
    const std::optional<AppVersion> named = AppVersion::Parse(JsonText(request, "a"));
    appVersions_[account] = named ? named : servedVersion_;
}

bool ShopDesk::Sells(int account, const Row& row) const {
    const auto known = appVersions_.find(account);
    const std::optional<AppVersion>& client = known != appVersions_.end() ? known->second : servedVersion_;
    if (!row.visible || !row.version || !client || !client->AtLeast(*row.version)) return false;
    const std::vector<int> status = town_.Status(account);
    return !status.empty() && status[TownLevelBook::kLevelSlot] >= row.requiredLevel;
}

int ShopDesk::Refusal(const std::string& action, const Row* row, int account, int shopId, int64_t now) const {
    if (row == nullptr || !Sells(account, *row)) return kRefusedRow;
    if ((row->start >= 0 && now < row->start) || (row->end >= 0 && now > row->end)) return kRefusedRow;
    // Each request places or uses only what its kind can.
    const bool fits = action == "buynplace"          ? row->objectKind == RewardGrant::kFieldObjectKind
                      : action == "buynplace_dragon" ? row->objectKind == kDragonKind
                                                     : row->objectKind == RewardGrant::kUsableItemKind ||
                                                           row->objectKind == RewardGrant::kCurrencyKind;
    // Rows of the cash shop are sold for money through billing, never through the game's shop.
    if (!fits || HasTag(row->tags, "/cash_shop/")) return kRefusedRow;
    if (row->limit > 0) {
        int count = 0;
        for (const int64_t time : town_.PurchaseTimes(account, shopId)) {
            if (row->periodDays == 0 || (now - time) / kDaySeconds <= row->periodDays - 1) ++count;
        }
        if (count >= row->limit) return kRefusedRow;
    }
    const int64_t price = Price(account, *row);
    if (price < 0) return kRefusedRow;
    if (!ledger_.Holds(account, row->currencyType, price))
        return action == "buynuse" ? kPriceNotHeld : kPlaceShort;
    // The client asks before it sends; a town that changed meanwhile is refused like a sold-out row.
    if (action == "buynuse" && !PassesCaps(account, *row, price)) return kRefusedRow;
    return 0;
}

// What the client shows: the row's amount, growing with the square of the objects of the class
// the town holds (standing, or stored in the inventory); gold dragon slots from their own table.
int64_t ShopDesk::Price(int account, const Row& row) const {
    if (HasTag(row.tags, "/gold_dragon_slot/")) {
        const int64_t held = town_.Value(account, "DRAGON_SLOT_TYPE_GOLD_CNT");
        return held >= goldSlotLimit_ ? -1 : book_.GoldSlotPrice(static_cast<int>(held));
    }
    if (row.priceModifier == 0 || row.objectKind != RewardGrant::kFieldObjectKind || row.objectId == 0)
        return row.amount;
    const int64_t owned = town_.CountFieldObjects(account, row.objectId) +
                          town_.InventoryCount(account, RewardGrant::kFieldObjectKind, row.objectId);
    return row.amount + owned * owned * row.priceModifier;
}

bool ShopDesk::Fits(int account, const std::string& action, const Row& row, const cJSON* request) const {
    const int64_t x = JsonInt64(request, "x", -1), y = JsonInt64(request, "y", -1),
                  dir = JsonInt64(request, "d", -1);
    if (action == "buynplace_dragon") return occupancy_.DragonFits(town_.Store(), account, x, y, dir);
    return action != "buynplace" || occupancy_.Fits(town_.Store(), account, row.objectId, x, y, dir);
}

bool ShopDesk::PassesCaps(int account, const Row& row, int64_t price) const {
    std::map<int, int64_t> yield;
    if (row.objectKind == RewardGrant::kCurrencyKind) {
        const std::vector<int> pack = ReadPack(row.stats).value_or(std::vector<int>{});
        if (pack.size() >= 2) yield[pack[0]] += pack[1];
    } else {
        yield = effects_.CurrencyYield(row.objectId);
    }
    if (!ledger_.YieldFits(account, yield, row.currencyType, price)) return false;
    const HoldingCaps& caps = ledger_.Caps();
    if (row.objectKind != RewardGrant::kUsableItemKind) return true;
    // A package's objects and items, as the client's shop judges them before it sends.
    RewardGrant bag(town_.Store(), town_, ledger_);
    for (const ShopPriceBook::PackageEntry& entry : book_.Package(row.objectId)) {
        const int64_t cap = caps.Bag(entry.kind, entry.id);
        if (cap >= 0 && bag.Held(account, entry.kind, entry.id) + entry.count > cap) return false;
    }
    return true;
}

bool ShopDesk::DeliverDragon(int account, const Row& row, const cJSON* request, cJSON* data) {
    // The level fitted to the stage as the client reads it (the stats were read whole at start).
    const std::optional<DragonStats> stats = ReadDragonStats(row.stats);
    if (!stats) return false;
    int level = stats->level;
    const int race = stats->race;
    const bool hatchling = stats->hatchling;
    if (hatchling && level >= 3) level = 1;
    if (!hatchling && level <= 2) level = 3;
    const int64_t now = NowSeconds();
    Json extra(cJSON_CreateObject());
    const std::vector<int>& costumes = stats->costumes;
    for (size_t i = 0; i < costumes.size() && i < kShopDragonCostumes; ++i) {
        if (costumes[i] == 0) continue;
        char key[16];
        std::snprintf(key, sizeof key, "COSTUME%02zu", i + 1);
        cJSON_AddNumberToObject(extra.get(), key, costumes[i]);
    }
    cJSON_AddNumberToObject(extra.get(), "BIRTHDAY", static_cast<double>(now));
    cJSON_AddNumberToObject(extra.get(), "COOLTIME_MATING", 0);
    const std::string name = JsonText(request, "n");
    if (!DragonName::Fits(name)) return false;
    const int64_t dragonNo =
        town_.AddDragon(account, name, race, kShopDragonBall, level, PrintJson(extra.get()));
    if (dragonNo < 0) return false;
    // The dragon stands on a spot of its own, the 1 x 2 cells the field previewed and the
    // occupancy checked, as a hatched or a stored dragon does.
    const int64_t spotNo =
        town_.AddFieldObject(account, TownStore::kDragonSpotObject, dragonNo, JsonInt(request, "x"),
                             JsonInt(request, "y"), JsonInt(request, "d"));
    if (spotNo < 0) return false;
    cJSON_AddItemToObject(data, "DRAGON_INFO", town_.DragonRecord(account, dragonNo));
    cJSON_AddItemToObject(data, "FOBJECT_INFO", town_.FieldObjectRecord(account, spotNo));
    return true;
}

bool ShopDesk::DeliverItem(int account, const Row& row, const cJSON* request, cJSON* data) {
    if (row.objectKind == RewardGrant::kCurrencyKind) {
        // "currency|amount": a pack of gold, rubies, energy or hearts.
        const std::vector<int> pack = ReadPack(row.stats).value_or(std::vector<int>{});
        if (pack.size() >= 2) ledger_.Grant(account, pack[0], pack[1]);
        return true;
    }
    // A row without an item of its own does what its last tag says.
    return effects_.Apply(account, row.objectId, row.objectId != 0 ? std::string() : LastTag(row.tags),
                          request, HasTag(row.tags, "/gold_dragon_slot/"), data);
}

bool ShopDesk::Deliver(int account, const std::string& action, const Row& row, const cJSON* request,
                       cJSON* data) {
    if (action == "buynplace_dragon") return DeliverDragon(account, row, request, data);
    if (action == "buynuse") return DeliverItem(account, row, request, data);
    const int64_t now = NowSeconds();
    const int64_t objectNo =
        town_.AddFieldObject(account, row.objectId, -1, JsonInt(request, "x"), JsonInt(request, "y"),
                             JsonInt(request, "d"), "{\"LAST_HARVEST\":" + std::to_string(now) + "}");
    if (objectNo < 0) return false;
    QuestCounter(town_.Store()).Count(account, "HaveItem", row.objectId);
    cJSON_AddItemToObject(data, "FOBJECT_INFO", town_.FieldObjectRecord(account, objectNo));
    return true;
}

std::string ShopDesk::LimitList(int account) const {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* list = cJSON_AddObjectToObject(cJSON_AddObjectToObject(reply.get(), "D"), "LIST");
    for (const auto& [shopId, row] : rows_) {
        if (row.limit <= 0) continue;
        const std::vector<int64_t> times = town_.PurchaseTimes(account, shopId);
        if (times.empty()) continue;
        std::map<int64_t, int> counts;
        for (const int64_t time : times) ++counts[time];
        cJSON* entry = cJSON_AddObjectToObject(list, std::to_string(shopId).c_str());
        for (const auto& [time, count] : counts)
            cJSON_AddNumberToObject(entry, std::to_string(time).c_str(), count);
    }
    return PrintJson(reply.get());
}

std::string ShopDesk::ResaleReply(int account, const std::string& body) {
    Json request = ParseJson(body);
    const int kind = JsonInt(request.get(), "k");
    const int item = JsonInt(request.get(), "i");
    const int64_t count = JsonInt64(request.get(), "c", -1);
    const int64_t amount = JsonInt64(request.get(), "a", -1);
    const auto price = resalePrices_.find(item);
    // The client's total is only a claim: the desk pays its own price times the count, for objects
    // the inventory holds.
    if (kind != RewardGrant::kFieldObjectKind || price == resalePrices_.end() || count < 1 ||
        amount != price->second * count ||
        !town_.AddInventory(account, RewardGrant::kFieldObjectKind, item, -count))
        return StatusOnlyReply(kResaleRefused);
    ledger_.Grant(account, AccountLedger::kGoldCurrency, amount);
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    ledger_.PutStatus(account, data);
    town_.PutInventory(account, data);
    return PrintJson(reply.get());
}

std::string ShopDesk::BuyReply(int account, const std::string& action, const std::string& body) {
    Json request = ParseJson(body);
    const int shopId = JsonInt(request.get(), "s");
    const int64_t now = NowSeconds();
    if (action == "limit_list") return LimitList(account);
    const auto found = rows_.find(shopId);
    const Row* row = found == rows_.end() ? nullptr : &found->second;
    if (const int refusal = Refusal(action, row, account, shopId, now); refusal != 0)
        return StatusOnlyReply(refusal);
    if (action == "buynplace_dragon" &&
        TownEditStore(town_.Store()).CountDragons(account, false) >= town_.Value(account, "MAX_DRAGON"))
        return StatusOnlyReply(kDragonSlotsFull);
    if (!Fits(account, action, *row, request.get())) return StatusOnlyReply(kPlaceNoRoom);
    const int64_t price = Price(account, *row);
    ledger_.Spend(account, row->currencyType, price);
    town_.AddPurchase(account, shopId, row->currencyType, price, now);
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    // What cannot be delivered is refused; the action's transaction then undoes the charge.
    if (!Deliver(account, action, *row, request.get(), data)) return StatusOnlyReply(kRefusedRow);
    cJSON_AddNumberToObject(data, "SHOP_ID", shopId);
    cJSON_AddNumberToObject(data, "CURRENCY_TYPE", row->currencyType);
    cJSON_AddNumberToObject(data, "CURRENCY_AMOUNT", static_cast<double>(price));
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}
}  // namespace server
