// The reward list popups, the treasure box popup and the event reward text: their rows, messages,
// steps and hand-overs, on the sample templates and a clock the test moves.
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/RewardBoxRow.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Shop/SceneEventRewardNoIcon.h"
#include "Scene/GameScene/Shop/SceneTreasureCompletePopup.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "Shop/RewardScreensTestSupport.h"
#include "UI/SceneManager.h"

namespace {

using RewardPopups = RewardScreensTest;

// The first x is half of what the boxes and the gaps between them leave over. For three boxes that
// is (960 - 3 * 120 - 2 * 2) / 2 = 298. Ten boxes are wider than the screen and start at -129,
// without clamping. With no boxes the gap count is -1, which gives (960 + 2) / 2 = 481.
TEST(RewardBoxRowLayout, TheRowIsCentredWithGapsOfTwo) {
    struct Case {
        int32_t n, width, first;
    };
    for (const Case& c : std::vector<Case>{{1, 120, 420}, {3, 120, 298}, {10, 120, -129}, {0, 120, 481}}) {
        EXPECT_EQ(RewardBoxRow::FirstBoxX(960, c.n, c.width), c.first) << c.n << " boxes";
    }
    // Three boxes of 120: 298, 420, 542.
    EXPECT_EQ(RewardBoxRow::FirstBoxX(960, 3, 120) + 2 * (120 + 2), 542);
}

// The list is filled before the popup opens, because the boxes are made from it on opening. Entry
// i becomes pnl_item_i, in the order of adding and whatever its kind.
TEST_F(RewardPopups, TheRowHoldsOneBoxPerEntryInListOrder) {
    RewardItemList& list = RewardItemList::Get();
    list.Add(5, 0, 300);
    list.Add(13, 1, 1);
    list.Add(6, 3005, 2);
    Open(SceneTreasureCompletePopup::kName);
    const Scene* popup = Find(SceneTreasureCompletePopup::kName);
    ASSERT_TRUE(Shown(SceneTreasureCompletePopup::kName));
    EXPECT_EQ(popup->GetChild("pnl_item"), nullptr) << "the template's sample box is taken out";
    ASSERT_NE(popup->GetChild("Background_BackScreen"), nullptr);
    const UIElement* first = popup->GetChild("pnl_item_0");
    ASSERT_NE(first, nullptr);
    // The width is read from a made box, so the expected places follow the template's size.
    const int32_t width = first->GetSize().width;
    EXPECT_EQ(first->GetPosition().x, RewardBoxRow::FirstBoxX(960, 3, width));
    const UIElement* panel = popup->GetChild("pnl_TreasureCompletePopup");
    for (int i = 0; i < 3; ++i) {
        const UIElement* box = popup->GetChild("pnl_item_" + std::to_string(i));
        ASSERT_NE(box, nullptr) << i;
        EXPECT_EQ(box->GetTag(), "pnl_item_" + std::to_string(i));
        EXPECT_EQ(box->GetPosition().x, first->GetPosition().x + i * (width + 2));
        // The boxes are children of the scene and not of the panel, so their y is the panel's
        // absolute top plus 210.
        EXPECT_EQ(box->GetPosition().y, panel->GetAbsolutePosition().y + 210);
    }
    // Three entries end at index 2, so no further box may exist.
    EXPECT_EQ(popup->GetChild("pnl_item_3"), nullptr);
}

// A box opened without a key has three messages: a dragon (kind 13) with something else, only a
// dragon, and no dragon, which also covers an empty list. With a key the message is the same
// whatever came out. The event popup only asks whether there is a dragon.
TEST_F(RewardPopups, TheMessageFollowsTheKeyAndTheKindsReceived) {
    struct Case {
        bool withoutKey;
        std::vector<int32_t> kinds;
        const char* key;
    };
    const std::vector<Case> cases = {
        {true, {13, 5}, "SceneTreasureCompletePopup.0000"},
        {true, {13}, "SceneTreasureCompletePopup.0001"},
        {true, {5}, "SceneTreasureCompletePopup.0002"},
        {true, {}, "SceneTreasureCompletePopup.0002"},
        {false, {5}, "SceneTreasureCompletePopup.0003"},
        {false, {13, 5}, "SceneTreasureCompletePopup.0003"},
    };
    for (const Case& c : cases) {
        for (int32_t kind : c.kinds) RewardItemList::Get().Add(kind, 0, 1);
        // The flag has to be set before opening, since the message is chosen then.
        SceneTreasureCompletePopup::Get().openedWithoutKey = c.withoutKey;
        Open(SceneTreasureCompletePopup::kName);
        EXPECT_EQ(TextOf(SceneTreasureCompletePopup::kName, "txt_message"), GetText(c.key)) << c.key;
        // The loop relies on this close: it empties the list and resets the flag, so the next case
        // starts with its own kinds only.
        SceneManager::Get().CloseScene(SceneTreasureCompletePopup::kName, true);
        EXPECT_FALSE(SceneTreasureCompletePopup::Get().openedWithoutKey) << "hiding resets the flag";
        EXPECT_EQ(RewardItemList::Get().Size(), 0) << "hiding empties the list";
    }
    // The dragon comes second in the first case, so the whole list has to be searched, not just
    // its first entry.
    for (const auto& [kinds, key] :
         std::vector<std::pair<std::vector<int32_t>, const char*>>{{{6, 13}, "SceneEventReward.0000"},
                                                                   {{5}, "SceneEventReward.0001"},
                                                                   {{}, "SceneEventReward.0001"}}) {
        for (int32_t kind : kinds) RewardItemList::Get().Add(kind, 0, 1);
        Open("EventReward");
        EXPECT_EQ(TextOf("EventReward", "txt_message"), GetText(key)) << key;
        EXPECT_EQ(Find("EventReward")->GetChild("Background_BackScreen"), nullptr) << "no backdrop";
        SceneManager::Get().CloseScene("EventReward", true);
        EXPECT_EQ(RewardItemList::Get().Size(), 0);
    }
}

TEST_F(RewardPopups, OnlyAClickOnOkClosesAndAReopeningShowsNoBoxes) {
    RewardItemList::Get().Add(5, 0, 300);
    Open(SceneTreasureCompletePopup::kName);
    // The last argument makes this a press and not a full click. The button takes it, yet the
    // popup must still be open afterwards.
    EXPECT_EQ(Click(SceneTreasureCompletePopup::kName, "btn_ok", 0), 1) << "a press is taken";
    EXPECT_EQ(Click(SceneTreasureCompletePopup::kName, "txt_message"), 0);
    Settle();
    EXPECT_TRUE(Shown(SceneTreasureCompletePopup::kName));
    EXPECT_EQ(Click(SceneTreasureCompletePopup::kName, "btn_ok"), 1);
    Settle();
    EXPECT_FALSE(Shown(SceneTreasureCompletePopup::kName));
    // Hiding emptied the list, so opening again without new entries must not show the old boxes.
    Open(SceneTreasureCompletePopup::kName);
    EXPECT_EQ(Find(SceneTreasureCompletePopup::kName)->GetChild("pnl_item_0"), nullptr);
}

// A cycle lasts 800 ms in two halves of 400, and the sizes fit a change of 30 pixels per half, cut
// to whole pixels: 399 * 30 / 400 = 29.9 gives 29. In the first half the width grows as the height
// shrinks. In the second the width runs from -30 to -59 while the height grows to 29, and at 800
// ms it starts over.
TEST(TreasureShake, TheBoxWidensThenGrowsTallerWithinEachCycle) {
    struct Case {
        int64_t elapsed;
        int32_t dw, dh;
    };
    const UISize base{160, 160};
    for (const Case& c :
         std::vector<Case>{{0, 0, 0}, {399, 29, -29}, {400, -30, 0}, {799, -59, 29}, {800, 0, 0}}) {
        const UISize size = SceneTreasurePopup::ShakenSize(base, c.elapsed);
        EXPECT_EQ(size.width, base.width + c.dw) << c.elapsed;
        EXPECT_EQ(size.height, base.height + c.dh) << c.elapsed;
    }
}

// A key of -1 skips the question, so the popup starts in the shaking step with its message and
// both buttons hidden.
TEST_F(TreasurePopupTest, AKeylessBoxShakesAtOnceAndAsksAfterTwoSeconds) {
    const int32_t box = 3003;
    OpenBox(box, -1);
    EXPECT_EQ(popup().CurrentStep(), SceneTreasurePopup::kShake);
    EXPECT_FALSE(Visible(SceneTreasurePopup::kName, "txt_message"));
    EXPECT_FALSE(Visible(SceneTreasurePopup::kName, "btn_yes"));
    EXPECT_FALSE(Visible(SceneTreasurePopup::kName, "btn_no"));
    EXPECT_EQ(TextOf(SceneTreasurePopup::kName, "txt_title"), Store().usableItems.at(box).name);
    EXPECT_FALSE(Visible(SceneTreasurePopup::kName, "reward_sprite")) << "made and hidden";
    // Size and place are noted before any time passes, because each draw changes the box.
    const UISize base = Box()->GetSize();
    const UIPoint at = Box()->GetPosition();
    DrawAt(399);
    EXPECT_EQ(Box()->GetSize().width, base.width + 29);
    EXPECT_EQ(Box()->GetSize().height, base.height - 29);
    // The box is 29 pixels shorter, so its top has to move down by as much. It is also 29 wider,
    // which moves its left edge by half of that, 14.5, before the cut to whole pixels.
    EXPECT_EQ(Box()->GetPosition().y, at.y + 29) << "the bottom stays put";
    EXPECT_EQ(Box()->GetPosition().x, static_cast<int32_t>(static_cast<float>(at.x) - 14.5f))
        << "the centre stays put";
    // The step changes exactly at 2000 ms; one millisecond earlier the box still shakes.
    DrawAt(1999);
    EXPECT_EQ(popup().CurrentStep(), SceneTreasurePopup::kShake);
    DrawAt(2000);
    EXPECT_EQ(popup().CurrentStep(), SceneTreasurePopup::kRequest);
}

// With a key the popup waits for an answer however long it takes. Shaking is timed from the yes
// and not from the opening, and lasts 1500 ms here against 2000 for a keyless box.
TEST_F(TreasurePopupTest, AKeyedBoxAsksFirstAndASecondYesIsIgnored) {
    const int32_t box = 3007;
    const int32_t key = 3004;
    OpenBox(box, key);
    EXPECT_EQ(popup().CurrentStep(), SceneTreasurePopup::kAsk);
    EXPECT_EQ(TextOf(SceneTreasurePopup::kName, "txt_message"),
              FormatTextLimited(299, GetText("SceneTreasurePopup.0001"), Store().usableItems.at(key).name));
    DrawAt(5000);
    EXPECT_EQ(popup().CurrentStep(), SceneTreasurePopup::kAsk) << "no shaking before the answer";
    EXPECT_EQ(Click(SceneTreasurePopup::kName, "btn_yes"), 1);
    EXPECT_EQ(popup().CurrentStep(), SceneTreasurePopup::kShake);
    // Once the box shakes, the button no longer takes clicks, so a double click cannot start a
    // second opening.
    EXPECT_EQ(Click(SceneTreasurePopup::kName, "btn_yes"), 0);
    DrawAt(5000 + 1499);
    EXPECT_EQ(popup().CurrentStep(), SceneTreasurePopup::kShake) << "a second yes did not restart or skip";
    DrawAt(5000 + 1500);
    EXPECT_EQ(popup().CurrentStep(), SceneTreasurePopup::kRequest);
    // Called directly, in place of the server's reply that starts the opening. It closes this
    // popup and brings up the reward popup, whose message is the one for a box opened with a key.
    popup().StartOpenAnimation();
    Settle();
    EXPECT_FALSE(Shown(SceneTreasurePopup::kName));
    EXPECT_TRUE(Shown(SceneTreasureCompletePopup::kName));
    EXPECT_EQ(TextOf(SceneTreasureCompletePopup::kName, "txt_message"),
              GetText("SceneTreasureCompletePopup.0003"));
}

TEST_F(TreasurePopupTest, NoClosesWithoutAnyRequest) {
    OpenBox(3007, 3004);
    EXPECT_EQ(Click(SceneTreasurePopup::kName, "btn_no"), 1);
    Settle();
    EXPECT_FALSE(Shown(SceneTreasurePopup::kName));
    // The empty queue shows that refusing spends neither the box nor the key.
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
}

// A long key name: the question is cut within its 300-byte buffer on a character boundary.
TEST_F(TreasurePopupTest, TheKeyQuestionIsCutOnACharacterBoundary) {
    std::string longName;
    // 200 characters of three bytes make 600, well past the limit of 299.
    for (int i = 0; i < 200; ++i) longName += "钥";
    // The name is changed before the box is opened, because the question is put together then.
    Store().usableItems.at(3004).name = longName;
    OpenBox(3007, 3004);
    const std::string shown = TextOf(SceneTreasurePopup::kName, "txt_message");
    EXPECT_LE(shown.size(), 299u);
    // The lower limit makes sure that the text was cut near its end and not dropped or shortened
    // far too much.
    EXPECT_GT(shown.size(), 290u);
    EXPECT_EQ(shown, CutUtf8(shown, 299)) << "whole characters only";
    EXPECT_EQ(CutUtf8(FormatText(GetText("SceneTreasurePopup.0001"), longName), 299), shown);
}

// A request that ends without the reply that starts the opening (a transport failure, a refusal
// the handler did not close it for) closes the popup: it never shakes for ever.
TEST_F(TreasurePopupTest, ARequestEndedWithoutAnOpeningClosesThePopup) {
    OpenBox(3003, -1);
    DrawAt(100);
    // The request is queued by hand at 100 ms, long before the 2000 ms at which a keyless box
    // reaches its request step.
    ASSERT_EQ(RequestInvenUse(3003, "", ""), 1);
    DrawAt(200);
    Settle();
    EXPECT_TRUE(Shown(SceneTreasurePopup::kName)) << "the request is out";
    // Empties the queue without any reply, which is how a failed request looks to the popup. The
    // next draw has to notice it.
    NetworkUnit::Get().Clear();
    DrawAt(300);
    Settle();
    EXPECT_FALSE(Shown(SceneTreasurePopup::kName));
}

// Each name gets its own brackets, with commas only between them. The description depends on the
// kind, and for kind 5 on the id as well: ids 0 to 3 have texts, 4 and -1 have none. Kinds without
// a text of their own, such as 2, 12, 14 and -1, share 0011.
TEST(EventRewardNoIconTexts, NamesAndDescriptions) {
    EXPECT_EQ(SceneEventRewardNoIcon::EventNameText("Spring"), "[ Spring ]");
    EXPECT_EQ(SceneEventRewardNoIcon::RewardNamesText({"a", "b"}), "[a],[b]");
    EXPECT_EQ(SceneEventRewardNoIcon::RewardNamesText({}), "");
    struct Case {
        int32_t kind, id;
        const char* key;
    };
    const std::vector<Case> cases = {
        {0, 7, "0000"},  {1, 1001, "0001"}, {3, 2, "0002"}, {4, 9, "0003"},  {5, 1, "0004"},  {5, 2, "0005"},
        {5, 0, "0006"},  {5, 3, "0007"},    {5, 4, ""},     {5, -1, ""},     {6, 12, "0008"}, {11, 0, "0009"},
        {13, 1, "0010"}, {12, 0, "0011"},   {2, 0, "0011"}, {14, 0, "0011"}, {-1, 0, "0011"},
    };
    for (const Case& c : cases) {
        // A case without a suffix expects no key at all, not the bare prefix.
        const std::string expected = *c.key ? std::string("SceneEventRewardNoIcon.") + c.key : std::string();
        EXPECT_EQ(SceneEventRewardNoIcon::DescriptionKey(c.kind, c.id), expected) << c.kind << "/" << c.id;
    }
}

// The screen takes its texts from public fields, so they are filled in before it opens. The last
// kind, 6, picks description 0008, as in the table above.
TEST_F(RewardPopups, TheEventRewardTextShowsItsFieldsAndConfirmCloses) {
    SceneEventRewardNoIcon& screen = SceneEventRewardNoIcon::Get();
    screen.title = "Spring";
    screen.rewardNames = {"Gold", "Potion"};
    screen.lastKind = 6;
    screen.lastId = 3005;
    Open(SceneEventRewardNoIcon::kName);
    EXPECT_EQ(TextOf(SceneEventRewardNoIcon::kName, "event_name"), "[ Spring ]");
    EXPECT_EQ(TextOf(SceneEventRewardNoIcon::kName, "item_name"), "[Gold],[Potion]");
    EXPECT_EQ(TextOf(SceneEventRewardNoIcon::kName, "reward_desc"), GetText("SceneEventRewardNoIcon.0008"));
    // Only the confirm button takes a click; one on the name is ignored and leaves the screen
    // open.
    EXPECT_EQ(Click(SceneEventRewardNoIcon::kName, "event_name"), 0);
    EXPECT_EQ(Click(SceneEventRewardNoIcon::kName, "confirm_btn"), 1);
    Settle();
    EXPECT_FALSE(Shown(SceneEventRewardNoIcon::kName));
    // Unlike the list popups, which empty their list when hidden, this screen keeps its fields, so
    // whoever shows the next event has to set them again.
    EXPECT_EQ(screen.title, "Spring") << "the fields stay until the next event";
}

}  // namespace
