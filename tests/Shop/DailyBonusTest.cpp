// The daily calendar, its reply (24000), the discount offer and what the login reply reads for
// them, on the sample templates and a clock the test moves.
#include <string>
#include <vector>

#include "App/DateUtil.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/ScreenMetrics.h"
#include "App/UserSettingsStore.h"
#include "Network/ReplyHandlerSupport.h"
#include "Network/ServerMessageHandler.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/AllFieldViews.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Shop/SceneDailyEventPopup.h"
#include "Scene/GameScene/Shop/SceneSpotDiscount.h"
#include "Scene/GameScene/Shop/SceneTreasureCompletePopup.h"
#include "Scene/GameScene/Shop/ServerMessageHandlerEvent.h"
#include "Scene/GameScene/Shop/ShopAccountHooks.h"
#include "Shop/RewardScreensTestSupport.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIPanelImage.h"
#include "support/AllFieldViewsForTests.h"

namespace {

// Drives the daily calendar and the discount offer as a player would: a test fills the shared
// calendar or offer directly or through a login reply, opens the screen, clicks its buttons and
// settles the scene manager before looking at the result. Requests are read from the network
// unit's queue, and server replies go straight to the handler. The calendar, the offer, the reward
// list and the user settings are shared objects that outlive a single pass, so loops set them
// again and close what they opened. Blinking follows the fixture's clock, which a test moves by
// hand.
class DailyBonusTest : public RewardScreensTest {
protected:
    SceneDailyEventPopup& calendar() { return SceneDailyEventPopup::Get(); }

    // Seven placeholders with the days given, focus on the day given (counted from 1).
    void Fill(int32_t focusDay, const std::vector<std::pair<int32_t, DailyEventData::DayReward>>& days) {
        // Cleared first because several tests fill the calendar more than once; without it a
        // second call would leave fourteen entries instead of seven.
        calendar().ClearDayRewards();
        for (int i = 0; i < 7; ++i) calendar().AddDayReward(99, -1, -1);
        // The index counts from 0 while the focus day counts from 1, so with focus day 2 the entry
        // at index 1 is today's.
        for (const auto& [index, day] : days) calendar().SetDayReward(index, day.kind, day.id, day.count);
        // This id comes back as "e" in the body of the bonus request, which is how a test knows
        // that the right event was claimed.
        calendar().data.eventId = 41;
        calendar().data.focusDay = focusDay;
    }

    // Panels count from 0. The child is searched inside its own panel because the same child names
    // occur in several of them. A missing panel gives null instead of a search under nothing, so
    // callers that dereference the result rely on the template having it.
    UIElement* Day(int i, const char* child = nullptr) {
        UIElement* panel = Widget(SceneDailyEventPopup::kName, ("pnl_item_" + std::to_string(i)).c_str());
        return child == nullptr || panel == nullptr ? panel
                                                    : SceneManager::FindChildByName(panel, child, true);
    }

    // Calls the handler for the bonus reply directly, with no network in between, and returns its
    // result: the reply's own status, or kDamagedReply for a success that lacks its data.
    static int Reply(const std::string& json) {
        PropertyTree reply;
        EXPECT_TRUE(reply.Parse(json));
        return HandleEventReceiveDailyBonusStraight(ServerMessageHandler::Get(), reply);
    }

