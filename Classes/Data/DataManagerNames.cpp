// Display names of currencies and reward objects, and the sprite descriptions the tables name.
#include "Data/DataManager.h"
#include "Graphics/SpriteResourceManager.h"

namespace {

// Turns ids into display names by looking them up in the loaded tables, and has the sprites named
// by those tables loaded. An id that is not found gives an empty name. Sprite loading and touch
// areas go through a hook in services_ when one is set, and otherwise to the shared
// SpriteResourceManager. The tables must be loaded before either is used.
template <class Table>
std::string NameIn(const Table& table, int32_t id) {
    const auto row = table.find(id);
    return row == table.end() ? std::string() : row->second.name;
}

}  // namespace

std::string DataManager::GetCurrencyName(int32_t currencyType) const {
    // The texts are not in the order of the currency types: type 0 uses text 2, type 1 text 0,
    // type 2 text 1 and type 3 text 3.
    static const int32_t kTextIndexes[] = {2, 0, 1, 3};
    if (currencyType < 0 || currencyType > 3) return {};
    return Text(kTextIndexes[currencyType]);
}

// The kind decides what id means: a table key, or for kind 5 a currency type. Kinds 11 and 13 have
// one fixed text and ignore it.
std::string DataManager::GetObjectName(int32_t objectKind, int32_t id) const {
    switch (objectKind) {
        case 1:
            return NameIn(fieldObjects, id);
        case 3:
            return NameIn(dragonBalls, id);
        case 4:
            return NameIn(collectionItems, id);
        case 5:
            return GetCurrencyName(id);
        case 6:
            return NameIn(usableItems, id);
        case 11:
            return Text(9);
        case 13:
            return Text(10);
        default:
            return {};
    }
}

void DataManager::LoadSprite(const std::string& sprite) const {
    const std::string fileName = sprite + "_Export.xml";
    if (services_.loadSpriteXml) {
        services_.loadSpriteXml(fileName, sprite);
    } else {
        SpriteResourceManager::Get().LoadSpriteXml(fileName, sprite);
    }
}

void DataManager::ApplyTouchArea(const std::string& sprite) const {
    const auto area = spriteTouchAreas.find(sprite);
    // A sprite without a row keeps whatever touch area it has.
    if (area == spriteTouchAreas.end()) return;
    const SpriteTouchAreaMasterRecord& r = area->second;
    if (services_.setTouchArea) {
        services_.setTouchArea(sprite, r.minus_x, r.minus_y, r.plus_x, r.plus_y);
    } else {
        SpriteResourceManager::Get().SetTouchArea(sprite, r.minus_x, r.minus_y, r.plus_x, r.plus_y);
    }
}

bool DataManager::LoadSpriteDescriptions() {
    for (const auto& [id, object] : fieldObjects) {
        if (object.sprite.empty()) continue;
        LoadSprite(object.sprite);
        // Set after the sprite has been loaded; keep this order.
        ApplyTouchArea(object.sprite);
    }
    for (const auto& [id, enemy] : battleEnemies) {
        // Enemies whose sprite is "dragon" are left out, so no dragon_Export.xml is requested for
        // them.
        if (enemy.sprite.empty() || enemy.sprite == "dragon") continue;
        LoadSprite(enemy.sprite);
        ApplyTouchArea(enemy.sprite);
    }
    for (const auto& [id, npc] : npcTemplates) {
        if (!npc.sprite.empty()) LoadSprite(npc.sprite);
    }
    return true;
}
