#pragma once
// Small helpers the dragon screens share: widgets that may be missing, and a dragon shown in a
// sprite box of a layout.
#include <cstdint>
#include <string_view>

#include "State/DragonData.h"

class TownObject;
class UIElement;
class UIPanel;

namespace dragon_screens {

// The named widget anywhere under the parent; null when either is missing.
UIElement* ChildNamed(const UIElement* parent, std::string_view name);
// The sprite box shows the dragon's look (race and stage, or the hatchling form when asked) in the
// costume parts, playing the motion. False when the widget is no sprite box.
bool ShowDragonSprite(UIElement* widget, const DragonData& dragon, const CostumeParts& parts, bool hatchling,
                      std::string_view motion);
// The same for a look given by race and stage (a mating record's parent, an egg).
bool ShowDragonLook(UIElement* widget, int32_t race, bool hatchling, const CostumeParts& parts,
                    std::string_view motion);
// The player's own town, or null before login.
TownObject* MyTown();
// The image widget shows the picture of the dragon ball's master row; skipped when either is missing.
void ShowBallImage(UIElement* image, int32_t ballId);
// Moves the widget by (dx, dy) from where it stands.
void MoveBy(UIElement* widget, int32_t dx, int32_t dy);

}  // namespace dragon_screens
