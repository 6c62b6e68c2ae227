// The mating replies against the local test server: what mating/request and mating/unlock carry,
// the server's refusal of a partner costume it does not know and of an unlock price it does not
// work out, the two cool-downs, the eggs counted and the egg popup, the server's own statuses, and
// a partner in a friend's town (filed directly, as the visit would file it), and a login whose
// cooling dragon, buff parts and gold buff the request screen shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "Field/FieldTestSupport.h"
#include "Network/RequestBuilders.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Breeding/BreedingRules.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Breeding/ServerMessageHandlerMating.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TimerFinishPrice.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneCommonAlert.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "support/AllFieldViewsForTests.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"

namespace {

constexpr int32_t kOwnMatingDragon = 15;
// The master: a partner at home once the sample's tournament is collected (a dragon away at
// research or in the tournament cannot mate).
constexpr int32_t kPartnerDragon = 11;

class MatingServerReplies : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        StoreSession collector{server};
        ASSERT_NE(LogIn(collector, kSampleMember), nullptr);
        ASSERT_TRUE(CollectSampleTournamentUnpaid(collector)) << "the partner comes home";
        // The game learns it as the collection's reply would tell it.
        if (OwnTown().tournament) OwnTown().tournament->enteredDragonNo = 0;
        server.Clear();
        AnswerEntryRequests();
        RegisterMatingReplyHandlers(TestAllFieldViews());
        // The game's clock reads the server's, as a login sets it: the rests the replies name are
        // the server's stamps.
        SetServerTimeMs(server.AdvanceClock(0) * 1000);
        AnalyticsLog::Get().Clear();
        recorder.calls.clear();
        recorder.popups.clear();
        recorder.alerts.clear();
    }
    DragonData& Dragon(int32_t number) { return *OwnTown().GetDragonData(number); }
    std::string PartnerParts() { return breeding::PartnerCostumeText(Dragon(kPartnerDragon).costume); }
    // Sends a mating as the request button does and lets the reply arrive.
    void Mate(const std::string& costumes, bool partsGrade = false, int32_t partner = kPartnerDragon) {
        SceneMatingRequest::Get().sentDragonNo = kOwnMatingDragon;
        SceneMatingRequest::Get().SetTargetDragonNo(partner);
        const int32_t shownAccount = GameStateManager::Get().GetCurrentTown()->accountNo;
        ASSERT_EQ(RequestMatingRequest(kOwnMatingDragon, shownAccount, partner, costumes, partsGrade), 1);
        SendQueued();
    }
    // Pages the shown request screen's own dragons right until that dragon shows.
    static bool PageOwnDragonTo(int32_t number) {
        SceneMatingRequest& screen = SceneMatingRequest::Get();
        for (size_t page = 0; page < screen.myDragonNos.size() && screen.ShownOwnDragon() != nullptr &&
                              screen.ShownOwnDragon()->number != number;
             ++page) {
            if (screen.MsgProc("MyRightButton_MatingRequest", kEventClick, nullptr) != 1) return false;
        }
        return screen.ShownOwnDragon() != nullptr && screen.ShownOwnDragon()->number == number;
    }
    int MatingRequestsLogged() const {
        int found = 0;
        for (const ServerLogEntry& entry : server.Log()) found += entry.Action() == "mating/request";
        return found;
    }
    std::string LastBody() {
        const std::vector<ServerLogEntry> log = server.Log();
        return log.empty() ? "" : log.back().Field("j");
    }
};

