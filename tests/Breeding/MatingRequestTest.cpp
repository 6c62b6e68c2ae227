// The mating request screen over the sample bundle: paging and its page text, the cool-down
// timers and the unlock price, the cost of a mating with and without buffs, the buff row, the
// sprite offsets, the parts-grade hints, and the clicks with their checks, popups and requests.
#include <gtest/gtest.h>

#include <string_view>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Breeding/BreedingTestSupport.h"
#include "Data/LairExpandMasterRecord.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Breeding/BreedingRules.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"
#include "State/TimerFinishPrice.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIPanelImage.h"
#include "support/PopupDismissal.h"

namespace {

// Drives the request screen over a town with the dragons 11 to 14. A test sets up the town, opens
// the screen with a partner, lets OnUpdate work out prices and marks, then clicks. Nothing is
// sent: requests stay in the network queue, where their bodies are compared, and questions are
// answered through AnswerPopup.
class MatingRequestTest : public BreedingScreensTest {
protected:
    void SetUp() override {
        BreedingScreensTest::SetUp();
        if (HasFatalFailure()) return;
        // The screen lists own dragons in ascending order, so 11 is the one on show after opening.
        // The tests therefore change dragon 11 as the own side and 14 as the partner.
        for (int32_t n : {11, 12, 13, 14}) AddDragon(*town, n);
    }
    UIElement* OwnPanel() const { return request->GetChild("MyDragonPanel_MatingRequest"); }
    UIElement* PartnerPanel() const { return request->GetChild("FriendDragonPanel_MatingRequest"); }
    UIElement* Background() const { return request->GetChild("Background_MatingRequest"); }
};

// The list holds the partner 14 as well, since it is an own dragon too. Going left from the first
// page leads to the last, and going right from the last leads back to the first.
TEST_F(MatingRequestTest, PagingWrapsAroundAndThePageTextFollowsIt) {
    OpenRequest(14);
    EXPECT_EQ(request->myDragonNos, (std::vector<int32_t>{11, 12, 13, 14})) << "every own dragon, ascending";
    struct Step {
        const char* button;
        const char* page;
    };
    // The rows build on each other, because the page reached by one is the start of the next: 1,
    // 2, 1, 4 and 1 again. Their order cannot be changed freely.
    const Step steps[] = {{"MyRightButton_MatingRequest", "2 / 4"},
                          {"MyLeftButton_MatingRequest", "1 / 4"},
                          {"MyLeftButton_MatingRequest", "4 / 4"},
                          {"MyRightButton_MatingRequest", "1 / 4"}};
    for (const Step& step : steps) {
        Click(request, step.button);
        EXPECT_EQ(TextOf(Background(), "txt_dragon_index"), step.page) << step.button;
    }
    EXPECT_EQ(TextOf(OwnPanel(), "dragon_name"), "Lv. 3 D11");
    EXPECT_EQ(TextOf(PartnerPanel(), "dragon_name"), "Lv. 3 D14");
    // The screen answers 1 for a button it knows even when the event makes it do nothing, and 0
    // for a name it does not know, as the last check shows.
    EXPECT_EQ(request->MsgProc("MyRightButton_MatingRequest", kEventPress, nullptr), 1)
        << "a press does nothing";
    EXPECT_EQ(TextOf(Background(), "txt_dragon_index"), "1 / 4");
    EXPECT_EQ(request->MsgProc("Nothing_MatingRequest", kEventClick, nullptr), 0);
}

// The price adds up both sides, each with its own started periods. As long as one dragon rests,
// the unlock button with its price takes the place of the request button and the mating gold.
TEST_F(MatingRequestTest, CooldownsShowTheirTimersAndPriceTheUnlock) {
    struct Case {
        int64_t ownLeftMs;      // 0: no cool-down
        int64_t partnerLeftMs;  // -1: no cool-down (the partner is a dragon of the own town)
        const char* ownTimer;   // null: hidden
        int32_t price;          // 0: the request button instead
    };
    // In the second row 999 ms are less than a whole second: the timer reads 0:00:00, yet the
    // dragon still rests and the unlock costs 1. In the third, 600 s give (600 - 1) / 600 + 1 = 1
    // and the partner's 60 s give another 1, so 2 together.
    const Case cases[] = {
        {3725400, -1, "1:02:05", 7},  // (3725 - 1) / 600 + 1
        {999, -1, "0:00:00", 1},
        {600000, 60000, "0:10:00", 2},  // both cooling, one started period each
        {0, -1, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ownLeftMs);
        // The table's "no cool-down" is written as an end of 0, not as the clock, which is how a
        // dragon that never rested looks.
        town->dragons[11]->matingCooldownEndMs = c.ownLeftMs ? kNowMs + c.ownLeftMs : 0;
        town->dragons[14]->matingCooldownEndMs = c.partnerLeftMs < 0 ? 0 : kNowMs + c.partnerLeftMs;
        OpenRequest(14);
        request->OnUpdate();
        EXPECT_EQ(request->unlockPrice, c.price);
        EXPECT_EQ(Shown(OwnPanel(), "remain_time"), c.ownTimer != nullptr);
        EXPECT_EQ(Shown(OwnPanel(), "mate_disable_icon"), c.ownTimer != nullptr);
        if (c.ownTimer) {
            EXPECT_EQ(TextOf(OwnPanel(), "remain_time"), c.ownTimer);
        }
        EXPECT_EQ(Shown(PartnerPanel(), "remain_time"), c.partnerLeftMs > 0);
        EXPECT_EQ(request->GetChild("RequestButton_MatingRequest")->IsRender(), c.price == 0);
        EXPECT_EQ(request->GetChild("UnlockButton_MatingRequest")->IsRender(), c.price > 0);
        EXPECT_EQ(Shown(Background(), "mating_gold"), c.price == 0);
        if (c.price > 0) {
            EXPECT_EQ(TextOf(request->GetChild("UnlockButton_MatingRequest"), "unlock_price"),
                      std::to_string(c.price));
        }
        // Closed so that the next case opens the screen anew with its own cool-downs.
        SceneManager::Get().CloseScene(SceneMatingRequest::kSceneName, true);
    }
}

// Whole-number division drops the rest: (12345 + 6789) / 100 = 191. The 20 percent buff takes off
// 191 * 20 / 100 = 38, which leaves 153. The energy buff does not add to the one energy but
// replaces it, so 3 is shown.
TEST_F(MatingRequestTest, TheMatingCostsAHundredthOfBothPricesLessTheGoldBuffAndOneEnergy) {
    town->dragons[11]->partsPrice = 12345;
    town->dragons[14]->partsPrice = 6789;
    OpenRequest(14);
    request->OnUpdate();
    EXPECT_EQ(request->matingGold, 191);
    EXPECT_EQ(TextOf(Background(), "mating_gold"), "191");
    EXPECT_EQ(TextOf(Background(), "mating_energy"), "1") << "no energy buff";
    AddBuff("mating_gold_rate_down", 20);
    AddBuff("mating_energy_fix", 3);
    // The buffs came after the first update, so the costs have to be worked out again before they
    // are read.
    request->OnUpdate();
    EXPECT_EQ(request->matingGold, 153) << "191 - 38";
    EXPECT_EQ(TextOf(Background(), "mating_energy"), "3");
}

// A buff counts only while the dragon wears the very part it names in that slot. Slots 1 and 7
// match, while slot 4 wears part 2 and its buff names part 3. The skipped buff leaves no gap: slot
// 7 takes the second unit.
TEST_F(MatingRequestTest, WornBuffPartsShowTheirIconsCentredAndTheRestAreHidden) {
    DragonData& own = *town->dragons[11];
    own.costume[1] = 5;
    own.costume[7] = 9;
    own.costume[4] = 2;
    own.matingBuffs = {{1, 5}, {7, 9}, {4, 3}};  // slot 4 names a part the dragon no longer wears
    OpenRequest(14);
    const int32_t x0 = request->buffUnitX;
    // The screen keeps the template place of the units here, and -1 would mean that it has not
    // been read. The positions below are measured from it.
    ASSERT_NE(x0, -1);
    EXPECT_TRUE(Shown(OwnPanel(), "Buff1Unit_MatingRequest"));
    EXPECT_TRUE(Shown(OwnPanel(), "Buff2Unit_MatingRequest"));
    EXPECT_FALSE(Shown(OwnPanel(), "Buff3Unit_MatingRequest"));
    EXPECT_FALSE(Shown(OwnPanel(), "Buff4Unit_MatingRequest"));
    // The row moves left by 23 for each buff shown, so that it stays centred: two buffs give 67 +
    // 46 = 113. The units stand 46 apart, which puts the second at 67.
    EXPECT_EQ(Child(OwnPanel(), "Buff1Unit_MatingRequest")->GetPosition().x, x0 - 113);
    EXPECT_EQ(Child(OwnPanel(), "Buff2Unit_MatingRequest")->GetPosition().x, x0 - 67);
    auto* icon1 =
        dynamic_cast<UIPanelImage*>(Child(Child(OwnPanel(), "Buff1Unit_MatingRequest"), "part_image"));
    auto* icon2 =
        dynamic_cast<UIPanelImage*>(Child(Child(OwnPanel(), "Buff2Unit_MatingRequest"), "part_image"));
    ASSERT_NE(icon1, nullptr);
    ASSERT_NE(icon2, nullptr);
    EXPECT_EQ(icon1->GetImageName(), "2_spread\\s_icon_05_2.png");
    EXPECT_EQ(icon2->GetImageName(), "2_spread\\s_icon_11_2.png");
    EXPECT_EQ(icon1->GetSize().width, 47);
    EXPECT_TRUE(Shown(OwnPanel(), "buff_back"));
    EXPECT_EQ(Child(OwnPanel(), "BuffDescUnit_MatingRequest")->GetPosition().x, 173 - 46);
    // Six worn buffs: the four units show the first four.
    for (int32_t slot : {0, 2, 3, 5}) {
        // With slots 1 and 7 this makes six worn buffs. Slot 4 still names a part that is not worn
        // and stays out of the count.
        own.costume[static_cast<size_t>(slot)] = 1;
        own.matingBuffs[slot] = 1;
    }
    // Paging away and back makes the screen lay out the row of dragon 11 again from the changed
    // costume.
    Click(request, "MyRightButton_MatingRequest");
    Click(request, "MyLeftButton_MatingRequest");
    for (const char* unit : {"Buff1Unit_MatingRequest", "Buff4Unit_MatingRequest"})
        EXPECT_TRUE(Shown(OwnPanel(), unit));
    // Only the four shown units count for the centring: 4 * 23 = 92. Counting all six buffs would
    // push the row too far left.
    EXPECT_EQ(Child(OwnPanel(), "Buff1Unit_MatingRequest")->GetPosition().x, x0 - 67 - 92);
    // A dragon without a worn buff hides the row's background and descriptions.
    Click(request, "MyRightButton_MatingRequest");
    // Dragon 12 is on show now and has no mating buffs, so what dragon 11 left in the row must be
    // cleared away.
    EXPECT_FALSE(Shown(OwnPanel(), "Buff1Unit_MatingRequest"));
    EXPECT_FALSE(Shown(OwnPanel(), "buff_back"));
    EXPECT_FALSE(Shown(OwnPanel(), "BuffUpDescUnit_MatingRequest"));
}

// A dragon shown as a hatchling stands 5 to the right and 10 up, one of race 1 stands 5 to the
// left and 10 down, and one of race 0 stays in place.
TEST_F(MatingRequestTest, OwnSpritesStandOffsetByLookFromTheTemplatePlace) {
    town->dragons[11]->forcedHatchling = true;
    town->dragons[12]->race = 1;
    town->dragons[13]->race = 0;
    OpenRequest(14);
    // The offsets are taken from this stored place, not from where the sprite stands at the
    // moment. Otherwise they would add up from page to page.
    const int32_t x0 = request->dragonSpriteX;
    const int32_t y0 = request->dragonSpriteY;
    const std::pair<int32_t, int32_t> expected[] = {{x0 + 5, y0 - 10}, {x0 - 5, y0 + 10}, {x0, y0}};
    for (const auto& [x, y] : expected) {
        const UIPoint at = Child(OwnPanel(), "dragon_sprite")->GetPosition();
        EXPECT_EQ(at.x, x);
        EXPECT_EQ(at.y, y);
        // The click comes after the check, so the three rows meet the dragons 11, 12 and 13 in
        // that order.
        Click(request, "MyRightButton_MatingRequest");
    }
}

// The energy checked is the energy shown and charged (one, or what the energy buff fixes): short of
// it the player is offered the energy shop, never a request the server refuses.
TEST_F(MatingRequestTest, TheRequestChecksGoldThenEnergyThenTheHatcheryAndSendsThePlainBody) {
    // Twelve slots are filled, but only the first ten go into the request: the two 9s at the end
    // are missing from the "tc" expected below.
    town->dragons[14]->costume = {3, 0, 12, 5, 1, 1, 0, 2, 7, 4, 9, 9};
    State().constants.MAX_LAIR_CNT_IN_TOWN = 3;
    // The first row costs 5,000 gold and the second 20 rubies. With step 1 taken the hatchery
    // holds 3 + 1 = 4, and the next step would raise it to 6.
    Store().lairExpands = {{1, {1, 1, 0, 5000}}, {2, {2, 2, 1, 20}}};
    town->lairExpandStep = 1;
    struct Case {
        int32_t gold;
        int32_t energy;
        int32_t lairs;
        const char* command;     // the popup's first command; "" one button; null: sent
        int32_t energyFix = -1;  // the "mating_energy_fix" buff's value; -1: no such buff
    };
    // A case that falls short in several things is stopped by the first check that fails. Four
    // eggs fill the capacity of 4, while three leave room for one more, so only then can the
    // request go out.
    const Case cases[] = {
        {0, 0, 9, "GotoShopGold"},  // gold first, whatever else is short
        {100000, 0, 9, "GotoShopEnergy"},
        {100000, 1, 4, "LairExpand"},  // capacity 3 + 1 = 4
        {100000, 1, 3, nullptr},
        {100000, 2, 3, "GotoShopEnergy", 3},  // the buff fixes the cost at 3: 2 is short of it
        {100000, 3, 3, nullptr, 3},
        {100000, 1, 3, nullptr, 0},  // a buff of 0 fixes nothing: one energy, as the server charges
        {100000, 0, 3, "GotoShopEnergy", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gold << " gold, " << c.energy << " energy, fix " << c.energyFix);
        DismissPopups();
        // Buffs filed by an earlier case would otherwise still fix the energy for this one.
        State().buffs.clear();
        // A value of 0 does file a buff, and only -1 leaves it out. The last two cases need that
        // difference.
        if (c.energyFix >= 0) AddBuff("mating_energy_fix", c.energyFix);
        town->gold = c.gold;
        town->energy = c.energy;
        town->lairCount = c.lairs;
        // Emptied so that the queue shows what this click alone has sent.
        NetworkUnit::Get().Clear();
        OpenRequest(14);
        request->OnUpdate();
        // Taken after opening and updating, so that the difference comes from the click alone.
        const size_t popups = PopupCount();
        Click(request, "RequestButton_MatingRequest");
        if (c.command) {
            ASSERT_EQ(PopupCount(), popups + 1);
            EXPECT_EQ(PopupCommand(), c.command);
            EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
            if (std::string_view(c.command) == "LairExpand") {
                // The question names the capacity now, the capacity after the step and its price:
                // from 4 to 6 for 20 rubies.
                EXPECT_EQ(Popup()->message,
                          FormatText(GetText("SceneMatingRequest.0004"), 4, 6, "20", "红宝石", 2));
            }
        } else {
            EXPECT_EQ(OnlyQueued(8000), R"({"n":11,"ta":5001,"tn":14,"tc":"3,0,12,5,1,1,0,2,7,4"})");
            // The reply will not name the own dragon, so the screen has to remember which one it
            // sent.
            EXPECT_EQ(request->sentDragonNo, 11);
        }
        SceneManager::Get().CloseScene(SceneMatingRequest::kSceneName, true);
    }
}

// The hatchery is full in both halves, and neither popup offers an expansion. The step stays at
// the last one when the switch is taken away, yet the text changes from 0006 to 0007, so the
// switch is looked at before the next step.
TEST_F(MatingRequestTest, AFullHatcheryWithoutAFurtherStepOrWithoutTheSwitchSaysSoInOneButton) {
    State().constants.MAX_LAIR_CNT_IN_TOWN = 2;
    town->lairCount = 9;
    town->lairExpandStep = 2;  // the last sample step
    OpenRequest(14);
    Click(request, "RequestButton_MatingRequest");
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->message, GetText("SceneMatingRequest.0006"));
    EXPECT_EQ(Popup()->buttons.size(), 1u);
    Store().constants.erase("ENABLE_LAIR_UPGRADE");
    Click(request, "RequestButton_MatingRequest");
    EXPECT_EQ(Popup()->message, GetText("SceneMatingRequest.0007"));
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
}

