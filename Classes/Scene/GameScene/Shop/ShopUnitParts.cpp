/*
 * Lays out the marked-part row of a dragon's card and words harvest periods. Slots are moved
 * relative to where they stand, while captions get absolute x positions computed from the same
 * count and step, so the two stay aligned.
 */
#include "Scene/GameScene/Shop/ShopUnitParts.h"

#include <vector>

#include "Scene/GameScene/Shop/ShopCatalogWidgets.h"
#include "Scene/GameScene/Shop/ShopPicture.h"
#include "State/DragonData.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanel.h"
#include "UI/UIPanelImage.h"

namespace shop_units {

namespace {
constexpr int32_t kBuffStep = 23;
constexpr int32_t kBuffIconSize = 47;
constexpr size_t kBuffSlots = 4;

void ShiftBy(UIElement* widget, int32_t dx) {
    if (widget != nullptr) widget->SetPosition(widget->GetPosition().x + dx, widget->GetPosition().y);
}

void PlaceAt(UIElement* widget, int32_t x) {
    if (widget == nullptr) return;
    widget->Show();
    widget->SetPosition(x, widget->GetPosition().y);
}
}  // namespace

void FillDragonBuffRow(UIPanel& unit, const std::set<int32_t>& marked, bool ruby) {
    // Four slots: a dragon with more marked parts shows its first four.
    std::vector<int32_t> positions(marked.begin(), marked.end());
    // The set is ordered, so the four lowest positions are the ones kept.
    if (positions.size() > kBuffSlots) positions.resize(kBuffSlots);
    const auto c = static_cast<int32_t>(positions.size());
    const int32_t extra = ruby ? kBuffStep : 0;
    for (int32_t n = 1; n <= static_cast<int32_t>(kBuffSlots); ++n) {
        UIElement* slot = unit.GetChild("Buff" + std::to_string(n) + "Unit_ShopCatalog");
        if (slot == nullptr) continue;
        if (n > c) {
            slot->Hide();
            continue;
        }
        slot->Show();
        // Two marks give 23 * (2 - 4) = -46, or -23 with a ruby price. The shift adds to the
        // current position, so the slots must still stand where the layout put them; a second call
        // on the same unit would move them again.
        ShiftBy(slot, kBuffStep * (c - 4) + extra);
        auto* icon = dynamic_cast<UIPanelImage*>(SceneManager::FindChildByName(slot, "part_image", true));
        const char* image = MatingBuffIcon(positions[static_cast<size_t>(n - 1)]);
        if (icon != nullptr && *image != '\0') {
            icon->SetTexture(ShopPicture::Find(image));
            icon->SetSize(kBuffIconSize, kBuffIconSize);
        }
    }
    UIElement* desc = unit.GetChild("BuffDescUnit_ShopCatalog");
    UIElement* up = unit.GetChild("BuffUpDescUnit_ShopCatalog");
    UIElement* harvest = unit.GetChild("BuffHarvestDescUnit_ShopCatalog");
    // Hidden first, because a row with marks and no ruby price does not touch this caption again.
    ShowOrHideIfPresent(harvest, false);
    if (c == 0) {
        ShowOrHideIfPresent(desc, false);
        ShowOrHideIfPresent(harvest, ruby);
        ShowOrHideIfPresent(up, ruby);
        return;
    }
    // With two marks and a ruby price the captions land at 73 and 104, and the harvest caption at
    // 36.
    PlaceAt(desc, 96 - kBuffStep * c + extra);
    PlaceAt(up, 127 - kBuffStep * c + extra);
    if (ruby) PlaceAt(harvest, 82 - kBuffStep * c);
}

std::string HarvestTimeText(int32_t seconds) {
    // Remainders are dropped: 5400 seconds reads as 1 hour, 90 as 1 minute, 45 as 45 seconds.
    if (seconds >= 3600) return "每" + std::to_string(seconds / 3600) + "小时";
    if (seconds < 60) return "每" + std::to_string(seconds) + "秒";
    return "每" + std::to_string(seconds / 60) + "分钟";
}

bool HarvestIsCollected(int32_t seconds) { return seconds >= 1; }

}  // namespace shop_units
