#pragma once
// The logins and ways in that the table's field, breeding, laboratory and gift rows need, shared
// with the scenario tests that meet the same screens.
#include <cstdint>
#include <string>

#include "UI/UIGeometry.h"
#include "support/ScenarioDriver.h"

// The sample login on the given day of its calendar, that day giving the rubies given; empty when
// the sample changed.
std::string LoginOnCalendarDay(int32_t day, int32_t rubies);
// The sample login with the discount offer of the server's event 701 beside the calendar, of the
// account given (the sample's by default: the server serves the purse its store keeps for it); empty
// when the sample changed.
std::string LoginWithTheDiscountOffer(int64_t account = 10001);
// The money tree of the visit sample's town (露米's), nobody's money hung on it yet.
constexpr int32_t kFriendMoneyTreeNo = 106;
// The gold mine of that town, where other players may help.
constexpr int32_t kFriendGoldMineNo = 105;
// The sample friend's town as a visit shows it with its gold mine helped by the player given; empty
// when the sample changed.
std::string FriendVisitHelpedBy(int32_t helperAccountNo);
// The friend list opened from the HUD, the friend's slot tapped, and the friend's town on the field
// ready for touches.
bool VisitFriend(ScenarioDriver& game, int32_t friendAccountNo);
// The field object of the record number, tapped where a player sees it.
bool TapFieldRecord(ScenarioDriver& game, int32_t recordNo);
// The locked land in the sample town south of the start, and its cell.
constexpr int32_t kSouthForest = 100;
constexpr int32_t kSouthForestCellX = 3;
constexpr int32_t kSouthForestCellY = 11;
// The locked land's cell tapped, as a player does, until its balloon offers the unlock button (the
// named one: the rubies' button of a land whose land before it is still locked); the cell is shown
// `above` points above the middle of the screen.
bool ShowLandUnlock(ScenarioDriver& game, int32_t cellX, int32_t cellY, int32_t above = 0,
                    const char* button = "TileUnlockButton_MainField");
// The building in the middle of the screen, tapped, until its balloon shows the named button.
bool ShowBalloonButton(ScenarioDriver& game, int32_t recordNo, const char* balloon, const char* button);
// The named button of the balloon hung on the building, tapped twice in the form given.
bool TapBalloonButtonTwice(ScenarioDriver& game, int32_t recordNo, const char* balloon, const char* button,
                           ScenarioDriver::DoubleTap form);
// The lair building tapped on the field and the hatchery's list in.
bool OpenHatchery(ScenarioDriver& game);
// The hatchery paged on until a hatched egg offers its placement.
bool ShowHatchedEgg(ScenarioDriver& game);
// The sample's one dragon in storage.
constexpr int32_t kStoredDragon = 14;
// The dragon list from the HUD, on its storage tab.
bool OpenStorage(ScenarioDriver& game);
// The storage list's slot of the stored dragon.
std::string StorageSlot();
// On a dragon's information screen, the button of the ball kind tapped: the kind chosen for a
// change. False when the town holds no ball of the kind.
bool ChooseDragonBall(ScenarioDriver& game, int32_t ballId);
class DragonSprite;
// The dragon's sprite on the field of the current town; null when it has none.
DragonSprite* DragonOnField(int32_t dragonNo);
// A screen point on the dragon's body, just above its feet; false when the field would pick
// another object there.
bool BodyPointOn(const DragonSprite& dragon, UIPoint& at);
// The field scrolled to the dragon and its body tapped once where a player sees it, once no
// townsperson stands in front of it.
bool TapDragonBody(ScenarioDriver& game, int32_t dragonNo);
// The dragon tapped until it is chosen and its menu or balloon is open (a first tap may collect
// what the dragon has made).
bool TapDragon(ScenarioDriver& game, int32_t dragonNo);