// The click on the parts-grade button only asks. The mating goes out with "h":1 once the question
// is answered, and the cash for the support is checked before the question is put.
TEST_F(MatingRequestTest, ThePartsGradeMatingAsksFirstAndAddsH) {
    State().constants.dragonPartsGradeEnabled = true;
    town->partsGrade = 2;
    DragonData& own = *town->dragons[11];
    own.partsGrade = 1;
    own.partsPrice = 900000000;
    town->gold = 2000000000;
    // The level is set to the highest, as in the table of hints below, where the support is
    // offered to a dragon at that level.
    own.level = Store().maxDragonLevel;
    town->dragons[14]->partsGrade = 1;
    OpenRequest(14);
    request->OnUpdate();
    ASSERT_TRUE(request->GetChild("btn_parts_grade")->IsRender())
        << "due: grade 1 below 2, town at 2, price above";
    // The support is looked up by the own dragon's present grade, which is 1, not by the grade it
    // would reach.
    const int32_t support = Store().GetPartsGradeSupportCash(1);
    EXPECT_EQ(TextOf(request->GetChild("btn_parts_grade"), "txt_amount"), std::to_string(support));
    // One short of the support and then exactly the support: the exact amount is enough.
    town->cash = support - 1;
    Click(request, "btn_parts_grade");
    EXPECT_EQ(PopupCommand(), "GotoShopGold") << "the support's shortage leads to the gold tab";
    town->cash = support;
    Click(request, "btn_parts_grade");
    EXPECT_EQ(PopupCommand(), "PartsGradeUp");
    EXPECT_EQ(Popup()->message, std::to_string(support) + GetText("SceneMatingRequest.0010"));
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty()) << "nothing before the answer";
    EXPECT_TRUE(request->AnswerPopup("PartsGradeUp"));
    // Only the marks that matter here are looked for, because the body also carries the partner's
    // costume text.
    const std::string body = OnlyQueued(8000);
    EXPECT_NE(body.find("\"h\":1"), std::string::npos) << body;
    EXPECT_NE(body.find("\"n\":11"), std::string::npos) << body;
}

