/*
 * Connects the shop to the rest of the game at start-up. The callbacks the field uses are
 * installed whatever parts are asked for, while account hooks and screens each depend on their own
 * flag. Every callback fetches its screen when it is called, so none holds a pointer to one.
 */
#include "Scene/GameScene/Shop/ShopRegistration.h"

#include <string>
#include <vector>

#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/Shop/RewardScenes.h"
#include "Scene/GameScene/Shop/SceneEventRewardNoIcon.h"

namespace {

// The town field picks the shop's page, fills the text-only reward screen of an event and has the
// shop's purse redrawn with the field's.
void RegisterShopHandoffs() {
    FeatureScreenHandoffs::Shop& shop = FeatureScreenHandoffs::Get().shop;
    shop.setPage = SceneShopCatalog::SetPage;
    shop.setEventRewards = [](const std::string& title, const std::vector<std::string>& rewardNames,
                              int32_t lastKind, int32_t lastId) {
        SceneEventRewardNoIcon& screen = SceneEventRewardNoIcon::Get();
        screen.title = title;
        screen.rewardNames = rewardNames;
        // An empty list still replaces title and names, but the last kind and id keep their
        // earlier values.
        if (rewardNames.empty()) return;
        screen.lastKind = lastKind;
        screen.lastId = lastId;
    };
    shop.redrawPurse = [] {
        SceneShopCatalog& catalog = SceneShopCatalog::Get();
        // The purse is redrawn only while the catalog is loaded.
        if (catalog.IsLoaded()) catalog.RefreshTopPanel();
    };
}

}  // namespace

void RegisterShopFeature(FeatureParts parts, const ShopFeatureViews& field) {
    if (parts.accountHooks) RegisterShopAccountHooks(field);
    RegisterShopHandoffs();
    if (!parts.screens) return;
    SceneShopCatalog::Register(field);
    RegisterRewardScenes();
    RegisterShopReplyHandlers(field);
}
