// The hatchery over the sample bundle: opening with and without a lair list on its way, the pages
// and their wrap, the parents and the egg of a page, the hatch state and price on the clock, the
// buttons with their popups and requests, the expansion, the first-visit hint and an empty list.
#include <gtest/gtest.h>

#include <memory>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "App/UserSettingsStore.h"
#include "Breeding/BreedingTestSupport.h"
#include "Data/LairExpandMasterRecord.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/GameStateManager.h"
#include "State/LairData.h"
#include "State/MatingData.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"
#include "support/SocialShareDouble.h"

namespace {

// Tests of the hatchery screen, run against a sample town, a fixed server clock and a network unit
// whose queued requests can be read. Lairs are filed straight into the town, the scene is opened
// with its list marked as asked, and the list's arrival is played by hand, which closes the
// loading wait and fills the pages. From there the tests click buttons, read the popup command and
// answer it, then compare the queued request. Scene changes take effect in ProcessCommands, so
// checks of the scene stack come after it. Town, hatchery and the singletons are shared state, so
// several tests clear or reset them between steps.
class MatingResultTest : public BreedingScreensTest {
protected:
    // Files lairs 301 … with eggs hatching at the given times from now, and the hatchery's pages.
    void AddLairs(std::initializer_list<int64_t> leftMs) {
        // Numbering restarts here on each call, so a second call without clearing would overwrite
        // lair 301 in the map yet list it twice. Tests that call it again clear both lairs and
        // lairNoList first.
        int32_t lairNo = 301;
        for (int64_t left : leftMs) {
            LairData lair;
            lair.lairNo = lairNo;
            // The finish time is absolute server time: a left value of 0 means the egg is ready at
            // kNowMs, and moving the server clock later shortens the wait of eggs already filed.
            lair.completeTimeMs = kNowMs + left;
            town->lairs[lairNo] = lair;
            // The map holds the lair itself and the list gives the page order; the hatchery needs
            // both, so they are filled together.
            town->lairNoList.push_back(lairNo);
            ++lairNo;
        }
        town->lairCount = static_cast<int32_t>(town->lairs.size());
    }
    // Opens the hatchery as the lair tap does when its lair list was queued, then lets the list arrive.
    void OpenWithList() {
        // This flag makes the opening wait for the list under the Loading scene; with it false the
        // pages are taken from the town at once.
        hatchery->listAsked = true;
        OpenScene(SceneMatingResult::kSceneName);
        SceneManager::Get().ProcessCommands();
        // A failed ASSERT here leaves this helper but not the calling test, which then runs on and
        // reports its own failures too.
        ASSERT_TRUE(SceneManager::Get().IsOnStack("Loading"));
        // The total and the refresh stand in for the server's answer. The second ProcessCommands
        // then carries out the closing of Loading that the refresh asked for.
        hatchery->total = static_cast<int32_t>(town->lairNoList.size());
        hatchery->RefreshLairList();
        SceneManager::Get().ProcessCommands();
    }
    std::string Title() const {
        return TextOf(hatchery->GetChild("Background_MatingResult"), "result_index");
    }
    UIElement* Egg() const { return hatchery->GetChild("NewDragon_MatingResult"); }
};

TEST_F(MatingResultTest, PagesWrapBothWaysAndTheTitleCountsThem) {
    AddLairs({1000, 2000, 3000, 4000, 5000});
    OpenWithList();
    EXPECT_FALSE(SceneManager::Get().IsOnStack("Loading")) << "the list closes the wait";
    EXPECT_EQ(Title(), "孵化场 ( 1 / 5 )");
    Click(hatchery, "LeftButton_MatingResult");
    EXPECT_EQ(Title(), "孵化场 ( 5 / 5 )");
    // Lairs are numbered from 301, so the fifth page is 301 + 4 = 305: the wrap moves the page
    // itself and not just the title.
    EXPECT_EQ(hatchery->GetCurrentLairNo(), 305);
    Click(hatchery, "RightButton_MatingResult");
    EXPECT_EQ(Title(), "孵化场 ( 1 / 5 )");
    EXPECT_TRUE(hatchery->GetChild("LeftButton_MatingResult")->IsRender());
    EXPECT_TRUE(hatchery->GetChild("RightButton_MatingResult")->IsRender());
}

TEST_F(MatingResultTest, TheHatchStateFollowsTheClockWithItsPrice) {
    struct Case {
        int64_t leftMs;
        const char* time;  // null: ready
        int32_t price;
    };
    // The price is one ruby for each started ten minutes: 3661 s / 600 = 6.1 gives 7, 90000 s
    // gives exactly 150, 600 s gives 1 and 601 s already 2. The time is cut to whole seconds and
    // its hours run past 24, so 999 ms reads 0:00:00 but still costs 1, as the egg is not ready
    // until nothing is left.
    const Case cases[] = {{3661000, "1:01:01", 7}, {90000000, "25:00:00", 150}, {999, "0:00:00", 1},
                          {600000, "0:10:00", 1},  {601000, "0:10:01", 2},      {0, nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftMs);
        // Each case needs a single lair 301 with its own time; without clearing, the list would
        // keep the number from the case before.
        town->lairs.clear();
        town->lairNoList.clear();
        AddLairs({c.leftMs});
        OpenWithList();
        hatchery->OnUpdate();
        const bool ready = c.time == nullptr;
        // Ready and waiting are exclusive: the dragon, its label, the place button and the stars
        // show in one state, the egg, the time and the hatch-now button in the other.
        EXPECT_EQ(Shown(Egg(), "NewDragon_Sprite"), ready);
        EXPECT_EQ(Shown(Egg(), "new_text"), ready);
        EXPECT_EQ(Shown(Egg(), "egg_icon"), !ready);
        EXPECT_EQ(Shown(Egg(), "waiting_time"), !ready);
        EXPECT_EQ(hatchery->GetChild("PlaceButton_MatingResult")->IsRender(), ready);
        EXPECT_EQ(hatchery->GetChild("UnlockButton_MatingResult")->IsRender(), !ready);
        EXPECT_EQ(hatchery->GetChild("RankedStarsPanel")->IsRender(), ready);
        if (!ready) {
            EXPECT_EQ(TextOf(Egg(), "waiting_time"), c.time);
            EXPECT_EQ(hatchery->hatchNowPrice, c.price);
            EXPECT_EQ(TextOf(hatchery->GetChild("UnlockButton_MatingResult"), "unlock_price"),
                      std::to_string(c.price));
        }
        // The screen has to go before the next case so that OpenWithList makes a fresh opening,
        // with Loading on the stack again.
        SceneManager::Get().CloseScene(SceneMatingResult::kSceneName, true);
    }
}

// The page says its egg's state as it opens and as it turns, before any update step: no frame
// shows the incubator as an empty box with neither the hatch-now nor the place button.
TEST_F(MatingResultTest, APageShowsItsEggsStateAtOnce) {
    AddLairs({3661000, 0});
    OpenWithList();
    EXPECT_TRUE(Shown(Egg(), "egg_icon"));
    EXPECT_EQ(TextOf(Egg(), "waiting_time"), "1:01:01");
    EXPECT_TRUE(hatchery->GetChild("UnlockButton_MatingResult")->IsRender());
    EXPECT_FALSE(hatchery->GetChild("PlaceButton_MatingResult")->IsRender());
    // The second egg has 0 ms left, so turning the page must swap every one of these elements.
    // OnUpdate is deliberately not called in between.
    Click(hatchery, "RightButton_MatingResult");
    EXPECT_TRUE(Shown(Egg(), "NewDragon_Sprite"));
    EXPECT_FALSE(Shown(Egg(), "egg_icon"));
    EXPECT_TRUE(hatchery->GetChild("PlaceButton_MatingResult")->IsRender());
    EXPECT_FALSE(hatchery->GetChild("UnlockButton_MatingResult")->IsRender());
}

TEST_F(MatingResultTest, ParentsShowFromTheMatingRecordOrTheTownOrAsDeleted) {
    AddLairs({1000, 1000, 1000});
    // Race 1 is what makes this parent eastern, which gives its sprite the sideways offset checked
    // at the end.
    AddDragon(*town, 21).race = 1;
    MatingData fromTown;
    fromTown.ownDragonNo = 21;
    fromTown.partnerAccount = 7007;
    fromTown.partnerDragonNo = 5;
    fromTown.partnerNickname = "Lin";
    fromTown.partnerDragonName = "Ruby";
    fromTown.partnerDragonHatchling = true;
    town->matings[301] = fromTown;
    MatingData gone;
    gone.ownDragonNo = 99;  // no longer in the town, no MY_DRAGON_INFO
    gone.partnerAccount = 7007;
    gone.partnerNickname = "Lin";
    town->matings[302] = gone;  // lair 303 has no record at all
    OpenWithList();
    UIElement* own = hatchery->GetChild("MyDragon_MatingResult");
    UIElement* partner = hatchery->GetChild("YouDragon_MatingResult");
    // Read on the first page, so both positions already include that page's offsets.
    const UIPoint ownAt = Child(own, "MyDragon_Sprite")->GetPosition();
    const UIPoint partnerAt = Child(partner, "YouDragon_Sprite")->GetPosition();
    EXPECT_EQ(TextOf(own, "dragon_name"), "D21");
    EXPECT_EQ(TextOf(own, "town_name"), "Ava");
    EXPECT_FALSE(Shown(own, "icon_deleted"));
    EXPECT_EQ(TextOf(partner, "dragon_name"), "Ruby");
    EXPECT_EQ(TextOf(partner, "town_name"), "Lin");
    Click(hatchery, "RightButton_MatingResult");
    // Second page: dragon 99 cannot be found, so the sprite gives way to the deleted mark and the
    // name is emptied, leaving nothing of D21 from the page before.
    EXPECT_TRUE(Shown(own, "icon_deleted"));
    EXPECT_FALSE(Shown(own, "MyDragon_Sprite"));
    EXPECT_EQ(TextOf(own, "dragon_name"), "");
    EXPECT_TRUE(Shown(partner, "icon_deleted"));
    EXPECT_EQ(TextOf(partner, "town_name"), "Lin") << "a partner account without a dragon keeps its town";
    Click(hatchery, "RightButton_MatingResult");
    EXPECT_TRUE(Shown(own, "icon_deleted"));
    EXPECT_TRUE(Shown(partner, "icon_deleted"));
    // Without a mating record there is no partner account either, so the town name is blank too,
    // unlike on the second page.
    EXPECT_EQ(TextOf(partner, "town_name"), "");
    // The offsets of the first page, from the saved places: an eastern own parent (x - 15) and a
    // hatchling partner (x - 5, y - 30); the saved place is the template's.
    Click(hatchery, "RightButton_MatingResult");
    // Undoing the offset gives the saved place, and the checks below apply it again. After the
    // full round the sprites must stand where they first stood: if the offset were taken from the
    // current position instead of the saved one, the own parent would have drifted another 15 to
    // the left.
    const UIPoint ownSaved = {ownAt.x + 15, ownAt.y};
    const UIPoint partnerSaved = {partnerAt.x + 5, partnerAt.y + 30};
    EXPECT_EQ(Child(own, "MyDragon_Sprite")->GetPosition().x, ownSaved.x - 15);
    EXPECT_EQ(Child(partner, "YouDragon_Sprite")->GetPosition().y, partnerSaved.y - 30);
}

TEST_F(MatingResultTest, PlacingOpensTheNamingInHatchModeUnlessTheDragonsAreFull) {
    AddLairs({0});
    AddDragon(*town, 1);
    AddDragon(*town, 2);
    // Two dragons against a limit of two: the town is full, so placing asks to go to the shop
    // instead of opening the naming.
    town->maxDragon = 2;
    OpenWithList();
    Click(hatchery, "PlaceButton_MatingResult");
    EXPECT_EQ(PopupCommand(), "GotoShopLair");
    EXPECT_TRUE(hatchery->AnswerPopup("GotoShopLair"));
    EXPECT_EQ(SceneShopCatalog::Get().pathWord, "/dragon_slot_up/");
    EXPECT_EQ(SceneShopCatalog::Get().startTab, 5);
    SceneManager::Get().ProcessCommands();
    // One free slot is enough: with two dragons and a limit of three the same button now leads to
    // the naming.
    town->maxDragon = 3;
    OpenWithList();
    Click(hatchery, "PlaceButton_MatingResult");
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsOnStack("DragonNewName"));
    EXPECT_EQ(SceneDragonNewName::Get().mode, SceneDragonNewName::kHatchMode);
    EXPECT_EQ(SceneDragonNewName::Get().lairNo, 301);
    // The naming scene is a singleton, so its mode and lair number would otherwise carry over into
    // later tests.
    SceneDragonNewName::Get().Reset();
}