// Walks through the hint rows one at a time. Each case sets the switch, the three grades, price,
// level and cool-down of the same dragons, then checks two separate results: which pair of marks
// is in use, and what the hint line does.
TEST_F(MatingRequestTest, ThePartsGradeHintAndTheActiveMarkPairFollowTheFirstMatchingRow) {
    // Target grade G = 2: S is the price floor of grade 1, LMAX the highest dragon level.
    const int32_t floor = Store().GetTopGradePriceFloor(1);
    // Taken from the loaded data so that the cases sit right at the limits: a price equal to the
    // floor is too low, and one gold more is enough.
    const int32_t top = Store().maxDragonLevel;
    // The cases need a level one below the highest that is still a real level.
    ASSERT_GT(top, 1);
    constexpr int kUnchanged = 0;  // the hint keeps what it showed
    constexpr int kHidden = -1;
    struct Case {
        const char* row;
        bool switchOn;
        int32_t town, own, partner;  // the parts grades T, O and F
        bool priceAbove;             // P > S, else P = S
        bool topLevel;               // L = LMAX, else one below
        bool cooling;                // the own dragon cools down
        bool extended;               // the extended pair is the active one
        int hint;                    // text key SceneMatingRequest 00nn, kHidden or kUnchanged
    };
    // With the partner's grade above the own one, a low price or level leads to text 21. Once both
    // are met and the town's grade is 1, text 22 comes instead. The rows that differ only in the
    // cool-down show that resting changes neither the pair nor the hint. With the switch off, a
    // graded partner hides the hint, while an ungraded one leaves it as it was.
    const Case cases[] = {
        {"support offered", true, 2, 1, 0, true, true, false, true, 20},
        {"support offered, cooling", true, 2, 1, 0, true, true, true, true, 20},
        {"own grade reached", true, 0, 2, 0, false, false, false, true, kHidden},
        {"partner above, own price too low", true, 2, 1, 2, false, true, false, false, 21},
        {"partner above, own level too low", true, 2, 1, 2, true, false, false, false, 21},
        {"partner above, town too low", true, 1, 1, 2, true, true, false, false, 22},
        {"partner above, town too low, cooling", true, 1, 1, 2, true, true, true, false, 22},
        {"no row", true, 2, 1, 1, false, true, false, false, kHidden},
        {"no row, grade 0", true, 2, 0, 0, true, true, false, false, kHidden},
        {"switch off, partner graded", false, 2, 1, 1, true, true, false, false, kHidden},
        {"switch off, partner ungraded", false, 2, 1, 0, true, true, false, false, kUnchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        State().constants.dragonPartsGradeEnabled = c.switchOn;
        town->partsGrade = c.town;
        DragonData& own = *town->dragons[11];
        own.partsGrade = c.own;
        own.partsPrice = c.priceAbove ? floor + 1 : floor;
        own.level = c.topLevel ? top : top - 1;
        own.matingCooldownEndMs = c.cooling ? kNowMs + 60000 : 0;
        town->dragons[14]->partsGrade = c.partner;
        OpenRequest(14);
        // What the hint showed before this step: a row that leaves it alone keeps it.
        Child(Background(), "img_bg_tip_1")->Show();
        Child(Background(), "txt_tip_1")->Show();
        Child(Background(), "txt_tip_1")->SetText("before");
        request->OnUpdate();
        // The cool-down picks the mark within the active pair: the available one while the dragon
        // is free, the unavailable one while it rests. The other pair must be hidden completely,
        // or two marks would be drawn at once.
        const char* active = c.extended ? "mate_available_ex" : "mate_available";
        const char* activeRefused = c.extended ? "mate_unavailable_ex" : "mate_unavailable";
        const char* other = c.extended ? "mate_available" : "mate_available_ex";
        const char* otherRefused = c.extended ? "mate_unavailable" : "mate_unavailable_ex";
        EXPECT_EQ(Shown(Background(), active), !c.cooling);
        EXPECT_EQ(Shown(Background(), activeRefused), c.cooling);
        EXPECT_FALSE(Shown(Background(), other));
        EXPECT_FALSE(Shown(Background(), otherRefused));
        // An unchanged hint counts as shown, because it was made visible just before the update.
        const bool hintShown = c.hint != kHidden;
        EXPECT_EQ(Shown(Background(), "img_bg_tip_1"), hintShown);
        EXPECT_EQ(Shown(Background(), "txt_tip_1"), hintShown);
        if (c.hint > 0) {
            EXPECT_EQ(TextOf(Background(), "txt_tip_1"), GetText("SceneMatingRequest", c.hint));
        } else if (c.hint == kUnchanged) {
            EXPECT_EQ(TextOf(Background(), "txt_tip_1"), "before");
        }
        SceneManager::Get().CloseScene(SceneMatingRequest::kSceneName, true);
    }
}

// The 3,725 seconds cost 7, so 5 cash leads to the ruby shop and exactly 7 brings the question.
// The price is sent along as "c", and nothing is queued until the answer.
TEST_F(MatingRequestTest, TheUnlockAsksOrSendsToTheShopAndSendsNothingOnceTheCooldownsEnded) {
    town->dragons[11]->matingCooldownEndMs = kNowMs + 3725400;
    OpenRequest(14);
    request->OnUpdate();
    town->cash = 5;
    Click(request, "UnlockButton_MatingRequest");
    EXPECT_EQ(PopupCommand(), "GotoShopRuby") << "cash 5 below the price 7";
    town->cash = 7;
    Click(request, "UnlockButton_MatingRequest");
    EXPECT_EQ(PopupCommand(), "UnlockMating");
    EXPECT_TRUE(request->AnswerPopup("UnlockMating"));
    EXPECT_EQ(OnlyQueued(8003), R"({"n":11,"ta":5001,"tn":14,"c":7})");
    // The cool-down ends while the question is open: no request with a price of 0.
    NetworkUnit::Get().Clear();
    // An end equal to the clock leaves nothing to wait for, and the update sets the price back to
    // 0. The answer is still accepted, but it must not send an unlock.
    town->dragons[11]->matingCooldownEndMs = kNowMs;
    request->OnUpdate();
    EXPECT_TRUE(request->AnswerPopup("UnlockMating"));
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
}

// The step counts the expansions already taken, so step 0 pays for the first row and step 1 for
// the second. Only the currency of that row matters: 0 cash does not hinder a gold step, nor 0
// gold a ruby step.
TEST_F(MatingRequestTest, TheExpansionAnswerChecksItsCurrencyAndWorksWithoutTheScreen) {
    struct Case {
        int32_t step;  // the sample's next row: step 1 costs 5,000 gold, step 2 costs 20 rubies
        int32_t gold;
        int32_t cash;
        const char* command;  // null: sent
    };
    // Each price is tried one short and exact: 4,999 against 5,000 gold and 19 against 20 rubies.
    const Case cases[] = {{0, 4999, 100, "GotoShopGold"},
                          {0, 5000, 0, nullptr},
                          {1, 100000, 19, "GotoShopRuby"},
                          {1, 0, 20, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step * 10 + c.cash);
        NetworkUnit::Get().Clear();
        town->lairExpandStep = c.step;
        town->gold = c.gold;
        town->cash = c.cash;
        const size_t popups = PopupCount();
        // The answer has to work from the town and the expansion rows alone, because the screen is
        // not open here.
        ASSERT_FALSE(request->IsShown());
        EXPECT_TRUE(request->AnswerPopup("LairExpand"));
        if (c.command) {
            EXPECT_EQ(PopupCount(), popups + 1);
            EXPECT_EQ(PopupCommand(), c.command);
            EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
            if (std::string_view(c.command) == "LairExpand") {
                EXPECT_EQ(Popup()->message,
                          FormatText(GetText("SceneMatingRequest.0004"), 4, 6, "20", "红宝石", 2));
            }
        } else {
            // "t" tells the currency, 0 for gold and 1 for rubies, and "a" the amount of that row.
            EXPECT_EQ(OnlyQueued(4010), c.step == 0 ? R"({"t":0,"a":5000})" : R"({"t":1,"a":20})");
        }
    }
    // Both sample steps are taken, so there is no third row to read. The answer still counts as
    // handled.
    town->lairExpandStep = 2;
    NetworkUnit::Get().Clear();
    EXPECT_TRUE(request->AnswerPopup("LairExpand"));
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty()) << "no further step";
}