TEST_F(MatingServerReplies, AMatingSendsItsBodyStartsBothCooldownsAndShowsTheEggs) {
    const int32_t lairs = OwnTown().lairCount;
    Mate(PartnerParts());
    EXPECT_EQ(LastBody(), R"({"n":15,"ta":)" + std::to_string(OwnTown().accountNo) + R"(,"tn":)" +
                              std::to_string(kPartnerDragon) + R"(,"tc":")" + PartnerParts() + R"("})");
    // The hatchery's one free lair of three takes one egg, hatching in 600 s; both rest until the
    // end the server stored, the partner at home in its own record.
    StoreSession reader{server};
    const std::unique_ptr<PropertyTree> stored = LogIn(reader, kSampleMember);
    ASSERT_NE(stored, nullptr);
    const PropertyTree* row = ::Dragon(*stored, kOwnMatingDragon);
    ASSERT_NE(row, nullptr);
    const int64_t end = row->GetInt64("COOLTIME_MATING") * 1000;
    EXPECT_NEAR(end, GetServerTimeMs() + 600000, 2000);
    EXPECT_EQ(Dragon(kOwnMatingDragon).matingCooldownEndMs, end);
    EXPECT_EQ(Dragon(kPartnerDragon).matingCooldownEndMs, end);
    EXPECT_EQ(OwnTown().lairCount, lairs + 1);
    EXPECT_EQ(SceneManager::Get().GetSceneCustomPopup()->argument, "600");
    EXPECT_TRUE(recorder.alerts.empty());
    // The parts-grade mating adds "h": 1.
    Mate(PartnerParts(), true);
    PropertyTree body;
    ASSERT_TRUE(body.Parse(LastBody()));
    EXPECT_EQ(body.GetInt("h"), 1);
    // A costume text the partner does not wear is the server's refusal -5, in the handler's words.
    recorder.popups.clear();
    const int32_t counted = OwnTown().lairCount;
    Mate("9,9,9,9,9,9,9,9,9,9");
    ASSERT_EQ(recorder.popups.size(), 1u);
    EXPECT_EQ(recorder.popups.back().message, GetText("ServerMessageHandlerMating.0004"));
    EXPECT_EQ(OwnTown().lairCount, counted);
}

// The gold the request screen shows for a pair is the gold the server takes: dragon 15 came without
// a parts price, the partner 11 with one; read apart (-1 against 0) the two sides differed by one.
TEST_F(MatingServerReplies, TheServerChargesTheGoldTheRequestScreenShows) {
    constexpr int32_t kPricedPartner = 11;
    ReopenFieldWith(&SceneMatingRequest::Register);
    SceneMatingRequest& screen = SceneMatingRequest::Get();
    screen.SetTargetDragonNo(kPricedPartner);
    Show(SceneMatingRequest::kSceneName);
    ASSERT_TRUE(PageOwnDragonTo(kOwnMatingDragon));
    screen.OnUpdate();
    ASSERT_GT(Dragon(kPricedPartner).partsPrice, 0) << "a pair where one price is missing and one is not";
    const int32_t shown = screen.matingGold;
    const UIElement* gold =
        SceneManager::FindChildByName(screen.GetChild("Background_MatingRequest"), "mating_gold", true);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->GetText(), std::to_string(shown));
    EXPECT_GE(shown, 1);
    Hide(SceneMatingRequest::kSceneName);
    const int32_t before = OwnTown().gold;
    Mate(breeding::PartnerCostumeText(Dragon(kPricedPartner).costume), false, kPricedPartner);
    EXPECT_TRUE(recorder.alerts.empty());
    EXPECT_GT(Dragon(kOwnMatingDragon).matingCooldownEndMs, GetServerTimeMs()) << "the mating was taken";
    EXPECT_EQ(OwnTown().gold, before - shown);
}

