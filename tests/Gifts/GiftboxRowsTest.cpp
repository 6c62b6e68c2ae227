// The gift box's rows and slots, and the replies' edge cases: reading a page element, the age
// text, where a slot puts its reward box, and the accept replies' lairs, damaged counts and
// rebuilds.
#include <gtest/gtest.h>

#include <string>

#include "App/LocalizedTextTable.h"
#include "App/UserSettingsStore.h"
#include "Gifts/GiftboxTestSupport.h"
#include "Network/RequestBuilders.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Gifts/GiftboxEntry.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanel.h"

namespace giftbox_rows_test {

// One and the same element is read by both row types, which differ in what they take: a present
// picks its keys by REWARD_TYPE, a friend gift reads them regardless.
TEST(GiftboxRows, APresentReadsOnlyTheKeysOfItsRewardType) {
    PropertyTree dragon;
    ASSERT_TRUE(
        dragon.Parse(R"({"NO":7,"FROM_ACCOUNT_NO":20002,"MESSAGE":"hi","IS_ACCEPT":"Y","REWARD_TYPE":2,
        "REWARD_DATA":{"OBJECT_KIND":1,"REF_ID":1004,"CNT":2,"RACE":1,"LEVEL":4,"COSTUMES":[5,6,7]},
        "RECEIVE_DATE":1699999999.9,"FROM_TANDREL_INFO":{"NickName":"米娅"}})"));
    const GiftboxEntry present = GiftboxEntry::Read(dragon);
    EXPECT_EQ(present.no, 7);
    EXPECT_EQ(present.senderName, "米娅");
    EXPECT_TRUE(present.accepted);
    EXPECT_EQ(present.race, 1);
    EXPECT_EQ(present.level, 4);
    EXPECT_EQ(present.kind, -1) << "a dragon present reads no item keys";
    // The reply names three costumes. The next seven places keep -1 for no costume, and the last
    // two start at 0, so a short list never leaves a place unset.
    const GiftCostumes costumes{5, 6, 7, -1, -1, -1, -1, -1, -1, -1, 0, 0};
    EXPECT_EQ(present.costumes, costumes);
    // The fraction is cut off, not rounded: 1699999999.9 would otherwise become 1700000000.
    EXPECT_EQ(present.receiveDate, 1699999999);

    const KakaoGiftboxEntry gift = KakaoGiftboxEntry::Read(dragon);
    EXPECT_EQ(gift.kind, 1) << "a friend gift reads the item keys for every reward type";
    EXPECT_EQ(gift.count, 2);
    EXPECT_EQ(gift.race, 1);
}

TEST(GiftboxRows, ReceiveDatesOutsideWhatADateHoldsReadAsMissing) {
    // Zero is a valid date and stays 0, while a negative number, text and a missing key all read
    // as -1. 1e20 is beyond what 64 bits can hold and must be refused before it is converted.
    // 2147483648 is one more than a signed 32-bit number can hold, so the seconds have to stay 64
    // bits wide all the way.
    const std::pair<const char*, int64_t> cases[] = {
        {R"({"RECEIVE_DATE":1500000000.75})", 1500000000},
        {R"({"RECEIVE_DATE":0})", 0},
        {R"({"RECEIVE_DATE":-5})", -1},
        {R"({"RECEIVE_DATE":1e20})", -1},
        {R"({"RECEIVE_DATE":"soon"})", -1},
        {R"({})", -1},
        {R"({"RECEIVE_DATE":2147483648})", 2147483648},
        {R"({"RECEIVE_DATE":4102444800})", 4102444800},
    };
    for (const auto& [json, expected] : cases) {
        PropertyTree row;
        ASSERT_TRUE(row.Parse(json));
        EXPECT_EQ(gift_rows::ReadReceiveDate(row), expected) << json;
    }
}

class GiftboxSlots : public GiftboxServerTest {};

TEST_F(GiftboxSlots, TheAgeShowsOnlyItsLargestWholeUnit) {
    // The fixture's clock counts milliseconds, the receive dates count seconds.
    const int64_t nowSeconds = now / 1000;
    // Text 9 is the unit for seconds, 8 for minutes, 7 for hours and 6 for days. The pairs 59 and
    // 60 or 86399 and 86400 sit on both sides of a change of unit. 90000 seconds are 25 hours and
    // show as 1 day, the odd hour dropped. A date 300 seconds in the future shows 0 seconds
    // instead of a negative age.
    const struct {
        int64_t ago;
        const char* amount;
        int unitText;
    } cases[] = {{59, "59", 9},   {60, "1", 8},    {3599, "59", 8}, {86399, "23", 7},
                 {86400, "1", 6}, {90000, "1", 6}, {-300, "0", 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(SceneGiftbox::GetElapsedTimeText(nowSeconds - c.ago),
                  c.amount + ::GetText("SceneGiftbox", c.unitText))
            << c.ago << " s ago";
    }
}

TEST_F(GiftboxSlots, RewardBoxesSitAboveTheirAnchorAndFriendGiftsTwoToARow) {
    GiftboxEntry item;
    item.no = 4;
    item.rewardType = 1;
    item.kind = 5;
    item.refId = 0;
    item.count = 10;
    // Both further presents start as copies of the item, so they differ from it only in the fields
    // set here.
    GiftboxEntry dragon = item;
    dragon.no = 5;
    dragon.rewardType = 2;
    dragon.race = 0;
    dragon.level = 1;
    GiftboxEntry none = item;
    none.rewardType = 3;
    // The second argument is the row: the dragon is built at row 2 and must therefore lie two unit
    // heights down, whatever its present number.
    std::unique_ptr<UIPanel> itemUnit = Box().CreatePresentUnit(item, 0);
    std::unique_ptr<UIPanel> dragonUnit = Box().CreatePresentUnit(dragon, 2);
    std::unique_ptr<UIPanel> bare = Box().CreatePresentUnit(none, 1);
    ASSERT_TRUE(itemUnit && dragonUnit && bare);
    const UIElement* anchor = itemUnit->GetChild("reward_image");
    ASSERT_NE(anchor, nullptr);
    // The anchor is only a place mark. It stays hidden, and the reward box is put relative to it:
    // 8 points higher for an item, 14 for a dragon.
    EXPECT_FALSE(anchor->IsRender());
    ASSERT_NE(itemUnit->GetChild("giftbox_reward"), nullptr);
    EXPECT_EQ(itemUnit->GetChild("giftbox_reward")->GetPosition().y, anchor->GetPosition().y - 8);
    EXPECT_EQ(dragonUnit->GetChild("giftbox_reward")->GetPosition().y, anchor->GetPosition().y - 14);
    EXPECT_EQ(bare->GetChild("giftbox_reward"), nullptr) << "no box for another reward type";
    EXPECT_EQ(dragonUnit->GetPosition().y, 2 * Box().presentUnitHeight);
    EXPECT_EQ(dragonUnit->GetName(), "Unit_Giftbox_5");
    EXPECT_EQ(bare->GetChild("sender")->GetText(), "From. " + ::GetText("SceneGiftbox", 3))
        << "no sender name";

    KakaoGiftboxEntry gift;
    gift.rewardType = 1;
    gift.kind = 5;
    gift.refId = 3;
    gift.count = 12;
    UIPoint at[4];
    // Slots fill from left to right and then downwards: the column is the index modulo 2 and the
    // row is the index divided by 2, so index 3 lands at one width and one height.
    for (int32_t i = 0; i < 4; ++i) {
        gift.no = 20 + i;
        std::unique_ptr<UIPanel> unit = Box().CreateFriendGiftUnit(gift, i);
        ASSERT_TRUE(unit);
        at[i] = unit->GetPosition();
        EXPECT_EQ(unit->GetChild("count")->GetText(), "+12");
    }
    const int32_t w = Box().friendGiftUnitWidth;
    const int32_t h = Box().friendGiftUnitHeight;
    EXPECT_EQ(at[0], (UIPoint{0, 0}));
    EXPECT_EQ(at[1], (UIPoint{w, 0}));
    EXPECT_EQ(at[2], (UIPoint{0, h}));
    EXPECT_EQ(at[3], (UIPoint{w, h}));
    KakaoGiftboxEntry dragonGift = gift;
    dragonGift.rewardType = 2;
    // The temporary unit lives until the end of the full expression, so the child is still there
    // when its position is read; only the number is kept.
    const int32_t itemY = Box().CreateFriendGiftUnit(gift, 0)->GetChild("giftbox_reward_0")->GetPosition().y;
    const int32_t dragonY =
        Box().CreateFriendGiftUnit(dragonGift, 0)->GetChild("giftbox_reward_0")->GetPosition().y;
    // The sign is the reverse of the present slots. There the dragon's box is 6 points higher than
    // the item's, 14 against 8; here it ends up 6 points lower.
    EXPECT_EQ(dragonY, itemY + 6) << "the final placement takes the box's lift off again";
}

// A friend gift's reward box shows its figure and count badge as the item box decides, beside the
// slot's own "+N": a currency's amount, an item's badge.
TEST_F(GiftboxSlots, AFriendGiftsBoxKeepsItsOwnFigure) {
    KakaoGiftboxEntry gift;
    gift.no = 30;
    gift.rewardType = 1;
    gift.count = 10;
    // Kind 5 is a currency and kind 6 an item, so both ways of showing an amount are covered.
    for (const auto& [kind, id] : {std::pair{5, 3}, std::pair{6, 3001}}) {
        SCOPED_TRACE(kind);
        gift.kind = kind;
        gift.refId = id;
        std::unique_ptr<UIPanel> unit = Box().CreateFriendGiftUnit(gift, 0);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->GetChild("count")->GetText(), "+10");
        const UIElement* box = unit->GetChild("giftbox_reward_0");
        ASSERT_NE(box, nullptr);
        std::unique_ptr<UIElement> alone = SceneManager::Get().CreateUIElement("UtilityUI3", "pnl_item");
        // Checked first because the call below uses static_cast, which does not test the type.
        ASSERT_NE(dynamic_cast<UIPanel*>(alone.get()), nullptr);
        // This second box, filled outside any slot, is the yardstick: the one in the slot must
        // show and hide the same figures with the same texts.
        RewardItemList::Get().SetItemBoxImage(static_cast<UIPanel*>(alone.get()), kind, id, 10, false, false,
                                              true, nullptr, -1, -1, 0.5f);
        int32_t figures = 0;
        for (const char* figure : {"txt_currency", "txt_count", "img_count_bg"}) {
            const UIElement* shown = SceneManager::FindChildByName(box, figure, true);
            const UIElement* decided = SceneManager::FindChildByName(alone.get(), figure, true);
            ASSERT_TRUE(shown != nullptr && decided != nullptr) << figure;
            EXPECT_EQ(shown->IsRender(), decided->IsRender()) << figure;
            EXPECT_EQ(shown->GetText(), decided->GetText()) << figure;
            // Two boxes that both hide everything would also match, so the visible figures are
            // counted and at least one is demanded.
            figures += shown->IsRender() ? 1 : 0;
        }
        EXPECT_GT(figures, 0) << "the box shows no figure of its own";
    }
}

TEST_F(GiftboxSlots, TheNextPageOffsetIsTheListPulledSeventyPointsPastItsEnd) {
    // The offset is rows times unit height, less the panel height, plus 70. In the last case 4
    // rows of 120 give 480 - 300 + 70 = 250.
    const struct {
        int32_t rows, unitHeight, panelHeight, offset;
    } cases[] = {// Twelve rows of 100 are 1,200 points of content: 1,200 - 300 + 70.
                 {12, 100, 300, 970},
                 // Five friend gifts make three rows of 120: 360 - 300 + 70.
                 {SceneGiftbox::FriendGiftRows(5), 120, 300, 130},
                 {4, 120, 300, 250}};
    for (const auto& c : cases)
        EXPECT_EQ(SceneGiftbox::NextPageOffset(c.rows, c.unitHeight, c.panelHeight), c.offset) << c.rows;
    // An even number of gifts fills its rows exactly; only an odd one, like the five above, adds a
    // half-filled row.
    EXPECT_EQ(SceneGiftbox::FriendGiftRows(4), 2);
}

class GiftboxReplies : public GiftboxServerTest {
protected:
    // Show asks for the first page and Answer brings in its reply. The reply tests call this first
    // because they look at presents and slots that exist only after the page has arrived.
    void OpenBox() {
        Show(SceneGiftbox::kName);
        Answer();
        ASSERT_EQ(Box().presents.size(), 10u);
    }
    // Does by hand what a tap on a slot would lead to. The replies used here do not say which
    // present they belong to, so the box is told its number first, and the reply is queued before
    // the request that will fetch it.
    void AcceptWithReply(int32_t presentNo, const std::string& reply) {
        Box().pendingPresentNo = presentNo;
        server.QueueReply("inven", "present_accept", reply);
        ASSERT_EQ(RequestInvenPresentAccept(presentNo), 1);
        Answer();
    }
};

TEST_F(GiftboxReplies, ALairListInThePresentReloadsTheLairsAndLeavesTheSlotUntaken) {
    OpenBox();
    // The setting and the lairs are emptied first, so lair 801 and the value "n" can only come
    // from this reply.
    SetUserSetting("lair", "");
    OwnTown().lairs.clear();
    AcceptWithReply(14,
                    R"({"S":0,"D":{"PRESENT":{"DATA":{"LAIR_LIST":[{"LAIR_NO":801,"RACE":0,"LEVEL":1}]}}}})");
    EXPECT_EQ(OwnTown().lairs.count(801), 1u);
    EXPECT_EQ(GetUserSetting("lair"), "n");
    UIElement* unit = Unit(Box().presentPanel, "Unit_Giftbox_14");
    ASSERT_NE(unit, nullptr);
    // A lair list is not handled like an ordinary reward: the lairs are updated, but the button to
    // accept stays and the row is not marked as accepted.
    EXPECT_TRUE(unit->GetChild("AcceptGift")->IsRender());
    EXPECT_FALSE(Box().presents[1].accepted);
}

TEST_F(GiftboxReplies, ADamagedRewardCountAppliesNothing) {
    OpenBox();
    // The reply carries more than the count of 2000000. Comparing the gold before and after shows
    // that the bad count stops the rest of the reply from being applied as well.
    const int32_t goldBefore = OwnTown().gold;
    AcceptWithReply(11,
                    R"({"S":0,"D":{"PRESENT":{"OBJECT_KIND":{"OBJECT_KIND":1,"REF_ID":1004,"CNT":2000000}},
        "T":[1,0,999999,0,0,0,0,0,0]}})");
    EXPECT_FALSE(Box().presents[0].accepted);
    EXPECT_EQ(OwnTown().gold, goldBefore);
    EXPECT_FALSE(recorder.alerts.empty()) << "the dispatcher's failure message";
}

