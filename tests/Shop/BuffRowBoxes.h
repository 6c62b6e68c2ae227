#pragma once
// The boxes of a dragon unit's marked-parts row (its icons "Buff<n>Unit_ShopCatalog" and their
// captions), as the shop's dragon cards and the treasure box's dragon entries lay it out, and the
// checks that the row reads: no caption over another or over an icon, each on its unit.
#include <cstdint>

#include "UI/UIGeometry.h"

class UIElement;

// The box of a widget within its unit.
UIRect BoxIn(const UIElement* unit, const char* name);
bool Overlap(const UIRect& a, const UIRect& b);
// The box of a widget, found at any depth, in its unit's coordinates.
UIRect BoxInUnit(const UIElement* unit, const char* name);
// The box of the n-th marked-part icon within its unit.
UIRect IconBox(const UIElement* unit, int32_t n);
// No two shown captions (and the unit's name and price, where it has them) share a pixel, none
// covers one of the `icons` shown icons, and each stays inside the unit's width.
void ExpectBuffRowApart(const UIElement* unit, int32_t icons);
// With two marked parts, "交配 提升" stands centred under the two icons.
void ExpectCaptionPairCentredUnderIcons(const UIElement* unit);
// A ruby dragon's harvest caption "收获" is shown with its own icon, centred under it and clear of
// the `icons` marked-part icons and of the other captions.
void ExpectHarvestCaptionUnderItsIcon(const UIElement* unit, int32_t icons);