TEST_F(MatingResultTest, HatchNowRecomputesThePriceAndSendsNothingOnceHatched) {
    AddLairs({3600000});
    OpenWithList();
    hatchery->OnUpdate();
    // One hour costs 3600 / 600 = 6 rubies, so 5 is one short and the shop is offered.
    town->cash = 5;
    Click(hatchery, "UnlockButton_MatingResult");
    EXPECT_EQ(PopupCommand(), "GotoShopRuby");
    town->cash = 6;  // exactly the price
    Click(hatchery, "UnlockButton_MatingResult");
    EXPECT_EQ(PopupCommand(), "UnlockMating");
    // The time moves on while the question is open. The request must carry the price at the
    // answer, 2400 / 600 = 4, and not the 6 that was current when the question was asked.
    SetServerTimeMs(kNowMs + 1200000);  // 2,400 s left by the answer: 4 rubies
    EXPECT_TRUE(hatchery->AnswerPopup("UnlockMating"));
    EXPECT_EQ(OnlyQueued(4003), R"({"n":301,"c":4})");
    // Emptied so that the last check speaks for the second answer alone.
    NetworkUnit::Get().Clear();
    // Now the hour is fully over. The answer is still accepted as handled, but there is nothing
    // left to pay for, so no request goes out.
    SetServerTimeMs(kNowMs + 3600000);
    EXPECT_TRUE(hatchery->AnswerPopup("UnlockMating"));
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
}

