#pragma once
// The table of every paid or once-only button, reached from the town field as a player reaches it
// and tapped twice in each of the ways two taps reach the game within one frame (a double tap read
// by a slow frame, a two-finger tap) and as a person's quick double tap (3 and 8 frames apart):
// exactly one request reaches the server, the player is charged once, and one answer is shown; and
// where the first tap opens a paid button under the finger, the second pays for nothing unseen. Rows come in
// groups that share one start-up (the login their buttons need); each group leaves the game on the field
// between its rows.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "UI/UIGeometry.h"
#include "support/ScenarioDriver.h"

class TownObject;

namespace once_means_once {

using DoubleTap = ScenarioDriver::DoubleTap;

struct Row {
    const char* button;
    const char* screen;
    const char* request;
    // From the town field to the moment the button is on screen.
    std::function<bool(ScenarioDriver&)> reach;
    // The double tap in the given form.
    std::function<bool(ScenarioDriver&, DoubleTap)> tapTwice;
    // The action's answer has come (its reply handled, the screen it leads to on top).
    std::function<bool()> answered;
    // What the action charges, and how much once; none for a free once-only action.
    std::function<int64_t()> balance;
    int64_t charge = 0;
    // A text widget showing the price when the button is reached, which then is the charge.
    const char* shownPrice = nullptr;
    // The button can be reached while its request is out: the reply is slowed, and the double tap
    // comes again a few frames after the first.
    bool againWhileOut = false;
    // The request's body key holding the price it pays, worked out as the answer arrived (a
    // running timer's price): that price is then the charge.
    const char* chargedKey = nullptr;
    // Counts what the action sent where it reaches no game server (a store purchase); the server's
    // log of `request` otherwise.
    std::function<int()> sent = {};
    // How many requests the two taps send: 0 where the first tap opens a paid button under the
    // finger (a balloon, a list, a question) that the second must not press unseen; `answered`
    // then says that what the first tap opened is on screen, and the balance stays.
    int sends = 1;
    // What the row's shot is named after when another row of the group sends the same request
    // (without one, the group's later rows of that request are numbered).
    const char* shotName = nullptr;
};

// Rows that share a start-up: from launch to the town field ready for touches, with whatever the
// server was told to answer the login with first.
struct RowGroup {
    // Names the group's tests ("ShopAndQuests"): letters and digits only.
    const char* name;
    std::function<bool(ScenarioDriver&)> startUp;
    // Made once the game has started, so a row may read what the login gave (a price).
    std::function<std::vector<Row>()> rows;
    // Before the launch: the run's options (a kept store the group set up); none by default.
    std::function<bool(ScenarioDriver::Options&)> prepare = nullptr;
};

TownObject& Own();
int64_t Gold();
int64_t Cash();
// The digits of a shown price ("1,000", "-5" for a cost, "r 50").
int64_t ShownNumber(const std::string& text);
// The question asked by the first of two taps is asked once; its yes, tapped twice in the form
// given, answers once.
bool YesTwiceToOneQuestion(ScenarioDriver& game, DoubleTap form);
// Waits for the action's request to reach the server and checks that it carried, under the key,
// the price the player was shown when tapping.
bool SentThePriceShown(ScenarioDriver& game, const char* action, const char* key, int64_t shown);
// Where a question's "yes" (the left button of a two-button box) lies on the screen.
constexpr UIRect kQuestionYes{290, 392, 150, 56};
// The middle of the part of the named shown widget that lies under the question's "yes"; false
// when no part does.
bool PartUnderTheYes(ScenarioDriver& game, const char* name, UIPoint& at);
// The camera moved so that the screen point `from` comes to lie at `to`; false when the field's
// bounds keep it from getting there.
bool ScrollFieldPointTo(ScenarioDriver& game, UIPoint from, UIPoint to);
// Whether the field would take a tap at the screen point as a tap on that object.
bool FieldPicksAt(uint32_t objectId, UIPoint at);
// A point of the screen rectangle where a tap on the field picks the object, the middle first;
// false when none does.
bool PointPickingObject(const UIRect& rect, uint32_t objectId, UIPoint& at);
// Whether the player counts the account among the friends.
bool IsFriend(int32_t account);
// The sample login's research on a dragon's bar: 小不点 (13), at home, is sent to research 2 (an
// hour; the forced time of research 1 reaches the server but not the client's clock of it).
constexpr int32_t kIdleDragon = 13;
constexpr int32_t kResearch = 2;
constexpr const char* kResearchSlot = "Slot_Research_2";
// The dragon back from its research at the login collected, then the idle dragon's research list
// opened from its bar, with the research's slot shown.
bool OpenIdleDragonsResearchList(ScenarioDriver& game);
// The price on the cash finish of the researching dragon's balloon; -1 while it is not shown.
int64_t ResearchPriceShown();
// The balloon's cash finish tapped twice, the one question's yes twice; the price it sends is the
// one the balloon showed.
bool ResearchFinishTappedTwice(ScenarioDriver& game, DoubleTap form);
// Reaches the row's button, taps it twice in the form given and checks one request, one charge and
// one answer, saving what the player then reads under the shot's name, then goes back to the field.
void RunRow(ScenarioDriver& game, const Row& row, DoubleTap form, const std::string& shotName);
// Starts the game as the group says and runs its rows in order.
void RunGroup(const RowGroup& group, DoubleTap form);

// The groups, each defined beside its rows.
RowGroup ShopAndQuestGroup();
RowGroup BreedingGroup();
RowGroup LaboratoryGroup();
RowGroup LaboratoryRetryGroup();
RowGroup FieldGroup();
RowGroup TownEditGroup();
RowGroup MoneyTreeGroup();
RowGroup CalendarGroup();
RowGroup InventoryGroup();
RowGroup MessageWallGroup();
RowGroup GiftAndFriendGroup();
RowGroup TournamentEntryGroup();
RowGroup TournamentFinishGroup();
RowGroup RewardAndPurchaseGroup();
RowGroup DragonGroup();
RowGroup StoredDragonRetireGroup();
RowGroup DiscountOfferGroup();
RowGroup DiscountOfferAtTheRubyCapGroup();
RowGroup HelperAsFriendGroup();
RowGroup FriendHelpGroup();

}  // namespace once_means_once