// Every kind of answer to the request button, each queued on the server: the screen opens "Loading"
// once the request is out, the answer closes it, and the eggs, the handler's own refusal or the
// dispatcher's standard alert stand on top, whose button leaves a screen that takes taps again.
TEST_F(MatingServerReplies, EveryAnswerToTheRequestButtonClosesLoadingAndLeavesAWayOn) {
    ReopenFieldWith(&SceneMatingRequest::Register);
    SendProtocolToSceneManager();
    constexpr int64_t kUntouched = -1;
    struct Case {
        std::string reply;
        const char* eggs;  // the egg popup's argument; null: no egg popup
        int32_t lairsAdded;
        int64_t cooledForMs;  // the own dragon's cool-down from the answer on, or kUntouched
        std::string refusal;  // the handler's own popup text; empty: none
        bool alert;           // the dispatcher's standard alert
    };
    std::vector<Case> cases = {
        {R"({"S":0,"D":{"COOLTIME_MATINGS":[]}})", "", 0, 0, "", false},
        {R"({"S":0,"D":{"COOLTIME_MATINGS":[1800]}})", "1800", 1, 1800000, "", false},
        {R"({"S":0,"D":{"COOLTIME_MATINGS":[-5]}})", "-5", 1, 0, "", false},
        {R"({"S":0,"D":{"COOLTIME_MATINGS":[3600,7200]}})", "3600;7200", 2, 7200000, "", false},
        {R"({"S":-8})", nullptr, 0, kUntouched, "", true},
        {R"({"D":{"COOLTIME_MATINGS":[60]}})", nullptr, 0, kUntouched,
         GetText("ServerMessageHandlerMating.0000"), false},
        {R"({"S":0})", nullptr, 0, kUntouched, "", false},
    };
    for (int status = -1; status >= -7; --status) {
        cases.push_back({"{\"S\":" + std::to_string(status) + "}", nullptr, 0, kUntouched,
                         GetText("ServerMessageHandlerMating", -status - 1), false});
    }
    SceneManager& scenes = SceneManager::Get();
    SceneMatingRequest& screen = SceneMatingRequest::Get();
    // The stock login's dragon 13 is still cooling down from a mating: paged to, it shows its timer.
    constexpr int32_t kStockCooling = 13;
    SetServerTimeMs(Dragon(kStockCooling).matingCooldownEndMs - 3725400);
    screen.SetTargetDragonNo(kPartnerDragon);
    Show(SceneMatingRequest::kSceneName);
    ASSERT_TRUE(PageOwnDragonTo(kStockCooling));
    screen.OnUpdate();
    const UIElement* timer =
        SceneManager::FindChildByName(screen.GetChild("MyDragonPanel_MatingRequest"), "remain_time", true);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->IsRender() && timer->GetText() == "1:02:05") << timer->GetText();
    Hide(SceneMatingRequest::kSceneName);
    SetServerTimeMs(now);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Dragon(kOwnMatingDragon).matingCooldownEndMs = 0;
        Dragon(kPartnerDragon).matingCooldownEndMs = 0;
        OwnTown().lairCount = 0;
        screen.SetTargetDragonNo(kPartnerDragon);
        Show(SceneMatingRequest::kSceneName);
        ASSERT_TRUE(PageOwnDragonTo(kOwnMatingDragon));
        server.QueueReply("mating", "request", c.reply);
        const int asked = MatingRequestsLogged();
        ASSERT_EQ(screen.MsgProc("RequestButton_MatingRequest", kEventClick, nullptr), 1);
        scenes.ProcessCommands();
        EXPECT_TRUE(scenes.IsOnStack("Loading")) << "the request is out";
        SendQueued();
        ASSERT_EQ(MatingRequestsLogged(), asked + 1);
        scenes.ProcessCommands();
        EXPECT_FALSE(scenes.IsOnStack("Loading"));

        EXPECT_EQ(OwnTown().lairCount, c.lairsAdded);
        const int64_t cooled = Dragon(kOwnMatingDragon).matingCooldownEndMs;
        EXPECT_EQ(cooled, c.cooledForMs == kUntouched ? 0 : GetServerTimeMs() + c.cooledForMs);
        const bool eggPopup = c.eggs != nullptr;
        EXPECT_EQ(scenes.IsSceneShown(SceneCustomPopup::kName), eggPopup);
        if (eggPopup) {
            EXPECT_EQ(scenes.GetSceneCustomPopup()->argument, c.eggs);
            EXPECT_FALSE(scenes.IsOnStack(SceneMatingRequest::kSceneName)) << "the eggs replace the screen";
            EXPECT_EQ(scenes.GetSceneCustomPopup()->MsgProc("CloseButton_Popup", kEventClick, nullptr), 1);
        }
        const PopupRequest* popup = scenes.GetScenePopup()->Current();
        EXPECT_EQ(popup != nullptr, !c.refusal.empty());
        if (popup != nullptr) {
            EXPECT_EQ(popup->message, c.refusal);
            EXPECT_TRUE(scenes.IsSceneShown(ScenePopup::kName));
            scenes.GetScenePopup()->MsgProc("Button_Popup_OK", kEventClick, nullptr);
        }
        EXPECT_EQ(scenes.IsSceneShown(SceneCommonAlert::kName), c.alert);
        if (c.alert) scenes.GetSceneCommonAlert()->MsgProc("btn_ok", kEventClick, nullptr);
        scenes.ProcessCommands();
        // What is left on top takes taps: the screen on a refusal or an empty answer, else the field.
        const bool screenKept = !eggPopup;
        EXPECT_EQ(scenes.GetTopScene(),
                  screenKept ? static_cast<Scene*>(&screen) : static_cast<Scene*>(&Field()));
        EXPECT_EQ(scenes.GetScenePopup()->PendingCount(), 0u);
        if (screenKept) Hide(SceneMatingRequest::kSceneName);
    }
}

