#pragma once
// The logins and ways in that the social, gift, tournament and collection scenarios share with the
// double-tap table: each the one copy its scenario test and the table's rows use.
#include <cstdint>
#include <string>
#include <vector>

#include "UI/UIGeometry.h"
#include "support/ScenarioDriver.h"

class RanchOnTileObjectInstance;
class UIElement;

// The sample login reply as the local server's file holds it: the sample member (10001), whose
// wall the server keeps, and the mailbox in sight on open land.
std::string SampleLoginReply();
// A screen point where the field picks the object: the mailbox is a thin post under its balloon,
// so the points around the balloon's anchor are searched, nearest rows first.
bool MailboxPointOn(const RanchOnTileObjectInstance& object, UIPoint& at);
// Taps the own mailbox on the field; true once the wall's first page is shown.
bool OpenOwnMessageWall(ScenarioDriver& game);

// The sample server's answer to a visit, naming another account as the town shown (the sample
// answers every visit with one friend's town); empty when the sample holds no such town.
std::string VisitReplyNaming(int32_t accountNo);

// The sample player with presents switched on (friend presents need them) and one game-service
// friend who plays (米娅, member 220): the field ready for touches.
bool StartWithAPlayingPlatformFriend(ScenarioDriver& game);
// From the field's friend list into the friend screen; true once its search tab shows the
// recommended players.
bool OpenFriendScreen(ScenarioDriver& game);

// The sample login with the arena's tournament waiting for a dragon; empty when the sample login
// holds no entered dragon to take out.
std::string LoginWithOpenTournament();
// The sample login with the entered dragon's tournament over long ago: a tap on the arena asks for
// its finish.
std::string LoginWithFinishedTournament();
// Taps the arena where the field picks it.
bool TapArena(ScenarioDriver& game);
// The arena's point where the field picks it.
bool ArenaPoint(ScenarioDriver& game, UIPoint& at);

// Visits the last friend of the field's friend list (the fixture's 20013); true once the friend's
// field is on top.
bool VisitLastFriend(ScenarioDriver& game);

// The store's failures to sell a ruby gift that the game has reported for the product (any gift
// when empty): one per purchase tried, as the store of this system sells no gifts.
int RubyGiftStoreFailures(const std::string& product = {});

// Taps the collection building on its bare wall; true once the collection book is on top.
bool OpenCollectionBook(ScenarioDriver& game);

// The numbers after the prefix of the panel's shown children ("Slot_FriendList_" gives the
// accounts of a friend strip), in the panel's order; with `onScreen` only those whose centre a
// finger reaches.
std::vector<int32_t> NumberedUnits(const UIElement* panel, const std::string& prefix, bool onScreen = false);