    // Wraps the given events, separated by commas, in the EVENTS list of a login reply. The ASSERT
    // leaves only this helper when the text does not parse, so the calling test would still run
    // on.
    static void Login(const std::string& events) {
        PropertyTree data;
        ASSERT_TRUE(data.Parse(R"({"EVENTS":[)" + events + "]}"));
        LoadLoginEvents(TestAllFieldViews().startFlags(), data);
    }
};

TEST(DailyCalendarText, CurrencyTextsByKindIdAndCount) {
    struct Case {
        DailyEventData::DayReward day;
        const char* text;
    };
    // Kind 5 is written by its id: 0 gets "g ", 1 gets "r ", and the others tried here get the
    // bare number. A count of zero or less gives no text, and neither does another kind, even with
    // a positive count as in {6, 1, 50}.
    const std::vector<Case> cases = {
        {{5, 1, 50}, "r 50"}, {{5, 0, 100}, "g 100"}, {{5, 2, 7}, "7"}, {{5, 3, 12}, "12"},
        {{5, 1, 0}, ""},      {{5, 0, -1}, ""},       {{6, 1, 50}, ""}, {{99, -1, -1}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SceneDailyEventPopup::CurrencyText(c.day), c.text)
            << c.day.kind << "/" << c.day.id << "/" << c.day.count;
    }
}

TEST_F(DailyBonusTest, OpeningStampsTheDateAndLaysOutTheDays) {
    // Focus day 2 makes the second panel today's. The three entries cover both prefixed amounts
    // and an item, and index 3 keeps its placeholder to stand for a day not described.
    Fill(2, {{0, {5, 0, 100}}, {1, {5, 1, 50}}, {2, {6, 3005, 1}}});
    calendar().data.days.pop_back();  // six entries: the seventh panel has no day
    Open(SceneDailyEventPopup::kName);
    // The date is kept as three separate settings. A later login on the same date finds all three
    // equal to today and does not offer the calendar again.
    EXPECT_EQ(GetUserSetting("DAILY_EVENT_YEAR"), std::to_string(GetLocalYear()));
    EXPECT_EQ(GetUserSetting("DAILY_EVENT_MONTH"), std::to_string(GetLocalMonth()));
    EXPECT_EQ(GetUserSetting("DAILY_EVENT_DAY"), std::to_string(GetLocalDay()));
    EXPECT_EQ(Day(0, "txt_currency")->GetText(), "g 100");
    EXPECT_EQ(Day(1, "txt_currency")->GetText(), "r 50");
    EXPECT_FALSE(Day(2, "txt_currency")->IsRender()) << "an item shows no amount";
    // An item's day draws the item; a money day draws no item.
    const auto* potion = dynamic_cast<const UIPanelImage*>(Day(2, "img_item"));
    ASSERT_NE(potion, nullptr);
    EXPECT_TRUE(potion->IsRender());
    EXPECT_EQ(potion->GetImageName(), "item/potion.png") << "the item's picture";
    EXPECT_FALSE(Day(0, "img_item")->IsRender());
    // Past its amount a day's card is the template's: an item's day, a money day and a day not
    // described hold the same widgets.
    std::vector<UIElement*> item, money, blank;
    Day(2)->GetChildren(item);
    Day(0)->GetChildren(money);
    Day(3)->GetChildren(blank);
    // Equal counts of children show that filling a card changes the widgets it already has and
    // neither adds nor removes one.
    EXPECT_EQ(item.size(), blank.size());
    EXPECT_EQ(money.size(), blank.size());
    EXPECT_TRUE(Day(3)->IsRender()) << "a day not described keeps its panel";
    EXPECT_FALSE(Day(3, "txt_currency")->IsRender());
    EXPECT_FALSE(Day(6)->IsRender()) << "no entry, no panel";
    // Day 2 is not the last day, so postponing is still possible; with focus day 7 the same button
    // is hidden.
    EXPECT_TRUE(Visible(SceneDailyEventPopup::kName, "btn_postpone"));
    EXPECT_TRUE(Visible(SceneDailyEventPopup::kName, "img_npc"));
}

TEST_F(DailyBonusTest, TodaysBackgroundBlinksEvery400Ms) {
    // Focus day 3 is the panel at index 2. No day needs a reward here, since the blinking
    // background does not depend on one.
    Fill(3, {});
    Open(SceneDailyEventPopup::kName);
    auto* background = dynamic_cast<UIPanelImage*>(Day(2, "img_item_bg"));
    ASSERT_NE(background, nullptr);
    const std::string templateImage = background->GetImageName();
    // The opening time is the zero point of the blink, so the times below are offsets from it and
    // not clock values.
    const int64_t built = now;
    struct Case {
        int64_t at;
        bool on;
        std::string image;
    };
    // The state is on while an even number of whole 400 ms spans has passed: 399 holds none, 400
    // and 799 hold one, 800 holds two and 1200 three. The template's picture stays until the first
    // change, which is why 800 expects daily_05.png although it is on, like 0.
    const std::vector<Case> cases = {{0, true, templateImage},
                                     {399, true, templateImage},
                                     {400, false, "2_title\\daily_06.png"},
                                     {799, false, "2_title\\daily_06.png"},
                                     {800, true, "2_title\\daily_05.png"},
                                     {1200, false, "2_title\\daily_06.png"}};
    for (const Case& c : cases) {
        now = built + c.at;
        // The draw is called by hand after the clock has moved, so that the calendar can act on
        // the new time before its state and picture are read.
        calendar().OnDraw({});
        EXPECT_EQ(calendar().BlinkState(), c.on) << c.at;
        EXPECT_EQ(background->GetImageName(), c.image) << c.at;
    }
    EXPECT_EQ(dynamic_cast<UIPanelImage*>(Day(1, "img_item_bg"))->GetImageName(), templateImage)
        << "only today's panel blinks";
}

TEST_F(DailyBonusTest, TheLastDayCentresTheRewardButtonAndSendsAtOnce) {
    // Index 6 with focus day 7 makes the last entry today's, the one case in which the reward
    // button sends without asking.
    Fill(7, {{6, {5, 1, 300}}});
    Open(SceneDailyEventPopup::kName);
    EXPECT_FALSE(Visible(SceneDailyEventPopup::kName, "btn_postpone"));
    EXPECT_FALSE(Visible(SceneDailyEventPopup::kName, "btn_exit"));
    const UIElement* reward = Widget(SceneDailyEventPopup::kName, "btn_reward");
    // The absolute position is compared because the centring is meant against the whole screen,
    // whatever parent the button sits in. The halving is a whole-number division, so an odd
    // remainder is rounded down.
    EXPECT_EQ(reward->GetAbsolutePosition().x, (ScreenWidth() - reward->GetSize().width) / 2);
    EXPECT_EQ(Click(SceneDailyEventPopup::kName, "btn_reward"), 1);
    Settle();
    // The size is asserted before front() is used, since front() on an empty queue is undefined.
    ASSERT_EQ(NetworkUnit::Get().Queued().size(), 1u);
    EXPECT_EQ(NetworkUnit::Get().Queued().front().messageId, 24000);
    // "e" is the event id that Fill sets and "d" is the focus day, counted from 1 and not the
    // index 6.
    EXPECT_EQ(NetworkUnit::Get().Queued().front().body, R"({"e":41,"d":7})");
    EXPECT_TRUE(Shown("Loading"));
    EXPECT_EQ(Popup(), nullptr) << "no confirmation on the last day";
}

TEST_F(DailyBonusTest, TheRewardButtonAsksSaysOrDoesNothing) {
    struct Case {
        int32_t focusDay;
        DailyEventData::DayReward today;
        size_t buttons;  // of the message shown; 0: none
        const char* message;
    };
    // Money with a positive count asks with two buttons. An item, or money with a count of 0, gets
    // a message with one button. Focus day 8 lies past the seven entries, so there is no entry for
    // today and the click shows nothing.
    const std::vector<Case> cases = {
        {3, {5, 0, 100}, 2, "SceneDailyEventPopup.0001"},
        {3, {6, 3005, 1}, 1, "SceneDailyEventPopup.0000"},
        {3, {5, 0, 0}, 1, "SceneDailyEventPopup.0000"},
        {8, {5, 0, 100}, 0, ""},
    };
    for (const Case& c : cases) {
        // The described entry is index 2 in each case, which is today's for focus day 3 but not
        // for focus day 8.
        Fill(c.focusDay, {{2, c.today}});
        Open(SceneDailyEventPopup::kName);
        Click(SceneDailyEventPopup::kName, "btn_reward");
        Settle();
        // Even the case that may lead to a request must not send yet: that waits for the answer to
        // the question.
        EXPECT_TRUE(NetworkUnit::Get().Queued().empty()) << c.focusDay;
        const PopupRequest* popup = Popup();
        if (c.buttons == 0) {
            EXPECT_EQ(popup, nullptr);
        } else {
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->message, GetText(c.message));
            ASSERT_EQ(popup->buttons.size(), c.buttons);
            if (c.buttons == 2) {
                // The first button carries its answer as a scene name and a command, so confirming
                // leads back to the calendar with "GetDailyBonus".
                EXPECT_EQ(popup->buttons[0].target, SceneDailyEventPopup::kName);
                EXPECT_EQ(popup->buttons[0].command, "GetDailyBonus");
                EXPECT_TRUE(popup->buttons[1].command.empty()) << "the second button only closes";
            }
            SceneManager::Get().CloseScene("Popup", true);
        }
        // Closed before the next case so that the following Open builds the screen again from the
        // newly filled days.
        SceneManager::Get().CloseScene(SceneDailyEventPopup::kName, true);
    }
}