TEST_F(MatingRequestTest, ShopAnswersReplaceTheStackWithTheirTab) {
    struct Case {
        const char* command;
        const char* path;
        int32_t tab;
    };
    const Case cases[] = {
        {"GotoShopGold", "/gold/", 6}, {"GotoShopEnergy", "/energy/", 5}, {"GotoShopRuby", "/ruby/", 6}};
    for (const Case& c : cases) {
        // The shop replaced the whole stack in the pass before, so the screen has to be opened
        // again for each answer.
        OpenRequest(14);
        EXPECT_TRUE(request->AnswerPopup(c.command));
        SceneManager::Get().ProcessCommands();
        EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "ShopCatalog") << c.command;
        EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneMatingRequest::kSceneName));
        EXPECT_EQ(SceneShopCatalog::Get().pathWord, c.path);
        EXPECT_EQ(SceneShopCatalog::Get().startTab, c.tab);
    }
    // An unknown command is turned down with false, which tells the caller that this screen did
    // not handle it.
    EXPECT_FALSE(request->AnswerPopup("SomethingElse"));
}

// The pair can vanish while the screen is in use. A missing partner stops the request, and a
// missing own dragon closes the screen.
TEST_F(MatingRequestTest, WithoutAnOwnDragonOrPartnerTheScreenGoesOrRefuses) {
    // The partner left the town on show: the click sends nothing.
    OpenRequest(99);
    Click(request, "RequestButton_MatingRequest");
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
    // The dragon on show left the town: the screen closes instead of reading it.
    town->dragons.erase(11);
    // The screen still lists number 11 here, so the update has to notice the missing dragon before
    // it reads a level, price or cool-down from it.
    request->OnUpdate();
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneMatingRequest::kSceneName));
    // No own dragon at all: the screen closes on opening, and paging the empty list does nothing.
    town->dragons.clear();
    request->SetTargetDragonNo(14);
    SceneManager::Get().OpenScene(SceneMatingRequest::kSceneName);
    // The first round opens the screen, which finds no dragon and asks to be closed. That wish is
    // queued as well, so it takes the second round to carry it out.
    SceneManager::Get().ProcessCommands();
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneMatingRequest::kSceneName));
    // The empty list is set by hand to reach the paging code without an open screen. Wrapping
    // around over a length of 0 must be avoided, so the index stays 0.
    request->myDragonNos.clear();
    request->myDragonIndex = 0;
    Click(request, "MyRightButton_MatingRequest");
    EXPECT_EQ(request->myDragonIndex, 0);
}