TEST_F(MatingServerReplies, TheUnlockPaysThePriceTheServerWorksOutAndEndsBothCooldowns) {
    Mate(PartnerParts());
    const int64_t nowMs = GetServerTimeMs();
    const int32_t seconds = breeding::SecondsLeft(Dragon(kOwnMatingDragon).matingCooldownEndMs, nowMs);
    const int32_t price =
        2 * CashToFinishTimer(seconds, GameStateManager::Get().constants.matingUnlockWeight);
    const int32_t cash = OwnTown().cash;
    ASSERT_LE(price, cash);
    recorder.alerts.clear();
    ASSERT_EQ(RequestMatingUnlock(kOwnMatingDragon, OwnTown().accountNo, kPartnerDragon, price - 10), 1);
    SendQueued();
    EXPECT_EQ(recorder.alerts.size(), 1u) << "a price the server does not work out";
    EXPECT_GT(Dragon(kOwnMatingDragon).matingCooldownEndMs, nowMs);
    ASSERT_EQ(RequestMatingUnlock(kOwnMatingDragon, OwnTown().accountNo, kPartnerDragon, price), 1);
    SendQueued();
    EXPECT_EQ(Dragon(kOwnMatingDragon).matingCooldownEndMs, GetServerTimeMs());
    EXPECT_EQ(Dragon(kPartnerDragon).matingCooldownEndMs, GetServerTimeMs());
    EXPECT_EQ(OwnTown().cash, cash - price);
    bool reported = false;
    for (const std::string& line : AnalyticsLog::Get().Lines())
        reported = reported || line.find("龙恋爱冷却时间解除") != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(MatingServerReplies, AFriendsPartnerCoolsDownInTheVisitedTown) {
    TownObject& friendTown = VisitFriend(20002);
    // 金阳, a dragon of the friend's town as the server keeps it (no parts worn).
    constexpr int32_t kFriendsDragon = 71;
    auto partner = std::make_unique<DragonData>();
    partner->number = kFriendsDragon;
    DragonData& visited = *partner;
    friendTown.dragons[kFriendsDragon] = std::move(partner);
    friendTown.remainMatingCount = 2;
    Mate(breeding::PartnerCostumeText(visited.costume), false, kFriendsDragon);
    EXPECT_NEAR(visited.visitedMatingCooldownEndMs, GetServerTimeMs() + 600000, 2000);
    EXPECT_EQ(Dragon(kOwnMatingDragon).matingCooldownEndMs, visited.visitedMatingCooldownEndMs);
    EXPECT_EQ(Dragon(kPartnerDragon).visitedMatingCooldownEndMs, -1) << "no own dragon is the partner";
    EXPECT_EQ(friendTown.remainMatingCount, 1);
}

// The sample login with the first own dragon cooling down until a given second and wearing two
// buff parts, nobody in the tournament, prices on it and on Jade, and a mating gold buff: the stock fixture
// stays as other tests know it.
std::string CoolingLoginReply(int64_t cooldownEndSeconds) {
    std::string text = ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json"));
    const std::string first = R"("COOLTIME_MATING": 0)";
    const size_t at = text.find(first);
    if (at == std::string::npos) return "";
    text.replace(at, first.size(),
                 R"("COOLTIME_MATING": )" + std::to_string(cooldownEndSeconds) +
                     R"(, "COSTUME08": 9, "MATING_BUFF": {"COSTUME02": 2, "COSTUME08": 9, "COSTUME05": 4})");
    const std::string price = R"("PRICE_PARTS": 300)";
    const size_t priced = text.find(price);
    if (priced == std::string::npos) return "";
    text.replace(priced, price.size(), R"("PRICE_PARTS": 12345)");
    const std::string partner = R"("NAME": "翠玉",)";
    const size_t named = text.find(partner);
    if (named == std::string::npos) return "";
    text.insert(named + partner.size(), R"( "PRICE_PARTS": 6789,)");
    // Nobody is entered in the tournament: the own dragon on show is at home, as a pair must be.
    const std::string entered = R"("DRAGON_NO": 11, "DRAGON_RANK")";
    const size_t entry = text.find(entered);
    if (entry == std::string::npos) return "";
    text.replace(entry, entered.size(), R"("DRAGON_NO": 0, "DRAGON_RANK")");
    const size_t open = text.find('{');
    text.insert(open + 1,
                R"("E": {"BUFF": [{"NAME": "mating_gold_rate_down", "EFFECTS": [{"EFFECT_TYPE_STRING":
        "mating_gold_rate_down", "VALUE": 20}], "START_DATE": 0, "END_DATE": 4000000000, "START_TIME": "00:00",
        "END_TIME": "23:59"}]}, )");
    return text;
}