TEST_F(DailyBonusTest, PostponeAndExitCloseAndSendNothing) {
    for (const char* button : {"btn_postpone", "btn_exit"}) {
        // Filled again on each pass because hiding the calendar empties its days.
        Fill(2, {{1, {5, 0, 10}}});
        Open(SceneDailyEventPopup::kName);
        EXPECT_EQ(Click(SceneDailyEventPopup::kName, button), 1);
        Settle();
        EXPECT_FALSE(Shown(SceneDailyEventPopup::kName)) << button;
        EXPECT_TRUE(calendar().data.days.empty()) << "hiding drops the calendar";
        EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
    }
    // A command the calendar does not know is turned down with false, so an answer meant for
    // something else claims no bonus.
    EXPECT_FALSE(calendar().TakeDailyBonus("Other"));
}

TEST_F(DailyBonusTest, TheReplyShowsTodaysEntryOrLeavesTheCalendarOpen) {
    Fill(2, {{1, {5, 1, 50}}});
    Open(SceneDailyEventPopup::kName);
    // This leftover entry has two uses: it must still be there after the failed replies, and it
    // must be gone after the good one.
    RewardItemList::Get().Add(6, 3005, 9);
    EXPECT_EQ(Reply(R"({"S":5})"), 5);
    EXPECT_EQ(Reply(R"({"S":0})"), kDamagedReply) << "a success without its data";
    Settle();
    EXPECT_TRUE(Shown(SceneDailyEventPopup::kName)) << "a failure leaves the calendar";
    EXPECT_EQ(RewardItemList::Get().Size(), 1);
    // The 10 held and today's 50 make the 60 that the reply reports as CASH, so the figures agree.
    town->cash = 10;
    EXPECT_EQ(Reply(R"({"S":0,"D":{"T":{"CASH":60}}})"), 0);
    Settle();
    EXPECT_FALSE(Shown(SceneDailyEventPopup::kName));
    ASSERT_TRUE(Shown(SceneTreasureCompletePopup::kName));
    // One entry, though the leftover was in the list before: the handler replaces the list's
    // contents instead of adding to them.
    ASSERT_EQ(RewardItemList::Get().Size(), 1) << "today's entry alone";
    EXPECT_EQ(RewardItemList::Get().Get(0)->kind, 5);
    EXPECT_EQ(RewardItemList::Get().Get(0)->id, 1);
    EXPECT_EQ(RewardItemList::Get().Get(0)->count, 50);
    EXPECT_EQ(TextOf(SceneTreasureCompletePopup::kName, "txt_message"),
              GetText("SceneTreasureCompletePopup.0003"));
}

