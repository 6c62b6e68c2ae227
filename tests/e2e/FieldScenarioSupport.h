#pragma once
// The town field as a player reaches it in the end-to-end tests: launch, the patch, the nickname
// asked of a player without an identity, the game login (the sample town), the tap on the title,
// and the field on top.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "App/PropertyTree.h"
#include "UI/UIGeometry.h"
#include "support/ScenarioDriver.h"

class RanchOnTileObjectInstance;
class TownObject;
struct ServerLogEntry;

// Logs the sample player in (a new player types the nickname "Ava"; a returning one, whose
// identity is in Documents, is not asked) and taps the title: true once the town field is on top,
// before any of the arrival's greetings is answered.
bool EnterField(ScenarioDriver& game);
// EnterField, then the parts-grade popup answered when the login's grade brings one.
bool ReachField(ScenarioDriver& game);
// Waits for the level-up popup that the events login opens on arrival and closes it with its OK.
bool CloseArrivalLevelUp(ScenarioDriver& game);
// Steps frames until the scene named `until` is on top, answering on the way the arrival's
// greetings that come up on top: the daily calendar ("btn_postpone"), the discount offer (cancelled,
// then confirmed) and the event reward texts ("confirm_btn"). False when `until` did not come.
bool CloseArrivalScreensUntil(ScenarioDriver& game, std::string_view until, int maxFrames = 600);
// Answers every greeting of the arrival as it comes up (the greetings above, the parts-grade
// popup, the level-up, the server's message) until ArrivalGreetingsDone; returns the event names
// the reward texts showed, in the order they came. `screens`, when given, gets the top screen of
// every frame spent answering (each greeting appears there at least once, in the order it came).
std::vector<std::string> AnswerArrivalGreetings(ScenarioDriver& game,
                                                std::vector<std::string>* screens = nullptr);
// Whether the field is on top with nothing left to greet the arrival with (no queued event, no
// calendar or offer pending).
bool ArrivalGreetingsDone();
// The server's message that the events login brings, answered with its OK once it is on top.
bool CloseArrivalMessage(ScenarioDriver& game);
// Taps OK on the parts-grade popup when it is on top; true when it was not there.
bool AnswerPartsGradePopupIfShown(ScenarioDriver& game);
// ReachField, then past the half second in which the field ignores touches, with the login's
// level-up, server message and every other greeting answered.
bool ReachFieldReadyForTouches(ScenarioDriver& game);
// A player's first run on the options' kept folder, up to the town field and no further: the account
// the server made for it, whose store a test then sets up for the next run (0 when the field was
// never reached, and the test has failed).
int64_t FirstRunAccount(const ScenarioDriver::Options& options);
// ReachFieldReadyForTouches, then the HUD's edit button ("EditPanel_MainField"): with storage on
// the inventory is fetched first and its reply switches the field into town edit.
bool ReachTownEdit(ScenarioDriver& game);
// Whether a balloon, card or menu hung on an object of the field is drawn at the screen point (it
// takes a tap there for its own object).
bool WidgetOnAnObjectShownAt(UIPoint screen);
// The ids of the objects whose balloons, cards or menus are drawn at the screen point.
std::set<uint32_t> ObjectsWithAWidgetShownAt(UIPoint screen);
// A balloon hung on an object of the field as it is drawn: its object's record number (-1 for an
// object without a record), its name and its box in the HUD's coordinates.
struct ShownBalloon {
    int32_t recordNo = -1;
    std::string name;
    UIRect box;
};
// The marks the field shows over its objects now: every shown child but the cards (drawn over the
// marks around them on purpose), the menus a tap opens and the rising figures.
std::vector<ShownBalloon> ShownBalloons();
// The pairs of those marks that overlap, each as "record:name / record:name": a mark partly under
// another one is not read.
std::vector<std::string> OverlappingBalloons();
// The marks, each as "record:name", that a shown control of the town's HUD covers in part: a mark
// under a button is neither read nor tapped.
std::vector<std::string> BalloonsUnderTheHud();
// The menus a tap opened on objects of the field, as drawn (the box around their shown parts).
std::vector<ShownBalloon> ShownMenus();
// The same as BalloonsUnderTheHud for those menus: a button under the HUD cannot be tapped.
std::vector<std::string> MenusUnderTheHud();
// A screen point on the object, below the top of its picture and clear of the balloon above it
// (40 pixels below the balloon's anchor unless another object, or a balloon, is drawn over it there,
// then points around it);
// false when the field would pick another object, or answer a locked land, there.
// `balloonMargin` keeps the point that many pixels clear of every balloon as well.
// The screen settles first, as a tap's own wait for it would step frames after the point was
// chosen, and a walker's line or a balloon seated anew may by then stand over it.
bool TapPointOn(ScenarioDriver& game, const RanchOnTileObjectInstance& object, UIPoint& at,
                int32_t balloonMargin = 0);
// A tap on the object at TapPointOn's point. A walker's line is seated anew at every update (it steps
// aside from the balloons it passes), so a line beside the point may stand over it by the release
// and take the tap, as it would a player's, who then taps the object again: up to three taps, each
// at a point chosen afresh. False when none reached the object.
bool TapObjectOnField(ScenarioDriver& game, const RanchOnTileObjectInstance& object,
                      int32_t balloonMargin = 0);