TEST_F(MatingResultTest, DroppingAsksFirstThenSendsTheLairOnShow) {
    AddLairs({1000, 2000});
    OpenWithList();
    // Moving to the second page first makes 302 in the request show that the lair on the page is
    // dropped, not the first in the list.
    Click(hatchery, "RightButton_MatingResult");
    Click(hatchery, "DropButton_MatingResult");
    EXPECT_EQ(PopupCommand(), "DropEgg");
    // The click alone must not queue anything; the request waits for the answer.
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
    EXPECT_TRUE(hatchery->AnswerPopup("DropEgg"));
    // The same question answered a second time (asked twice by a double tap) drops nothing more.
    EXPECT_TRUE(hatchery->AnswerPopup("DropEgg"));
    EXPECT_EQ(OnlyQueued(4002), R"({"n":302})");
}

TEST_F(MatingResultTest, AQuestionAnsweredAfterTheHatcheryClosedSendsNothing) {
    AddLairs({1000, 3600000});
    // The limits, the expansion row for 100 and 500 rubies make the expansion affordable, and the
    // hour left on lair 302 costs 6. So when nothing is sent below, a lack of money is not the
    // reason.
    State().constants.MAX_LAIR_CNT_IN_TOWN = 3;
    Store().lairExpands = {{1, {1, 1, 0, 100}}};
    town->lairExpandStep = 0;
    town->cash = 500;
    OpenWithList();
    Click(hatchery, "RightButton_MatingResult");
    Click(hatchery, "DropButton_MatingResult");
    ASSERT_EQ(PopupCommand(), "DropEgg");
    SceneManager::Get().CloseScene(SceneMatingResult::kSceneName, true);
    SceneManager::Get().ProcessCommands();
    ASSERT_FALSE(SceneManager::Get().IsOnStack(SceneMatingResult::kSceneName));
    EXPECT_TRUE(hatchery->pageList.empty()) << "the pages went with the screen";
    EXPECT_EQ(hatchery->GetCurrentLairNo(), -1);
    // All three commands are tried, though only the drop was asked here: each must be taken as
    // handled and still queue nothing.
    for (const char* command : {"DropEgg", "UnlockMating", "LairExpand"}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(hatchery->AnswerPopup(command));
        EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
    }
    EXPECT_EQ(town->lairs.size(), 2u);
    // Opened again, the hatchery's pages are its own: the question of the closed screen still does
    // nothing, one asked on the new opening acts, at its first page.
    OpenWithList();
    // The pages are filled again and the new opening holds the same two lairs, so a leftover
    // answer would have an egg to drop if it were let through.
    EXPECT_EQ(hatchery->pageList, (std::vector<int32_t>{301, 302}));
    EXPECT_TRUE(hatchery->AnswerPopup("DropEgg"));
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty()) << "the leftover question dropped an egg";
    Click(hatchery, "DropButton_MatingResult");
    ASSERT_EQ(PopupCommand(), "DropEgg");
    EXPECT_TRUE(hatchery->AnswerPopup("DropEgg"));
    EXPECT_EQ(OnlyQueued(4002), R"({"n":301})") << "a new opening starts at its first page";
}