TEST_F(DailyBonusTest, TheLoginReadsTheCalendarOnlyForDaysOneToSeven) {
    // Day 2 lies inside the calendar and day 8 outside, so one reply shows both that a row is
    // stored and that a row past the seventh day does not lengthen the list.
    const std::string days = R"("DAYS":[{"DAY":2,"REWARD":{"OBJECT_KIND":5,"REF_ID":1,"CNT":50}},)"
                             R"({"DAY":8,"REWARD":{"OBJECT_KIND":5,"REF_ID":0,"CNT":9}}])";
    struct Case {
        int32_t focus;
        bool shown;
    };
    for (const Case& c : std::vector<Case>{{1, true}, {7, true}, {0, false}, {8, false}}) {
        // An empty year cannot match today's, so a date stamped earlier does not hold the calendar
        // back and the focus day alone decides.
        SetUserSetting("DAILY_EVENT_YEAR", "");
        Login(R"({"EVENT_TYPE":5,"EVENT_ID":41,"NAME":"n","DATA":{"FOCUS_DAY":)" + std::to_string(c.focus) +
              "," + days + "}}");
        EXPECT_EQ(SceneMainField::Get().StartFlags().DailyEventPending(), c.shown) << c.focus;
        // Two rows were sent but seven entries are expected, as the rest are placeholders. Focus
        // day 0 follows a case that filled the list, so its expected size of 0 also shows that a
        // login drops the old days.
        EXPECT_EQ(calendar().data.days.size(), c.shown ? 7u : 0u) << c.focus;
        if (c.shown) {
            EXPECT_EQ(calendar().data.days[1].count, 50);
        }
    }
    // All three parts are set to today, and the focus day of 3 is in range, so nothing but the
    // date can keep the calendar from being offered.
    SetUserSettingInt("DAILY_EVENT_YEAR", GetLocalYear());
    SetUserSettingInt("DAILY_EVENT_MONTH", GetLocalMonth());
    SetUserSettingInt("DAILY_EVENT_DAY", GetLocalDay());
    Login(R"({"EVENT_TYPE":5,"EVENT_ID":41,"DATA":{"FOCUS_DAY":3,)" + days + "}}");
    EXPECT_FALSE(SceneMainField::Get().StartFlags().DailyEventPending()) << "already shown today";
}