TEST_F(MatingServerReplies, ALoginWithACoolingDragonAndBuffsShowsTimerUnlockPriceAndBuffUnits) {
    constexpr int32_t kCooling = 11;        // the login's first dragon, first on the request screen
    constexpr int32_t kPricedPartner = 15;  // 翠玉, priced 6789 by the login (the screen mates nothing here)
    // Written 7,200 s after the fixture's own "T" (the game's clock as that login sets it); the server
    // moves it with the stamp it puts on.
    SetServerTimeMs(now);
    const std::string login = CoolingLoginReply(GetServerTimeSeconds() + 7200);
    ASSERT_FALSE(login.empty());
    server.QueueReply("auth", "login", login);
    ASSERT_EQ(RequestAuthLogin(kAccount, "", "Sample"), 1);
    SendQueued();
    const int64_t endSeconds = Dragon(kCooling).matingCooldownEndMs / 1000;
    const int64_t coolingForMs = Dragon(kCooling).matingCooldownEndMs - GetServerTimeMs();
    ASSERT_GT(coolingForMs, 7200000 - 1000) << "the stamp's milliseconds aside, two hours from the login";
    ASSERT_LE(coolingForMs, 7200000);
    ASSERT_FALSE(GameStateManager::Get().buffs.empty()) << "the reply's buff is filed";
    // 3,725.4 s before the end: the timer reads 1:02:05 and the unlock costs a ruby per started period.
    SetServerTimeMs(endSeconds * 1000 - 3725400);
    ReopenFieldWith(&SceneMatingRequest::Register);
    SceneMatingRequest::Get().SetTargetDragonNo(kPricedPartner);
    Show(SceneMatingRequest::kSceneName);
    SceneMatingRequest& screen = SceneMatingRequest::Get();
    screen.OnUpdate();
    const UIElement* own = screen.GetChild("MyDragonPanel_MatingRequest");
    ASSERT_NE(own, nullptr);
    const UIElement* name = SceneManager::FindChildByName(own, "dragon_name", true);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(name->GetText().find("赤焰"), std::string::npos) << name->GetText();
    const UIElement* timer = SceneManager::FindChildByName(own, "remain_time", true);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->IsRender());
    EXPECT_EQ(timer->GetText(), "1:02:05");
    const int32_t price = CashToFinishTimer(3725, GameStateManager::Get().constants.matingUnlockWeight);
    EXPECT_GE(price, 1);
    EXPECT_EQ(screen.unlockPrice, price);
    const UIElement* unlock = screen.GetChild("UnlockButton_MatingRequest");
    ASSERT_NE(unlock, nullptr);
    EXPECT_TRUE(unlock->IsRender());
    EXPECT_EQ(SceneManager::FindChildByName(unlock, "unlock_price", true)->GetText(), std::to_string(price));
    // 赤焰 wears parts 2 and 9 in slots 1 and 7, not part 4 in slot 4.
    for (const auto& [unit, shown] :
         {std::pair{"Buff1Unit_MatingRequest", true}, std::pair{"Buff2Unit_MatingRequest", true},
          std::pair{"Buff3Unit_MatingRequest", false}}) {
        const UIElement* widget = SceneManager::FindChildByName(own, unit, true);
        ASSERT_NE(widget, nullptr) << unit;
        EXPECT_EQ(widget->IsRender(), shown) << unit;
    }
    // The gold of the mating, a hundredth of both prices (191), less the reply's 20 % buff.
    EXPECT_EQ(screen.matingGold, 153);
}

}  // namespace