TEST_F(MatingResultTest, TheExpansionButtonShowsTheNextStepAndItsMessage) {
    AddLairs({1000});
    State().constants.MAX_LAIR_CNT_IN_TOWN = 3;
    // The values in a row are the step, the lairs it adds, the currency and the price. Row 3 adds
    // 2 lairs for 500 in currency 1, which shows as rubies.
    Store().lairExpands = {{1, {1, 1, 0, 100}}, {2, {2, 2, 0, 200}}, {3, {3, 2, 1, 500}}};
    // Two steps are done, so the button offers row 3.
    town->lairExpandStep = 2;
    town->cash = 500;
    OpenWithList();
    UIElement* expand = hatchery->GetChild("ExpandButton_MatingResult");
    ASSERT_TRUE(expand->IsRender());
    EXPECT_FALSE(hatchery->GetChild("ExpandCompleteButton_MatingResult")->IsRender());
    EXPECT_EQ(TextOf(expand, "lair_expand_title"), FormatText(GetText("SceneMatingResult.0000"), 2));
    EXPECT_TRUE(Shown(expand, "expand_currency_cash"));
    EXPECT_FALSE(Shown(expand, "expand_currency_money"));
    EXPECT_EQ(TextOf(expand, "expand_price"), "500");
    Click(hatchery, "ExpandButton_MatingResult");
    EXPECT_EQ(PopupCommand(), "LairExpand");
    // The lairs now are 3 from the constant plus 1 and 2 from the steps taken, which makes 6, and
    // the next step brings 8. The last number is the 2 lairs added.
    EXPECT_EQ(Popup()->message, FormatText(GetText("SceneMatingResult.0013"), 6, 8, "500", "红宝石", 2));
    EXPECT_TRUE(hatchery->AnswerPopup("LairExpand"));
    // The request repeats the currency and price of row 3.
    EXPECT_EQ(OnlyQueued(4010), R"({"t":1,"a":500})");
    // At the last step the complete mark stands instead; without the switch neither shows.
    SceneManager::Get().CloseScene(SceneMatingResult::kSceneName, true);
    // There is no row 4, so step 3 is the end of the expansion.
    town->lairExpandStep = 3;
    OpenWithList();
    EXPECT_FALSE(hatchery->GetChild("ExpandButton_MatingResult")->IsRender());
    EXPECT_TRUE(hatchery->GetChild("ExpandCompleteButton_MatingResult")->IsRender());
    SceneManager::Get().CloseScene(SceneMatingResult::kSceneName, true);
    // A switch of 0 hides the complete mark as well, even though the town is still at the last
    // step.
    Store().constants["ENABLE_LAIR_UPGRADE"] = 0;
    OpenWithList();
    EXPECT_FALSE(hatchery->GetChild("ExpandButton_MatingResult")->IsRender());
    EXPECT_FALSE(hatchery->GetChild("ExpandCompleteButton_MatingResult")->IsRender());
}