// Lists past their bounds read nothing: a login of 65 events offers neither the calendar nor the
// offer among them, and a calendar of more day rows than a month holds is not shown.
TEST_F(DailyBonusTest, LoginEventListsPastTheirBoundsReadNothing) {
    // The text stops inside the open DAYS list; the loop below adds the rows and then closes the
    // list and the event.
    const std::string bonus = R"({"EVENT_TYPE":5,"EVENT_ID":41,"NAME":"n","DATA":{"FOCUS_DAY":1,"DAYS":[)";
    const std::string day = R"({"DAY":1,"REWARD":{"OBJECT_KIND":5,"REF_ID":1,"CNT":50}})";
    const std::string offer =
        R"({"EVENT_TYPE":7,"EVENT_ID":77,"NAME":"Sale","DATA":{"EVENT_BILLING_ITEM_ID":1}})";
    struct Case {
        int events;
        int dayRows;
        bool shown;
    };
    // 64 events with 31 day rows sit exactly on both bounds and are read. The other two cases each
    // go one past a single bound, 65 events or 32 rows, with the other count kept small.
    for (const Case& c : std::vector<Case>{{64, 31, true}, {65, 1, false}, {1, 32, false}}) {
        SetUserSetting("DAILY_EVENT_YEAR", "");
        std::string days;
        // The same row for day 1 is repeated, so it is the number of rows that is tested and not
        // their days.
        for (int i = 0; i < c.dayRows; ++i) days += (i > 0 ? "," : "") + day;
        std::string events = bonus + days + "]}}";
        // Starts at 1 because the calendar is itself the first event: 64 events are one calendar
        // and 63 offers.
        for (int i = 1; i < c.events; ++i) events += "," + offer;
        Login(events);
        EXPECT_EQ(SceneMainField::Get().StartFlags().DailyEventPending(), c.shown)
            << c.events << " " << c.dayRows;
        // With a single event there is no offer in the list, so none may be pending whatever
        // became of the calendar.
        EXPECT_EQ(SceneMainField::Get().StartFlags().SpotDiscountPending(), c.shown && c.events > 1)
            << c.events;
    }
}

