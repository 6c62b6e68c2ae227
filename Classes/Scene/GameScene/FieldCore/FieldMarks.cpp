/*
 * Keeps three on/off marks in step between memory, the user settings and the HUD indicators. A
 * change updates all three, while reading back takes a stored "y" into memory and redraws the
 * indicator without writing settings.
 */
#include "Scene/GameScene/FieldCore/FieldMarks.h"

#include <array>
#include <string_view>

#include "App/UserSettingsStore.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "UI/ShowIfPresent.h"

namespace {

struct MarkLook {
    std::string_view settingKey;
    std::string_view button;     // the menu button carrying the indicator
    std::string_view indicator;  // found anywhere below the button
};

// Indexed by Mark, so the rows must stay in the enum's order.
constexpr std::array<MarkLook, 3> kMarkLooks{{
    {"NewItemIcon", "InventoryPanel_MainField", "NewItemIndicator"},
    {"NewGiftIcon", "GiftboxPanel_MainField", "NewGiftIndicator"},
    {"NewDragonBallIcon", "DragonListPanel_MainField", "NewDragonIndicator"},
}};

}  // namespace

void FieldMarks::Set(Mark mark, bool on) {
    // An unchanged mark leaves the indicator untouched too, so a rebuilt HUD needs ReadStored.
    if (set_[mark] == on) return;
    ShowIndicator(mark, on);
    set_[mark] = on;
    if (on) {
        SetUserSetting(kMarkLooks[mark].settingKey, "y");
    } else {
        RemoveUserSetting(kMarkLooks[mark].settingKey);
    }
}

void FieldMarks::ReadStored(Mark mark) {
    if (GetUserSetting(kMarkLooks[mark].settingKey) == "y") set_[mark] = true;
    ShowIndicator(mark, set_[mark]);
}

// Nothing shows when the HUD lacks the button or its indicator.
void FieldMarks::ShowIndicator(Mark mark, bool show) const {
    const MarkLook& look = kMarkLooks[mark];
    // Below answers null for a null root, so a missing button passes through both lookups.
    ShowIfPresent(field_hud::Below(field_hud::Below(&hud_, look.button), look.indicator), show);
}
