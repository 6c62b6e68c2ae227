/*
 * Measures the widgets of a shop catalog unit and checks that the buff row's captions and icons do
 * not collide. Widget positions are relative to their parents, so boxes can be compared only once
 * they are in the unit's own coordinates: BoxIn suits direct children, IconBox adds one holder,
 * and BoxInUnit climbs all parents in between. The Expect functions build on these and report
 * failures under the unit's or widget's name.
 */
#include "Shop/BuffRowBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanel.h"

namespace {
const char* const kCaptions[] = {"unit_name", "BuffHarvestDescUnit_ShopCatalog", "BuffDescUnit_ShopCatalog",
                                 "BuffUpDescUnit_ShopCatalog", "unit_price"};

// A missing widget and a hidden one both give null, so callers can skip either with one test.
const UIElement* Shown(const UIElement* unit, const char* name) {
    const UIElement* widget = SceneManager::FindChildByName(unit, name, true);
    return widget != nullptr && widget->IsRender() ? widget : nullptr;
}
}  // namespace

// The position is taken as it stands, relative to the widget's parent. The named widget must
// exist, as its position is read without a null check.
UIRect BoxIn(const UIElement* unit, const char* name) {
    const UIElement* widget = SceneManager::FindChildByName(unit, name, true);
    return {widget->GetPosition().x, widget->GetPosition().y, widget->GetSize().width,
            widget->GetSize().height};
}

// The comparisons are strict, so boxes that merely touch are apart: x 0 with width 10 and x 10 do
// not overlap.
bool Overlap(const UIRect& a, const UIRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

UIRect BoxInUnit(const UIElement* unit, const char* name) {
    const UIElement* widget = SceneManager::FindChildByName(unit, name, true);
    UIRect box{widget->GetPosition().x, widget->GetPosition().y, widget->GetSize().width,
               widget->GetSize().height};
    // Adds each parent's offset up to but not including the unit: a text at x 4 in a panel at x 30
    // gives 34.
    for (const UIElement* up = widget->GetParent(); up != nullptr && up != unit; up = up->GetParent()) {
        box.x += up->GetPosition().x;
        box.y += up->GetPosition().y;
    }
    return box;
}

// Slots count from 1. One holder offset is enough only while the part image lies directly in the
// holder and the holder directly in the unit.
UIRect IconBox(const UIElement* unit, int32_t n) {
    const std::string slot = "Buff" + std::to_string(n) + "Unit_ShopCatalog";
    const UIElement* holder = SceneManager::FindChildByName(unit, slot.c_str(), true);
    UIRect box = BoxIn(holder, "part_image");
    box.x += holder->GetPosition().x;
    box.y += holder->GetPosition().y;
    return box;
}

void ExpectBuffRowApart(const UIElement* unit, int32_t icons) {
    std::vector<UIRect> boxes;
    for (const char* name : kCaptions)
        if (Shown(unit, name) != nullptr) boxes.push_back(BoxIn(unit, name));
    for (int32_t n = 1; n <= icons; ++n) boxes.push_back(IconBox(unit, n));
    // Starting b after a tests each pair once and never a box against itself. Indexes in the
    // message count the shown captions first, then the icons.
    for (size_t a = 0; a < boxes.size(); ++a) {
        for (size_t b = a + 1; b < boxes.size(); ++b)
            EXPECT_FALSE(Overlap(boxes[a], boxes[b])) << unit->GetName() << " boxes " << a << " and " << b;
    }
    for (const char* name : kCaptions) {
        if (Shown(unit, name) == nullptr) continue;
        const UIRect box = BoxIn(unit, name);
        EXPECT_GE(box.x, 0) << name;
        EXPECT_LE(box.x + box.width, unit->GetSize().width) << name;
    }
}

void ExpectCaptionPairCentredUnderIcons(const UIElement* unit) {
    const UIRect first = IconBox(unit, 1);
    const UIRect second = IconBox(unit, 2);
    const int32_t left = std::min(first.x, second.x);
    const int32_t right = std::max(first.x + first.width, second.x + second.width);
    const UIRect desc = BoxIn(unit, "BuffDescUnit_ShopCatalog");
    const UIRect up = BoxIn(unit, "BuffUpDescUnit_ShopCatalog");
    // Takes the pair as one span, from the left edge of the first caption to the right edge of the
    // second. Icons spanning 10 to 100 have their middle at 55; captions from 12 to 96 have 54,
    // within the 4 allowed.
    const int32_t captionMiddle = (desc.x + up.x + up.width) / 2;
    EXPECT_NEAR(captionMiddle, (left + right) / 2, 4) << unit->GetName();
}

void ExpectHarvestCaptionUnderItsIcon(const UIElement* unit, int32_t icons) {
    const UIElement* plate = Shown(unit, "BuffHarvestDescUnit_ShopCatalog");
    const UIElement* icon = SceneManager::FindChildByName(unit, "harvest_bonus_icon", true);
    const UIElement* caption = SceneManager::FindChildByName(unit, "harvest_bonus_text", true);
    ASSERT_NE(plate, nullptr) << unit->GetName() << ": a ruby dragon tells its harvest bonus";
    ASSERT_TRUE(icon != nullptr && icon->IsRender()) << "the harvest caption stands under its icon";
    ASSERT_TRUE(caption != nullptr && caption->IsRender());
    const UIRect iconBox = BoxInUnit(unit, "harvest_bonus_icon");
    const UIRect text = BoxInUnit(unit, "harvest_bonus_text");
    // Both centres are compared doubled, which avoids rounding halves: the tolerance of 2 means
    // one pixel. A text at x 10, width 21, gives 41 against 42 for an icon at x 11, width 20.
    EXPECT_NEAR(2 * text.x + text.width, 2 * iconBox.x + iconBox.width, 2) << "centred under the icon";
    EXPECT_GE(text.y, iconBox.y + iconBox.height) << "below the icon";
    for (int32_t n = 1; n <= icons; ++n) {
        const UIRect part = IconBox(unit, n);
        EXPECT_FALSE(Overlap(iconBox, part)) << "harvest icon over marked part " << n;
        // The harvest bonus is one of the row's icons: as large as the marked parts beside it.
        EXPECT_EQ(iconBox.width, part.width) << n;
        EXPECT_EQ(iconBox.height, part.height) << n;
        EXPECT_EQ(iconBox.y, part.y) << n;
        // The word sits on the caption line, clear of the marked parts above it.
        EXPECT_GE(text.y, part.y + part.height) << n;
    }
    for (const char* name : {"BuffDescUnit_ShopCatalog", "BuffUpDescUnit_ShopCatalog"}) {
        if (Shown(unit, name) != nullptr) {
            EXPECT_FALSE(Overlap(text, BoxIn(unit, name))) << name;
        }
    }
}
