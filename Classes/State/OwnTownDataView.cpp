/*
 * Answers queries about the own town through the DataTownView interface. Current wraps the town of
 * the moment, and the other methods read from that town, except GameConstant, which reads the game
 * state's constants. Item and ball look-ups tell a missing entry (nullopt) from one held with
 * count 0, while dragons are handed out as copies.
 */
#include "State/OwnTownDataView.h"

#include <memory>

#include "Data/OBJECT_KIND.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace {

template <class Map>
std::optional<int32_t> CountIn(const Map& map, int32_t id) {
    const auto found = map.find(id);
    // A null pointer stored under the id counts as missing, so the dereference below is reached
    // only with an entry.
    if (found == map.end() || !found->second) return std::nullopt;
    return found->second->count;
}

// The result is in ascending dragon number, the map's order; null entries are left out, so it can
// be shorter than the map.
std::vector<DataDragon> ViewDragons(const std::map<int32_t, std::unique_ptr<DragonData>>& dragons) {
    std::vector<DataDragon> views;
    for (const auto& [number, dragon] : dragons) {
        if (!dragon) continue;
        DataDragon view;
        view.number = number;
        view.level = dragon->level;
        view.race = dragon->race;
        view.hatchling = dragon->IsHatchling();
        // Copies only as many parts as the shorter array holds, so neither is overrun; any further
        // parts in the view keep their defaults.
        std::copy_n(dragon->costume.begin(), std::min(dragon->costume.size(), view.costume.size()),
                    view.costume.begin());
        view.partsGrade = dragon->partsGrade;
        view.priceParts = dragon->partsPrice;
        view.winsByEnemy = dragon->missionWins;
        views.push_back(std::move(view));
    }
    return views;
}

}  // namespace

DataTownView* OwnTownDataView::Current() {
    // Rebuilt at every call: the own town may have been replaced since the last query.
    static std::unique_ptr<OwnTownDataView> view;
    TownObject* town = GameStateManager::Get().GetMyTown();
    // Replacing the view destroys the previous one, so a pointer from an earlier call dangles
    // after the next call. Callers should use it at once and expect null when there is no own
    // town.
    view = town ? std::make_unique<OwnTownDataView>(*town) : nullptr;
    return view.get();
}

int32_t OwnTownDataView::Level() const { return town_.level; }

// Not const, unlike the other queries on a view, because asking for energy can change the town.
int64_t OwnTownDataView::HeldCurrency(int32_t currencyCode) {
    // The store's energy checks catch the town's energy up in place, as the HUD's read does.
    if (currencyCode == CURRENCY_ENERGY) return town_.GetCurrentEnergy();
    return town_.HeldCurrency(currencyCode);
}

std::optional<int32_t> OwnTownDataView::ItemCount(int32_t itemId) const {
    return CountIn(town_.items, itemId);
}
std::optional<int32_t> OwnTownDataView::DragonBallCount(int32_t ballId) const {
    return CountIn(town_.dragonBalls, ballId);
}
std::optional<int32_t> OwnTownDataView::CollectionItemCount(int32_t itemId) const {
    return CountIn(town_.collectionItems, itemId);
}

std::optional<int32_t> OwnTownDataView::HeldBallIdAt(int32_t position) const {
    // Positions count from 0: with three ids in the list, 0 to 2 give an id, while 3 or -1 gives
    // nullopt.
    if (position < 0 || static_cast<size_t>(position) >= town_.dragonBallIdList.size()) return std::nullopt;
    return town_.dragonBallIdList[static_cast<size_t>(position)];
}

std::vector<DataDragon> OwnTownDataView::PlacedDragons() const { return ViewDragons(town_.dragons); }
std::vector<DataDragon> OwnTownDataView::InventoryDragons() const {
    return ViewDragons(town_.inventoryDragons);
}

int32_t OwnTownDataView::GameConstant(std::string_view key) const {
    const GameConstants& c = GameStateManager::Get().constants;
    // Keys have to match exactly, including case; a constant needs a line of its own here before
    // it can be asked for by name.
    if (key == "MAX_ITEM_CNT_FIELD_OBJECT") return c.MAX_ITEM_CNT_FIELD_OBJECT;
    if (key == "MAX_ITEM_CNT_DRAGON_BALL") return c.MAX_ITEM_CNT_DRAGON_BALL;
    if (key == "MAX_ITEM_CNT_COLLECTION") return c.MAX_ITEM_CNT_COLLECTION;
    if (key == "MAX_ITEM_CNT_USABLE_ITEM_TREASURE") return c.MAX_ITEM_CNT_USABLE_ITEM_TREASURE;
    if (key == "MAX_ITEM_CNT_USABLE_ITEM_NORMAL") return c.MAX_ITEM_CNT_USABLE_ITEM_NORMAL;
    if (key == "MAX_DRAGON_SLOT_TYPE_GOLD_CNT") return c.MAX_DRAGON_SLOT_TYPE_GOLD_CNT;
    if (key == "MAX_LAIR_CNT_IN_TOWN") return c.MAX_LAIR_CNT_IN_TOWN;
    // An unknown key gives 0, which the caller cannot tell from a constant whose value is 0.
    return 0;
}