// A screen point well inside the window where the field shows a locked land of the own town with
// nothing of the town drawn on it (nor near it); false when none is in view.
bool LockedLandPointInView(UIPoint& at);
// A screen point in the middle of the window, clear of the HUD's bars and columns, where the field
// shows neither an object, nor a locked land, nor anything hung on an object for 20 pixels around
// (open ground of the town or the sky past its edge); false when none is in view. Chosen once the
// screen has settled, as TapPointOn's point is.
bool OpenGroundPointInView(ScenarioDriver& game, UIPoint& at);
// Taps the named button of the edit panel hung on the object, where the field draws it, `times`
// times at the same point (a second tap comes while the first one's request is out); false when
// the panel or a shown button of that name is missing.
bool TapEditPanelButton(ScenarioDriver& game, const RanchOnTileObjectInstance& object, const char* button,
                        int times);
// Where the field draws the named button of the panel hung on the object; false when the panel or
// a shown button of that name is missing.
bool ObjectPanelButtonPoint(const RanchOnTileObjectInstance& object, std::string_view panelName,
                            const char* button, int& x, int& y);
// The confirm button of the object being placed, tapped twice in the given form (by default two
// taps read in one frame, as a slow frame delivers a double tap).
bool TapPlacementConfirmTwice(ScenarioDriver& game,
                              ScenarioDriver::DoubleTap form = ScenarioDriver::DoubleTap::OneFrame);
// Checks that the shown widget of that name reads as a text field like the login's and the naming's:
// a white box, where typed or asked-for text is dark, not a coloured button like those beside it.
void ExpectWhiteTextField(ScenarioDriver& game, const char* name);
// Taps the named widget twice at the same point, as an impatient player does, by default both taps
// read in one frame: the second lands on whatever the first put on top.
bool TapWidgetTwice(ScenarioDriver& game, const char* name,
                    ScenarioDriver::DoubleTap form = ScenarioDriver::DoubleTap::OneFrame);
// Every form in which a test taps a paid or once-only button twice, for a test run once per form
// (the one-frame form alone under the sanitizers).
std::vector<ScenarioDriver::DoubleTap> EveryDoubleTap();
// Names a test's case after its tap form ("TwoFingerTap").
std::string DoubleTapCaseName(const ::testing::TestParamInfo<ScenarioDriver::DoubleTap>& info);
// The game's clock and the run's server's set level to the second, as in a game that runs in real
// time (stepped frames run faster or slower than the wall clock the server counts by): the server's
// clock moves on when it is behind, the game steps frames when it is. False when they never meet.
bool MatchServerClock(ScenarioDriver& game);
// The newest logged request of the action ("shop/buynplace"), or null.
const ServerLogEntry* LastRequest(const std::vector<ServerLogEntry>& log, const std::string& action);
// The entry points into the log: a temporary log would leave it dangling.
const ServerLogEntry* LastRequest(std::vector<ServerLogEntry>&& log, const std::string& action) = delete;
// How many requests of the action ("lair/list") the run's server has answered.
int CountRequests(ScenarioDriver& game, const std::string& action);
// Taps the named button of the panel (a menu or balloon) hung on the object, where the field draws
// it, `times` times at the same point; false when the panel or a shown button of that name is missing.
bool TapObjectPanelButton(ScenarioDriver& game, const RanchOnTileObjectInstance& object,
                          std::string_view panelName, const char* button, int times);
// The headless game's sound record: a mark of the moment, and whether the effect has started since
// the mark (a missing or damaged file never starts; a run without the record plays nothing here).
size_t SoundRecordMark();
bool SoundPlayedSince(size_t mark, const std::string& name);
// Whether the sample bundle holds the effect's file: only then can it be heard.
bool BundleHasSound(const std::string& name);
// The player's town as the run's server keeps it: the data of a fresh login of the member the game
// first logged in with (a session of its own beside the game's), or null when there is none.
std::unique_ptr<PropertyTree> StoredOwnTown(ScenarioDriver& game);
// How many of the usable item the own town holds on the screen's side.
int32_t HeldItem(const TownObject& own, int32_t itemId);
// The store's gold, rubies, hearts and the usable items named are what the screen holds.
void ExpectStoreHoldsWhatTheScreenShows(ScenarioDriver& game, const std::vector<int32_t>& items);
// Whether the shop is shown with the tab built; nothing is loading and no scene command waits.
bool ShopTabBuilt(int32_t tab);
bool Idle();
// Idle, with the scene on top.
bool TopIs(std::string_view scene);
// The shop from the HUD, on the tab given (the shop opens again on the tab it was left on).
bool OpenShopTab(ScenarioDriver& game, int32_t tab);
// The open shop tab's list dragged towards its far end until the item's buy button rests on screen.
bool DragShopItemOnScreen(ScenarioDriver& game, int32_t shopId);
// Answers what an action left on top (its OK message, the shop, a list) until the field is on top
// again and takes touches.
bool BackToField(ScenarioDriver& game);
// Buys the dragon of the shop row from the dragon tab as a player does: its buy button, Done on the
// naming screen (the row's name kept), the placement's confirmation tapped twice where the field
// offers it; the number the server gave the dragon once the field holds it, or -1.
int32_t BuyShopDragon(ScenarioDriver& game, int32_t shopId);
// Drags the gift box's present list up a third at a time, as a player pulls for more, until the present that
// `numberOf` finds (-1 while none is loaded) is loaded and its take button lies inside the list;
// its number, or -1.
int32_t ScrollToPresent(ScenarioDriver& game, const std::function<int32_t()>& numberOf);