TEST_F(MatingResultTest, WithoutAQueuedListOrWithoutLairsTheHatcheryDoesNotWaitForever) {
    // The tap's lair list was not queued: the pages come from the town at once.
    AddLairs({1000, 2000});
    hatchery->listAsked = false;
    hatchery->total = 2;
    // The page list is filled by the opening itself here, with no call to RefreshLairList.
    OpenScene(SceneMatingResult::kSceneName);
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsOnStack("Loading"));
    EXPECT_EQ(hatchery->pageList, (std::vector<int32_t>{301, 302}));
    // An empty list closes the wait and the hatchery.
    SceneManager::Get().CloseScene(SceneMatingResult::kSceneName, true);
    town->lairs.clear();
    town->lairNoList.clear();
    // The flag is set again so that this opening does wait; otherwise the empty list would not be
    // met under Loading.
    hatchery->listAsked = true;
    OpenScene(SceneMatingResult::kSceneName);
    SceneManager::Get().ProcessCommands();
    ASSERT_TRUE(SceneManager::Get().IsOnStack("Loading"));
    hatchery->RefreshLairList();
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsOnStack("Loading"));
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneMatingResult::kSceneName));
}

TEST_F(MatingResultTest, APageIndexPastThePagesShowsNothingAndClicksWaitForAPage) {
    AddLairs({1000});
    hatchery->listAsked = true;
    OpenScene(SceneMatingResult::kSceneName);
    // MsgProc is called directly to read its return value: 0 means the click was not taken, even
    // for the close button, while the list is still on its way.
    EXPECT_EQ(hatchery->MsgProc("CloseButton_MatingResult", kEventClick, nullptr), 0) << "no page yet";
    hatchery->total = 5;  // the total says more than the pages held
    // Index 3 lies below the total of 5 but beyond the single page held, so the bound that counts
    // is the size of pageList.
    hatchery->pageIndex = 3;
    hatchery->pageList = town->lairNoList;
    hatchery->ShowLairPage();
    EXPECT_EQ(Title(), "") << "an index outside the pages shows nothing";
    EXPECT_EQ(hatchery->GetCurrentLairNo(), -1);
}