// The switch is turned off before opening, because the help button and its tip belong to the parts
// grade and must not appear without it.
TEST_F(MatingRequestTest, WithThePartsGradeSwitchOffTheHelpIsHidden) {
    State().constants.dragonPartsGradeEnabled = false;
    OpenRequest(14);
    EXPECT_FALSE(request->GetChild("btn_help")->IsRender());
    EXPECT_FALSE(Shown(Background(), "img_bg_tip_0"));
    EXPECT_FALSE(Shown(Background(), "txt_tip_0"));
}

// The price is (seconds - 1) / weight + 1: 600 s give 1, 601 s give 2 and 90,000 s give 149 + 1 =
// 150. No time left still costs 1, and so does a weight of 0, which must not be divided by. The
// clock text does not turn hours into days, so 90,000 s read 25:00:00.
TEST(BreedingRulesTest, WaitsCostOneCashPerStartedPeriodAndShowAsClockTexts) {
    struct Case {
        int32_t seconds;
        int32_t weight;
        int32_t cash;
        const char* text;
    };
    const Case cases[] = {{3725, 600, 7, "1:02:05"}, {0, 600, 1, "0:00:00"},    {600, 600, 1, "0:10:00"},
                          {601, 600, 2, "0:10:01"},  {3600, 600, 6, "1:00:00"}, {90000, 600, 150, "25:00:00"},
                          {3600, 0, 1, "1:00:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CashToFinishTimer(c.seconds, c.weight), c.cash) << c.seconds;
        EXPECT_EQ(breeding::WaitText(c.seconds), c.text);
    }
    // 999 ms are left, and a part of a second is dropped instead of being rounded up.
    EXPECT_EQ(breeding::SecondsLeft(1000 + 999, 1000), 0);
    EXPECT_EQ(breeding::SecondsLeft(0, 1000), 0) << "an end passed counts as none left";
    // The wait is about 1.15 * 10^15 seconds, far beyond 32 bits. It is held at the largest value;
    // a plain cast could turn it into a short or negative wait.
    EXPECT_EQ(breeding::SecondsLeft(INT64_C(1) << 60, 0), INT32_MAX) << "a far end stays far";
}

}  // namespace