TEST_F(GiftboxReplies, RubyRewardsAreReportedWithTheirReasonAndGoldIsNot) {
    OpenBox();
    // Within kind 5 the REF_ID tells the currencies apart, 1 for rubies and 0 for gold. The
    // amounts 50 and 70 differ so that each can be recognised in the log.
    AcceptWithReply(11, R"({"S":0,"D":{"PRESENT":{"OBJECT_KIND":{"OBJECT_KIND":5,"REF_ID":1,"CNT":50}}}})");
    AcceptWithReply(14, R"({"S":0,"D":{"PRESENT":{"OBJECT_KIND":{"OBJECT_KIND":5,"REF_ID":0,"CNT":70}}}})");
    int rubies = 0;
    int gold = 0;
    for (const std::string& line : AnalyticsLog::Get().Lines()) {
        // Only lines that carry the gift reason count; other entries in the log may contain the
        // same digits.
        if (line.find("GM送礼") == std::string::npos) continue;
        rubies += line.find("50") != std::string::npos ? 1 : 0;
        gold += line.find("70") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(rubies, 1);
    EXPECT_EQ(gold, 0);
}

TEST_F(GiftboxReplies, AFriendGiftLeavesTheListEvenWithoutAReward) {
    OpenBox();
    // The friend gifts are loaded when their tab is opened, so the click needs an Answer of its
    // own before a gift can be accepted.
    Click(Box(), "KakaoGiftTabBottom");
    Answer();
    Box().pendingFriendGiftNo = 7;
    server.QueueReply("inven", "kakao_accept", R"({"S":0,"D":{}})");
    ASSERT_EQ(RequestInvenKakaoAccept(7), 1);
    Answer();
    // The tab starts with gifts 5 to 9. Number 7 leaves although the reply's data is empty, and
    // the others keep their order.
    EXPECT_EQ(FriendGiftNumbers(), (std::vector<int32_t>{5, 6, 8, 9}));
    EXPECT_EQ(Unit(Box().friendGiftPanel, "Unit_KakaoGiftbox_7"), nullptr);
}

TEST_F(GiftboxReplies, AnOversizedPageIsDamagedAndShowsNothing) {
    std::string rows;
    // One row more than a page may hold, each with just a number; the comma goes before every row
    // but the first.
    for (int32_t i = 1; i <= gift_rows::kMaxPageRows + 1; ++i)
        rows += std::string(i > 1 ? "," : "") + R"({"NO":)" + std::to_string(i) + "}";
    server.QueueReply("inven", "present_list", R"({"S":0,"D":{"PRESENTS":[)" + rows + "]}}");
    Show(SceneGiftbox::kName);
    Answer();
    // The page is refused as a whole, not cut down to the limit. The request flag and the loading
    // display must still be cleared, or the box would stay waiting for a page that has already
    // been answered.
    EXPECT_TRUE(Box().presents.empty());
    EXPECT_FALSE(Box().presentsRequesting);
    EXPECT_FALSE(LoadingShown());
}

}  // namespace giftbox_rows_test