TEST_F(MatingResultTest, TheFirstVisitHintShowsOnceInItsTutorialPhase) {
    AddLairs({1000});
    size_t before = PopupCount();
    OpenWithList();
    EXPECT_EQ(PopupCount(), before) << "outside the phase no hint";
    // An opening outside the phase must leave the setting empty, or the hint would be used up
    // before the player could see it.
    EXPECT_EQ(GetUserSetting("firstmate"), "");
    SceneManager::Get().CloseScene(SceneMatingResult::kSceneName, true);
    TutorialManager& guide = TutorialManager::Get();
    ASSERT_TRUE(guide.LoadFromText(
        R"({"4001":{"phases":[{"actions":[{"scene":"MatingResult","type":"VisitLairFirst"}]}]}})"));
    guide.SetTutorial(4001);
    // Both quest questions are answered with true, so the phase's action counts as active; the
    // ASSERT below confirms this before the hint is tested.
    guide.SetQuestSource({[](int32_t) { return true; }, [](int32_t) { return true; }, nullptr});
    ASSERT_TRUE(guide.HasActionType("VisitLairFirst"));
    OpenWithList();
    ASSERT_EQ(PopupCount(), before + 1);
    EXPECT_EQ(Popup()->message, GetText("SceneMatingResult.0015"));
    // This stored setting is what holds the hint back on the next opening, though the tutorial
    // phase is still active.
    EXPECT_EQ(GetUserSetting("firstmate"), "done");
    SceneManager::Get().CloseScene(SceneMatingResult::kSceneName, true);
    OpenWithList();
    EXPECT_EQ(PopupCount(), before + 1) << "never again";
    // The tutorial manager is shared between tests, so its tutorial and quest source are removed
    // again.
    guide.Clear();
    guide.SetQuestSource({});
}

TEST_F(MatingResultTest, TheShareButtonsShareTheHatchingToChatAndTimeline) {
    auto double_ = std::make_unique<SocialShareDouble>();
    // The reference is taken before ownership moves to the platform object, since double_ is null
    // afterwards. It may be used until the platform is given another share object.
    SocialShareDouble& share = *double_;
    TandrelPlatformIOS::sharedInstance().SetSocialShare(std::move(double_));
    AddLairs({0});
    OpenWithList();
    struct Case {
        const char* button;
        int target;
        const char* title;
    };
    // The two targets differ in more than their number: the chat gets the bare game name as title,
    // the timeline a whole sentence. The description is the same for both.
    const Case cases[] = {{"ShareToWXF", 0, "Zorblin"},
                          {"ShareToWXFC", 1, "《Zorblin》最轻松好玩的养成游戏，快一起来吧！"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_NE(Child(hatchery, c.button), nullptr) << "the hatchery's template holds the button";
        const size_t before = share.sent.size();
        Click(hatchery, c.button);
        ASSERT_EQ(share.sent.size(), before + 1);
        EXPECT_EQ(share.sent.back().target, c.target);
        EXPECT_EQ(share.sent.back().title, c.title);
        EXPECT_EQ(share.sent.back().description, "萌萌哒的小龙诞生了！快去祝贺他吧！快来下载游戏一起玩吧！");
        // The player cancels in the messaging application: the next share may go.
        share.InjectResponse(kShareRespSendMessage, -2);
        // Injecting the response is not enough: this call delivers it, and without it the first
        // share would still be open when the second button is clicked.
        TandrelPlatformIOS::sharedInstance().DeliverShareEvents();
    }
    // Without the messaging application nothing is sent; the player is told instead.
    share.installed = false;
    Click(hatchery, "ShareToWXF");
    // Still the two shares from the loop, one for each button.
    EXPECT_EQ(share.sent.size(), 2u);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->message, "您尚未安装“微信”，请安装后使用该功能！");
    // Takes the double out of the shared platform object so later tests do not meet it; the share
    // reference must not be used after this.
    TandrelPlatformIOS::sharedInstance().SetSocialShare(nullptr);
}

}  // namespace
