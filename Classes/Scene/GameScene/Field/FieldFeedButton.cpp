/*
 * Refreshes the dragon bar's feed button from the level's feed rule and the player's own hearts. A
 * missing data store counts as a dragon that cannot be fed.
 */
#include "Scene/GameScene/Field/FieldFeedButton.h"

#include <optional>

#include "Data/DataManager.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "State/DragonGrowth.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/UISpriteBox.h"

void ShowFeedButton(UIElement& button, int32_t dragonLevel, FeedMotion motion) {
    const DataManager* store = GetDataManager();
    const std::optional<DragonFeed> feed =
        store ? DragonFeedAt(store->dragonLevels, dragonLevel) : std::nullopt;
    auto* sprite = dynamic_cast<UISpriteBox*>(field_hud::Below(&button, "button_sprite"));
    UIElement* count = field_hud::Below(&button, "heart_count");
    field_hud::SeatFeedPrice(button, feed.has_value());
    if (!feed) {
        if (sprite != nullptr) sprite->GetSprite().SetMotion("mana3");
        if (count != nullptr) count->SetText("");
        return;
    }
    // KeepPlaying spares a running motion on this path alone; the branch above sets "mana3"
    // whatever the caller passed.
    if (sprite != nullptr && motion == FeedMotion::Rest) sprite->GetSprite().SetMotion("mana");
    if (count != nullptr) count->SetNumber(-int64_t{feed->hearts});
    const TownObject* own = GameStateManager::Get().GetMyTown();
    // A price of 50 reads -50; 50 hearts cover it, 49 or no own town do not.
    field_hud::TintPriceButton(button, own != nullptr && own->hearts >= feed->hearts);
}
