#pragma once
// What the museum list and the entry detail show alike of one museum entry: the reward texts and
// the still target dragon.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

struct MuseumMasterRecord;
struct MuseumRewardSlot;
class Drawable;
class UIElement;
class UISpriteBox;

namespace museum_look {
// The prefix of the reward's kind ("g " gold, "c " rubies, "e " energy, "m " heart, "t " town XP,
// else none) followed by its amount in decimal.
std::string RewardText(const MuseumRewardSlot& slot);
// The sprite set of a dragon of that stage and race (any race but 0 is eastern).
std::string SpriteSetFor(bool hatchling, int32_t race);
// Draws the entry's dragon in the box, standing still on its first frame, moved from the box's
// template position by its stage and race and scaled 1.5 for a hatchling.
void ShowTargetDragon(UISpriteBox& box, const MuseumMasterRecord& entry);

// Widget lookups of the museum's screens: a null panel is skipped.
UIElement* FindIn(const UIElement* panel, std::string_view name);
// The widget found by each name in turn below the one before; null when a step is missing.
UIElement* FindPath(const UIElement* root, std::initializer_list<std::string_view> path);
// The own town's level; 0 before login.
int32_t OwnLevel();
// A popup's "popup" effect has ended: its "ani_popup" below the panel is hidden. Any other
// animation changes nothing.
void HidePopupEffect(const UIElement* panel, const Drawable* ended);
}  // namespace museum_look