TEST_F(DailyBonusTest, AnOfferWithoutItsBillingRowIsNotOffered) {
    // The text ends just before the billing id, so each login below completes it: "1}}" names a
    // row of the sample table, "424242}}" one that it lacks.
    const std::string offer =
        R"({"EVENT_TYPE":7,"EVENT_ID":77,"NAME":"Sale","DESCRIPTION":"d","DATA":{)"
        R"("BEFORE_RUBY":100,"SELL_RUBY":150,"DISCOUNT_RATE":50,"EVENT_BILLING_ITEM_ID":)";
    Login(offer + "1}}");
    EXPECT_TRUE(SceneMainField::Get().StartFlags().SpotDiscountPending());
    EXPECT_EQ(SceneSpotDiscount::Get().eventId, 77);
    Login(offer + "424242}}");
    // The login before this one left an offer pending, so this also shows that a refused offer
    // takes the earlier flag back.
    EXPECT_FALSE(SceneMainField::Get().StartFlags().SpotDiscountPending());
    Login(R"({"EVENT_TYPE":7,"EVENT_ID":78})");
    EXPECT_FALSE(SceneMainField::Get().StartFlags().SpotDiscountPending()) << "no DATA, no offer";
    // The last offer of a login is the one shown: a known one followed by one without its row is
    // not offered, whichever came first.
    Login(offer + "1}}," + offer + "424242}}");
    EXPECT_FALSE(SceneMainField::Get().StartFlags().SpotDiscountPending());
    Login(offer + "424242}}," + offer + "1}}");
    EXPECT_TRUE(SceneMainField::Get().StartFlags().SpotDiscountPending());
    // Opened all the same without a row, the screen builds nothing and leaves at once: an empty
    // screen has no button to leave it by.
    Login(offer + "424242}}");
    Open(SceneSpotDiscount::kName);
    EXPECT_EQ(Find(SceneSpotDiscount::kName)->GetChild("Background_SpotDiscountPopup"), nullptr);
    // The screen asked for its own closing while it opened; that request waits in the scene
    // manager until the commands are processed.
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneSpotDiscount::kName));
}

TEST_F(DailyBonusTest, TheOfferComparesRubiesOrPrices) {
    SceneSpotDiscount& offer = SceneSpotDiscount::Get();
    offer.title = "Sale";
    offer.text = "Today only";
    offer.rubyBefore = 100;
    offer.rubySold = 150;
    offer.discountRate = 50;
    offer.eventBillingItemId = 1;
    // The expected price is taken from the table row, so the test follows the sample data instead
    // of repeating a price.
    const std::string rowPrice = Store().eventBillingItems.at(1).ios_price_name;
    struct Case {
        std::string before;
        std::vector<std::pair<const char*, std::string>> shown;
        std::vector<const char*> hidden;
    };
    // With no earlier store price the screen compares ruby amounts, 100 against 150. With one it
    // compares prices and shows the 150 rubies as a plain count. The discount appears in both
    // layouts, and each layout must hide the other's widgets.
    const std::vector<Case> cases = {
        {"",
         {{"ruby_before", "%100"}, {"ruby_after", "%150"}, {"discount_percent", "50%"}},
         {"price_before", "price_after", "ruby_count"}},
        {"¥25",
         {{"price_before", "¥25"},
          {"price_after", rowPrice},
          {"ruby_count", "%150"},
          {"discount_percent", "50%"}},
         {"ruby_before", "ruby_after"}},
    };
    for (const Case& c : cases) {
        // Set before Open, because the choice between the two layouts is made from this text when
        // the screen is built.
        offer.storePriceBefore = c.before;
        Open(SceneSpotDiscount::kName);
        EXPECT_EQ(TextOf(SceneSpotDiscount::kName, "title"), "Sale");
        EXPECT_EQ(TextOf(SceneSpotDiscount::kName, "text"), "Today only");
        EXPECT_EQ(TextOf(SceneSpotDiscount::kName, "price"), rowPrice)
            << "the Buy button shows the row's price";
        for (const auto& [name, text] : c.shown) {
            EXPECT_TRUE(Visible(SceneSpotDiscount::kName, name)) << name;
            EXPECT_EQ(TextOf(SceneSpotDiscount::kName, name), text) << name;
        }
        for (const char* name : c.hidden) EXPECT_FALSE(Visible(SceneSpotDiscount::kName, name)) << name;
        SceneManager::Get().CloseScene(SceneSpotDiscount::kName, true);
    }
}

