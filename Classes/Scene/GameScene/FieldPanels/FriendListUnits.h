#pragma once
// The parts a friend unit and a visitor unit of the town field's friend list fill the same way:
// the header texts, the master dragon, the help mark, the platform-friend mark and the optional
// marks. Units are "Unit_FriendList2"/"VoroUnit_FriendList" widgets of the "FriendList" group.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "UI/UIPanel.h"

class TownObject;
class UIScrollablePanel;

// The template group and the names the lists' units share.
inline constexpr const char* kFriendListGroup = "FriendList";
inline constexpr const char* kFriendUnitPrefix = "Slot_FriendList_";
inline constexpr const char* kFriendUnitTag = "Unit_FriendList";
inline constexpr const char* kPlatformFriendPicture = "2_friend\\picture_04.png";
// The stock pictures a unit shows until the player's own picture arrives (and the NPC town's).
inline constexpr const char* kStockProfilePicture = "2_friend\\picture.png";
inline constexpr const char* kStockNpcPortrait = "2_friend\\voro_sample.png";

// Puts a picture of the field's picture sets on an image widget of a unit; the widget keeps its
// size. Nothing when the widget is not an image.
void ShowUnitPicture(UIElement* widget, const std::string& image);
// "town_level" (the level prefix of the text key, then the level) and "town_name"; the
// "kakaofriend" picture, the remove marks hidden.
void FillUnitHeader(const UIElement& unit, const TownObject& town, std::string_view levelKey);
// The town's master dragon standing in "dragon_sprite", placed and scaled by stage and race.
void StandUnitDragon(const UIElement& unit, const TownObject& town);
// Shows "arbeit_image" or "arbeit_disable_image" when helpAllowed, the player has helps left
// and the town can still take one; hides both otherwise.
void ShowUnitHelpMark(const UIElement& unit, const TownObject& town, bool helpAllowed);
// True when a member of the player's platform friend list has the town's member number.
bool IsPlatformFriend(const TownObject& town);
// Places the unit as the index-th of its list (one unit width apart), names, tags and loads it.
void PlaceListUnit(UIElement& unit, int32_t index, int32_t account);
// Empties the panel of an earlier build and resets its content bounds.
void ClearListPanel(UIScrollablePanel& panel);
// A new list panel of the "FriendList" group added to the sub-panel; null when either is missing.
UIScrollablePanel* CreateListPanel(UIPanel* subPanel, std::string_view name);
// Loads the filled panel, scrolls it to the remembered offset and gives it its render flag.
void FinishListPanel(UIScrollablePanel& panel, bool shown, int32_t scrollX);
