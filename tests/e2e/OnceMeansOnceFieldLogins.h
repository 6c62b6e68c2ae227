#pragma once
// The logins and ways in that the table's field, breeding, laboratory and gift rows need, shared
// with the scenario tests that meet the same screens.
#include <cstdint>
#include <string>

#include "support/ScenarioDriver.h"

// The laboratory's number in the ready-laboratory login.
constexpr int32_t kReadyLabNo = 40;
// The sample login with a ready laboratory on a free spot and no dragon entered in the tournament
// (the sample enters Ember, whose body is the part moved here); empty when the sample changed.
std::string LoginWithReadyLab();
// The sample login on the given day of its calendar, that day giving the rubies given; empty when
// the sample changed.
std::string LoginOnCalendarDay(int32_t day, int32_t rubies);
// The money tree in the friend's town of the visit reply.
constexpr int32_t kFriendMoneyTreeNo = 106;
// The sample friend's town with a money tree nobody has hung money on; empty when the sample changed.
std::string FriendVisitWithAnEmptyMoneyTree();
// The friend list opened from the HUD, the friend's slot tapped, and the friend's town on the field
// ready for touches.
bool VisitFriend(ScenarioDriver& game, int32_t friendAccountNo);
// The field object of the record number, tapped where a player sees it.
bool TapFieldRecord(ScenarioDriver& game, int32_t recordNo);
// The lair building tapped on the field and the hatchery's list in.
bool OpenHatchery(ScenarioDriver& game);