// Rubies the purse could not take are refused at Buy, before the store charges for them, with the
// shop's words for a purchase past a cap; the offer stays for later.
TEST_F(DailyBonusTest, BuyPastTheRubyCapIsRefusedBeforeTheStoreCharges) {
    SceneSpotDiscount& offer = SceneSpotDiscount::Get();
    offer.eventBillingItemId = 1;
    offer.rubySold = 150;
    // Holding 99850 and buying 150 makes 100000, one past 99999, so the first case is the smallest
    // excess. The second starts at the cap itself.
    for (const int32_t held : {99999 - 149, 99999}) {
        SCOPED_TRACE(held);
        town->cash = held;
        Open(SceneSpotDiscount::kName);
        // The click still counts as handled, so a return of 1 says nothing about whether the
        // purchase went ahead; the message and the unchanged purse do.
        EXPECT_EQ(Click(SceneSpotDiscount::kName, "BuyButton_SpotDiscountPopup"), 1);
        Settle();
        const PopupRequest* told = SceneManager::Get().GetScenePopup()->Current();
        ASSERT_NE(told, nullptr);
        EXPECT_EQ(told->message, ::GetText("SceneShopCatalog.0017"));
        EXPECT_TRUE(SceneManager::Get().IsOnStack(SceneSpotDiscount::kName));
        EXPECT_EQ(town->cash, held);
        SceneManager::Get().CloseScene(SceneSpotDiscount::kName, true);
    }
}

TEST_F(DailyBonusTest, CancelAsksAndItsOkClosesTheOffer) {
    SceneSpotDiscount::Get().eventBillingItemId = 1;
    Open(SceneSpotDiscount::kName);
    EXPECT_EQ(Click(SceneSpotDiscount::kName, "CancelButton_SpotDiscountPopup"), 1);
    Settle();
    ASSERT_TRUE(Shown(SceneCustomPopup::kName));
    EXPECT_EQ(SceneManager::Get().GetScene<SceneCustomPopup>(SceneCustomPopup::kName)->kind,
              "SpotDiscountConfirmPopup");
    // The message goes to the question's own scene, as a click on its close button would. The
    // offer beneath must stay, so that Cancel can be pressed again below.
    Find(SceneCustomPopup::kName)->MsgProc("CloseButton_Popup", kEventClick, nullptr);
    Settle();
    EXPECT_TRUE(Shown(SceneSpotDiscount::kName)) << "closing the question keeps the offer";
    Click(SceneSpotDiscount::kName, "CancelButton_SpotDiscountPopup");
    Settle();
    // OK has to close two screens, the question and the offer under it, and both are checked after
    // the commands have settled.
    Find(SceneCustomPopup::kName)->MsgProc("OKButton_Popup", kEventClick, nullptr);
    Settle();
    EXPECT_FALSE(Shown(SceneCustomPopup::kName));
    EXPECT_FALSE(Shown(SceneSpotDiscount::kName));
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
}

}  // namespace
