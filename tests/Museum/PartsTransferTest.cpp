// The parts-transfer laboratory against the local test server: the choice over the sample town's
// dragons, the confirmation's effect on the fixed-step clock, the spread replies scripted per test,
// and the ends the screens must never be left at.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/SpriteResourceManager.h"
#include "Museum/MuseumTestSupport.h"
#include "Network/RequestBuilders.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Museum/SceneCollection.h"
#include "Scene/GameScene/Museum/SceneMuseum.h"
#include "Scene/GameScene/Museum/SceneMuseumInfo.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "Scene/GameScene/Museum/ScenePartsTransferConfirm.h"
#include "Scene/GameScene/Museum/ServerMessageHandlerTransfer.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/DragonData.h"
#include "State/FieldEvent.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/Sprite.h"
#include "UI/UIPanel.h"
#include "UI/UISpriteBox.h"
#include "support/AllFieldViewsForTests.h"
#include "support/GlTestContext.h"
#include "support/SampleLogins.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"
#include "support/WidgetBoxes.h"

namespace {

constexpr int32_t kLabNo = 40;
constexpr int32_t kLabClass = 1008;
// The sample town: 翠玉 15 (western, no parts), 赤焰 11 (western, body 1, head 2, breath 1 from its
// ball, in objects 1 and 18).
constexpr int32_t kJade = 15;
constexpr int32_t kEmber = 11;
// The confirmation's dragon panels: their drawn rim, and the room they keep beside the dragons of
// every kind.
constexpr int32_t kPanelRim = 8;
constexpr int32_t kPanelRoom = 32;

class PartsTransfer : public MuseumServerTest {
protected:
    void SetUp() override {
        MuseumServerTest::SetUp();
        if (HasFatalFailure()) return;
        SceneManager::Get().Shutdown();
        SceneMuseum::Register(TestAllFieldViews());
        SceneMuseumInfo::Register(TestAllFieldViews());
        SceneCollection::Register(TestAllFieldViews());
        ScenePartsTransfer::Register(TestAllFieldViews());
        SceneShopCatalog::Register(TestAllFieldViews());
        SceneManager::Get().Init();
        Open(SceneMainField::kSceneName);
        RegisterTransferReplyHandlers(TestAllFieldViews());
        ScenePartsTransfer::Get().Reset();
        ScenePartsTransferConfirm::Get().effectStep = 0;
        auto lab = std::make_unique<FieldObjectData>();
        lab->number = kLabNo;
        lab->masterObjectId = kLabClass;
        lab->labCooldownEndSec = -1;
        OwnTown().fieldObjects[kLabNo] = std::move(lab);
        AnalyticsLog::Get().Clear();
    }
    void TearDown() override {
        ScenePartsTransfer::Get().Reset();
        MuseumServerTest::TearDown();
    }

    ScenePartsTransfer& Lab() { return ScenePartsTransfer::Get(); }
    ScenePartsTransferConfirm& Confirm() { return ScenePartsTransferConfirm::Get(); }

    void OpenLab() {
        Lab().labObjectNo = kLabNo;
        Open(ScenePartsTransfer::kName);
    }
    void Click(Scene& scene, const std::string& name) {
        scene.MsgProc(name, kEventClick, nullptr);
        SceneManager::Get().ProcessCommands();
    }
    std::string TextOf(const std::string& name) {
        const UIElement* widget = SceneManager::FindChildByName(&Lab(), name, true);
        return widget != nullptr ? widget->GetText() : "<missing>";
    }
    bool Shown(const Scene& scene, const std::string& name) {
        const UIElement* widget = SceneManager::FindChildByName(&scene, name, true);
        return widget != nullptr && widget->IsRender();
    }
    // 翠玉 receives 赤焰's body: the resource cursor walks from the hatchling 13 over 12 to 11.
    void ChooseJadeTakesEmbersBody() {
        OwnTown().tournament->enteredDragonNo = 0;  // the sample enters 赤焰
        OpenLab();
        Click(Lab(), "ResourceDragon_RightButton");
        Click(Lab(), "ResourceDragon_RightButton");
        ASSERT_EQ(Lab().baseDragonNo, kJade);
        ASSERT_EQ(Lab().resourceDragonNo, kEmber);
        Click(Lab(), "SelectPart_00");
    }
    void ConfirmFirstTry() {
        ChooseJadeTakesEmbersBody();
        Click(Lab(), "ConfirmTransfer");
        ASSERT_TRUE(SceneManager::Get().IsSceneShown(ScenePartsTransferConfirm::kName));
    }
    // The effect from its start to the arrival, which sends the request.
    void RunEffect() {
        Lab().OnPopupResult("ConfirmTryTransfer");
        // The sample art has no dissolve ("spread_05"), so the merge starts at once rather than
        // waiting for an end that never comes.
        ASSERT_EQ(Confirm().effectStep, 2);
        const int64_t start = GetServerTimeMs();
        while (Confirm().effectStep == 2 && GetServerTimeMs() - start < 2000) {
            Step();
            Confirm().OnDraw({0, 0});
        }
        ASSERT_EQ(Confirm().effectStep, 3);
        EXPECT_GE(GetServerTimeMs() - start, ScenePartsTransferConfirm::kEffectDurationMs);
    }
    // The laboratory's requests the server has seen so far (the field's own are left out).
    std::vector<ServerLogEntry> SpreadRequests() {
        SendQueued();
        std::vector<ServerLogEntry> log;
        for (const ServerLogEntry& entry : server.Log())
            if (entry.Field("m") == "spread") log.push_back(entry);
        return log;
    }
    const PopupRequest* LastPopup() {
        const ScenePopup* popups = SceneManager::Get().GetScenePopup();
        return popups->Pending().empty() ? nullptr : &popups->Pending().back();
    }
    static std::string Reply(const std::string& data) {
        return R"({"S":0,"D":{"T":[5,120,4000,50,18,100,-1,1,0])" + data + "}}";
    }
    static std::string EmberBodyOnJade() {
        return R"(,"DRAGON_INFO":{"NO":15,"NAME":"翠玉","RACE":0,"LEVEL":5,"COSTUME01":1})";
    }
};

TEST_F(PartsTransfer, TheChoiceWalksTheTownsDragonsHighestFirst) {
    OpenLab();
    EXPECT_EQ(Lab().dragonNos, (std::vector<int32_t>{15, 13, 12, 11}));
    EXPECT_EQ(Lab().baseDragonNo, kJade);
    EXPECT_EQ(Lab().resourceDragonNo, 13);
    EXPECT_EQ(SceneManager::FindChildByName(SceneManager::FindChildByName(&Lab(), "BaseDragonPanel", true),
                                            "dragon_count", true)
                  ->GetText(),
              "1 / 4");
    Click(Lab(), "BaseDragon_LeftButton");
    EXPECT_EQ(Lab().baseDragonNo, kEmber) << "left from the first goes to the last";
    Click(Lab(), "BaseDragon_RightButton");
    EXPECT_EQ(Lab().baseDragonNo, kJade) << "right from the last goes to the first";
    // The same dragon on both sides keeps every part hidden and tells why.
    Lab().resourceCursor = 0;
    Lab().RefreshResourceDragonPanel(true);
    EXPECT_FALSE(Shown(Lab(), "ConfirmTransfer"));
    EXPECT_TRUE(Shown(Lab(), "LockedConfirmTransfer"));
    EXPECT_FALSE(Shown(Lab(), "SelectPart_00"));
    EXPECT_EQ(TextOf("txt_message"), GetText("ScenePartsTransfer.0000"));
    EXPECT_EQ(TextOf("required_gold"), "?");
    // 赤焰 is entered in the sample's tournament: the pair is locked with its own hint.
    Lab().resourceCursor = 3;
    Lab().RefreshResourceDragonPanel(true);
    EXPECT_EQ(Lab().resourceDragonNo, kEmber);
    EXPECT_TRUE(Shown(Lab(), "LockedConfirmTransfer"));
    EXPECT_EQ(TextOf("txt_message"), GetText("ScenePartsTransfer.0002"));
}

TEST_F(PartsTransfer, AChosenPartShowsItsPriceAndUnlocksTheTransfer) {
    ChooseJadeTakesEmbersBody();
    EXPECT_EQ(Lab().partNo, 0);
    EXPECT_TRUE(Shown(Lab(), "ConfirmTransfer"));
    EXPECT_TRUE(Shown(Lab(), "OnSelectPart_00"));
    EXPECT_EQ(TextOf("required_gold"), "1,000");
    EXPECT_EQ(TextOf("required_energy"), "2");
    EXPECT_EQ(TextOf("required_cash"), "0");
    EXPECT_NE(TextOf("success_ratio").find('%'), std::string::npos);
    // 翠玉 has no head and 赤焰's is 2: selectable; the tail both lack is not.
    EXPECT_TRUE(Shown(Lab(), "SelectPart_01"));
    EXPECT_FALSE(Shown(Lab(), "SelectPart_06"));
    Click(Lab(), "ForbiddenSelectPart_06");
    EXPECT_EQ(TextOf("txt_message"), GetText("ScenePartsTransfer.0028"));
    EXPECT_FALSE(Shown(Lab(), "ConfirmTransfer")) << "part 6 has no price band for the value 0";
}

// The confirmation names each dragon with its level, an unnamed dragon with its empty name. The
// chance's label shows only on the retry offer.
TEST_F(PartsTransfer, TheConfirmationShowsAnUnnamedDragonsEmptyNameAndLabelsOnlyTheRetrysChance) {
    OwnTown().GetDragonData(kJade)->name.clear();
    OwnTown().GetDragonData(kEmber)->name.clear();
    ConfirmFirstTry();
    for (const auto& [widget, dragonNo] :
         {std::pair{"basedragon_name", kJade}, std::pair{"resourcedragon_name", kEmber}}) {
        const DragonData& dragon = *OwnTown().GetDragonData(dragonNo);
        EXPECT_EQ(SceneManager::FindChildByName(&Confirm(), widget, true)->GetText(),
                  "LV." + std::to_string(dragon.level) + " ")
            << widget;
    }
    EXPECT_FALSE(Shown(Confirm(), "total_font")) << "the first try";
    EXPECT_TRUE(Shown(Confirm(), "success_percent"));
    Confirm().OfferRetry(5, 10);
    EXPECT_TRUE(Shown(Confirm(), "total_font")) << "the retry offer";
}

TEST_F(PartsTransfer, TheStockCheckOffersTheShopOfTheFirstShortage) {
    ConfirmFirstTry();
    const struct {
        const char* what;
        int32_t gold;
        int32_t energy;
        const char* command;
    } cases[] = {
        {"gold short before energy", 500, 0, "GotoGoldShop"},
        {"energy short", 5000, 1, "GotoEnergyShop"},
        {"nothing short", 5000, 20, "ConfirmTryTransfer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OwnTown().gold = c.gold;
        OwnTown().energy = c.energy;
        OwnTown().nextEnergyTimeMs = -1;
        Lab().CheckAndTry();
        const PopupRequest* popup = LastPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_FALSE(popup->buttons.empty());
        EXPECT_EQ(popup->buttons[0].command, c.command);
        EXPECT_EQ(popup->buttons[0].target, ScenePartsTransfer::kName);
    }
    EXPECT_EQ(Confirm().effectStep, 0) << "no popup starts the effect by itself";
}

TEST_F(PartsTransfer, AFirstTryThatSucceedsReloadsTheBaseAndConsumesTheResource) {
    ConfirmFirstTry();
    server.QueueReply("spread", "spread",
                      Reply(EmberBodyOnJade() + R"(,"SPREAD_LAB_COOLTIME":1700003600.9,"RESULT":1)"));
    RunEffect();
    const std::vector<ServerLogEntry> log = SpreadRequests();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"spread/spread"});
    EXPECT_EQ(log[0].Field("j"), R"({"f":40,"b":15,"m":11,"p":0})");
    EXPECT_EQ(OwnTown().GetDragonData(kJade)->costume[0], 1) << "the base dragon reloaded";
    EXPECT_EQ(OwnTown().GetDragonData(kEmber), nullptr) << "the resource dragon consumed";
    // Its home is its own spot, 18; the lair at 1 holds no dragon and stays.
    EXPECT_EQ(OwnTown().GetFieldObjectData(18), nullptr) << "the consumed dragon's home removed";
    EXPECT_NE(OwnTown().GetFieldObjectData(1), nullptr);
    EXPECT_EQ(OwnTown().GetFieldObjectData(kLabNo)->labCooldownEndSec, 1700003600) << "truncated";
    EXPECT_EQ(OwnTown().gold, 4000);
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(ScenePartsTransfer::kName));
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(ScenePartsTransferConfirm::kName));
    auto* popup = SceneManager::Get().GetScene<SceneCustomPopup>(SceneCustomPopup::kName);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->kind, "SpreadCompletePopup");
    EXPECT_EQ(popup->argument, "1");
}

TEST_F(PartsTransfer, AFailedFirstTryOffersOnePaidRetryThatNamesTheConsumedParts) {
    ConfirmFirstTry();
    server.QueueReply("spread", "spread", Reply(EmberBodyOnJade() + R"(,"RESULT":0)"));
    RunEffect();
    SendQueued();
    SceneManager::Get().ProcessCommands();
    ASSERT_TRUE(SceneManager::Get().IsSceneShown(ScenePartsTransferConfirm::kName));
    EXPECT_FALSE(Confirm().firstTry);
    EXPECT_EQ(Confirm().retryCash, 5);
    EXPECT_EQ(Confirm().retryRate, 10);
    EXPECT_EQ(Confirm().effectStep, 0);
    EXPECT_TRUE(Shown(Confirm(), "CashProceedButton_SpreadConfirm"));
    EXPECT_FALSE(Shown(Confirm(), "ProceedButton_SpreadConfirm"));
    EXPECT_EQ(SceneManager::FindChildByName(&Confirm(), "cost_cash", true)->GetText(), "-5");

    // Short of rubies: the ruby shop is offered instead of the effect.
    OwnTown().cash = 4;
    Lab().OnPopupResult("ConfirmRetry_5");
    EXPECT_EQ(Confirm().effectStep, 0);
    ASSERT_NE(LastPopup(), nullptr);
    EXPECT_EQ(LastPopup()->buttons[0].command, "GotoRubyShop");
    OwnTown().cash = 5;
    Lab().OnPopupResult("ConfirmRetry_5");
    ASSERT_EQ(Confirm().effectStep, 2) << "the effect started (and, without dissolve art, merges at once)";

    server.QueueReply("spread", "retry", Reply(EmberBodyOnJade() + R"(,"COST_CASH":5,"RESULT":1)"));
    Confirm().effectEndMs = GetSteadyTimeMs();
    Confirm().OnDraw({0, 0});
    const std::vector<ServerLogEntry> log = SpreadRequests();
    ASSERT_EQ(Actions(log), (std::vector<std::string>{"spread/spread", "spread/retry"}));
    EXPECT_EQ(log[1].Field("j"), R"({"f":40,"b":15,"m":"1,2,0,0,0,0,0,0,0,1","p":0,"c":5})");
    const std::vector<std::string> lines = AnalyticsLog::Get().Lines();
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& line) { return line.find("龙图册转移重试") != std::string::npos; }),
              1);
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(ScenePartsTransferConfirm::kName));
}

// Leaving a retry offer for the ruby shop keeps it alive: the field brings both screens back with
// the interrupted choice once the shop is gone. The first try's stock popup leaves nothing behind.
TEST_F(PartsTransfer, LeavingARetryOfferForRubiesBringsItBackThroughTheField) {
    const auto retryEvents = [this] {
        return std::count_if(Field().EventQueue().Events().begin(), Field().EventQueue().Events().end(),
                             [](const FieldEvent& event) { return event.kind == "RetryTransfer"; });
    };
    ConfirmFirstTry();
    Lab().OnPopupResult("GotoRubyShop");
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsSceneShown(SceneShopCatalog::kSceneName));
    EXPECT_EQ(SceneShopCatalog::Get().pathWord, "/ruby/");
    EXPECT_EQ(retryEvents(), 0) << "a first try has no offer to come back to";

    Open(SceneMainField::kSceneName);
    ConfirmFirstTry();
    server.QueueReply("spread", "spread", Reply(EmberBodyOnJade() + R"(,"RESULT":0)"));
    RunEffect();
    SendQueued();
    SceneManager::Get().ProcessCommands();
    ASSERT_FALSE(Confirm().firstTry);
    OwnTown().cash = 4;
    Lab().OnPopupResult("ConfirmRetry_5");
    ASSERT_NE(LastPopup(), nullptr);
    ASSERT_EQ(LastPopup()->buttons[0].command, "GotoRubyShop");
    Lab().OnPopupResult(LastPopup()->buttons[0].command);
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsSceneShown(SceneShopCatalog::kSceneName));
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(ScenePartsTransferConfirm::kName));
    ASSERT_EQ(retryEvents(), 1);

    // The shop closes onto the field, whose queue reopens the laboratory and then its offer.
    Lab().freshOpen = true;
    SceneManager::Get().ReplaceScene(SceneMainField::kSceneName);
    SceneManager::Get().ProcessCommands();
    for (int i = 0; i < 10 && !SceneManager::Get().IsSceneShown(ScenePartsTransferConfirm::kName); ++i) {
        Step();
        SceneManager::Get().ProcessCommands();
    }
    ASSERT_TRUE(SceneManager::Get().IsSceneShown(ScenePartsTransfer::kName));
    ASSERT_TRUE(SceneManager::Get().IsSceneShown(ScenePartsTransferConfirm::kName));
    EXPECT_EQ(retryEvents(), 0);
    EXPECT_FALSE(Lab().freshOpen) << "the event keeps the interrupted choice";
    EXPECT_EQ(Lab().labObjectNo, kLabNo);
    EXPECT_EQ(Lab().partNo, 0);
    EXPECT_EQ(Lab().resourceDragon.number, kEmber) << "the consumed dragon the retry names";
    EXPECT_FALSE(Confirm().firstTry);
    EXPECT_EQ(Confirm().retryCash, 5);
    EXPECT_TRUE(Shown(Confirm(), "CashProceedButton_SpreadConfirm")) << "back in the retry layout";
    EXPECT_FALSE(Shown(Confirm(), "ProceedButton_SpreadConfirm"));
    OwnTown().cash = 5;
    Lab().OnPopupResult("ConfirmRetry_5");
    EXPECT_EQ(Confirm().effectStep, 2) << "the offer goes on where it stopped";
}

// Replies that tell no outcome, or fail, never leave the confirmation waiting at its arrival.
TEST_F(PartsTransfer, RepliesWithoutAnOutcomeCloseBothScreens) {
    const struct {
        const char* what;
        const char* action;
        std::string reply;
        bool consumed;
    } cases[] = {
        {"first try without D", "spread", R"({"S":0})", false},
        {"retry without DRAGON_INFO", "retry", Reply(R"(,"RESULT":1)"), false},
        {"first try refused", "spread", R"({"S":-2})", false},
        // The reply's changes still apply; only its outcome is missing (last: it consumes 赤焰).
        {"first try without RESULT", "spread", Reply(EmberBodyOnJade()), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lab().Reset();
        ConfirmFirstTry();
        if (std::string(c.action) == "retry") Confirm().OfferRetry(5, 10);
        server.QueueReply("spread", c.action, c.reply);
        if (std::string(c.action) == "retry") {
            Lab().OnPopupResult("SendRetry_5");
        } else {
            Lab().OnPopupResult("SendFirstTry");
        }
        SendQueued();
        SceneManager::Get().ProcessCommands();
        EXPECT_FALSE(SceneManager::Get().IsSceneShown(ScenePartsTransfer::kName));
        EXPECT_FALSE(SceneManager::Get().IsSceneShown(ScenePartsTransferConfirm::kName));
        EXPECT_EQ(OwnTown().GetDragonData(kEmber) == nullptr, c.consumed);
    }
}

TEST_F(PartsTransfer, TheCoolDownOfAReplyIsTakenOnlyWhenItFits) {
    const struct {
        const char* value;
        int64_t stored;
    } cases[] = {{"1700000000.7", 1700000000}, {"-1", -1}, {"1e300", -1}, {"-1e300", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Lab().labObjectNo = kLabNo;
        Lab().resourceDragonNo = -1;
        server.QueueReply("spread", "spread", Reply(std::string(R"(,"SPREAD_LAB_COOLTIME":)") + c.value));
        RequestSpreadSpread(kLabNo, kJade, kEmber, 0);
        SendQueued();
        EXPECT_EQ(OwnTown().GetFieldObjectData(kLabNo)->labCooldownEndSec, c.stored);
    }
}

// 赤焰 is the sample town's master: used up as the resource, it hands its title to the dragon the
// reply names, but never to a dragon the town does not hold (the one just used up among them).
TEST_F(PartsTransfer, AFirstTryHandsTheMastersTitleOnlyToADragonOfTheTown) {
    ASSERT_EQ(OwnTown().GetMasterDragonNo(), kEmber);
    const struct {
        const char* what;
        int32_t consumed;  // the resource the reply uses up, -1 none
        int32_t heir;      // NEW_MASTER_DRAGON_NO
        int32_t master;    // the town's master after the reply
    } cases[] = {
        {"no dragon of that number", -1, 99, kEmber},
        {"no heir", -1, -1, kEmber},
        {"a standing dragon", -1, 12, 12},
        {"back to the master", -1, kEmber, kEmber},
        {"the dragon just used up", kEmber, kEmber, -1},
        {"the lowest left standing", -1, 12, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Lab().labObjectNo = kLabNo;
        Lab().resourceDragonNo = c.consumed;
        server.QueueReply("spread", "spread", Reply(R"(,"NEW_MASTER_DRAGON_NO":)" + std::to_string(c.heir)));
        RequestSpreadSpread(kLabNo, kJade, kEmber, 0);
        SendQueued();
        EXPECT_EQ(OwnTown().GetMasterDragonNo(), c.master);
        const auto masters = std::count_if(OwnTown().dragons.begin(), OwnTown().dragons.end(),
                                           [](const auto& entry) { return entry.second->isMaster; });
        EXPECT_EQ(masters, c.master == -1 ? 0 : 1) << "one master at most";
    }
}

TEST_F(PartsTransfer, AnUnlockEndsTheCoolDownAndReportsTheRubies) {
    OwnTown().GetFieldObjectData(kLabNo)->labCooldownEndSec = now / 1000 + 600;
    server.QueueReply("spread", "unlock",
                      R"({"S":0,"D":{"T":[5,120,5000,38,20,100,-1,1,0],"COST_CASH":12,"FOBJECT_NO":40}})");
    RequestSpreadUnlock(kLabNo, 12);
    SendQueued();
    EXPECT_EQ(OwnTown().GetFieldObjectData(kLabNo)->labCooldownEndSec, -1);
    EXPECT_EQ(OwnTown().cash, 38);
    const std::vector<std::string> lines = AnalyticsLog::Get().Lines();
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& line) { return line.find("龙图册转移解锁") != std::string::npos; }),
              1);
}

// The unlock's reply closes the menus of the laboratory it names and leaves a menu the player
// opened on another building while it was out (the field's closing after a reply took whatever
// was chosen).
TEST_F(PartsTransfer, AnUnlocksReplyClosesOnlyItsLaboratorysMenus) {
    std::vector<RanchOnTileObjectInstance*> standing;
    for (const auto& [number, record] : OwnTown().fieldObjects) {
        if (RanchOnTileObjectInstance* object = Field().Objects().FindObjectByRecordNo(number))
            standing.push_back(object);
        if (standing.size() == 2) break;
    }
    ASSERT_EQ(standing.size(), 2u) << "two buildings of the sample town stand on the field";
    RanchOnTileObjectInstance& named = *standing[0];  // the building the reply names
    RanchOnTileObjectInstance& other = *standing[1];
    for (RanchOnTileObjectInstance* chosen : {&other, &named}) {
        SCOPED_TRACE(chosen == &named ? "its own menu" : "another building's menu");
        std::unique_ptr<UIElement> menu = std::make_unique<UIPanel>("ObjectBalloon");
        ASSERT_TRUE(chosen->AddChildElement(menu));
        SetFieldSelection(Field(), {.object = chosen->id});
        server.QueueReply("spread", "unlock",
                          R"({"S":0,"D":{"T":[5,120,5000,38,20,100,-1,1,0],"COST_CASH":12,"FOBJECT_NO":)" +
                              std::to_string(named.record->number) + "}}");
        RequestSpreadUnlock(named.record->number, 12);
        SendQueued();
        const UIElement* left = chosen->GetChildElement("ObjectBalloon");
        const bool kept = left != nullptr && !left->IsMarkedForRemoval();
        EXPECT_EQ(kept, chosen == &other);
        if (kept) chosen->RemoveChildElement("ObjectBalloon");
    }
}

// A reply that took a dragon of the pair since the choice: the buttons do nothing.
TEST_F(PartsTransfer, ConfirmDoesNothingWhenADragonOfThePairIsGone) {
    for (const int32_t gone : {kJade, kEmber}) {
        SCOPED_TRACE(gone);
        ChooseJadeTakesEmbersBody();
        auto kept = std::move(OwnTown().dragons[gone]);
        OwnTown().dragons.erase(gone);
        Click(Lab(), "ConfirmTransfer");
        EXPECT_FALSE(SceneManager::Get().IsSceneShown(ScenePartsTransferConfirm::kName));
        OwnTown().dragons[gone] = std::move(kept);
        SceneManager::Get().CloseScene(ScenePartsTransfer::kName);
        SceneManager::Get().ProcessCommands();
    }
}

TEST_F(PartsTransfer, ProceedDoesNothingWhenADragonOfThePairIsGone) {
    ConfirmFirstTry();
    const size_t before = SceneManager::Get().GetScenePopup()->Pending().size();
    OwnTown().dragons.erase(kEmber);
    Click(Confirm(), "ProceedButton_SpreadConfirm");
    EXPECT_EQ(SceneManager::Get().GetScenePopup()->Pending().size(), before);
    EXPECT_EQ(Confirm().effectStep, 0);
}

// The retry is asked with its buffed-free price in the formatted question, and a failed retry leaves
// the laboratory open on a locked pair (the resource cursor on the base dragon).
TEST_F(PartsTransfer, ARetryIsAskedAtItsPriceAndAFailedRetryLocksThePair) {
    ConfirmFirstTry();
    Confirm().OfferRetry(5, 10);
    Click(Confirm(), "CashProceedButton_SpreadConfirm");
    const PopupRequest* popup = LastPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->message, FormatText(GetText("ScenePartsTransferConfirm.0002"), 5));
    ASSERT_EQ(popup->buttons.size(), 2u);
    EXPECT_EQ(popup->buttons[0].command, "ConfirmRetry_5");
    EXPECT_EQ(popup->buttons[1].command, "CancelRetry");

    Lab().OnRetryResult(false);
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(ScenePartsTransferConfirm::kName));
    ASSERT_TRUE(SceneManager::Get().IsSceneShown(ScenePartsTransfer::kName));
    EXPECT_EQ(Lab().resourceDragonNo, Lab().baseDragonNo);
    EXPECT_EQ(Lab().partNo, -1);
    EXPECT_EQ(TextOf("txt_message"), GetText("ScenePartsTransfer.0000"));
    auto* result = SceneManager::Get().GetScene<SceneCustomPopup>(SceneCustomPopup::kName);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->argument, "0");
}

// A question answered outside the step that asked it does nothing: the first try's question left
// over on a retry offer, a retry question of another price, the offer's own question answered twice
// or after both screens closed. Only the offer's question, once, sends one paid retry.
TEST_F(PartsTransfer, AnAnswerOutsideItsStepSendsNoRetry) {
    ConfirmFirstTry();
    Confirm().OfferRetry(5, 10);
    OwnTown().cash = 50;
    const auto arrive = [this] {
        Confirm().effectEndMs = GetSteadyTimeMs();
        Confirm().OnDraw({0, 0});
    };
    for (const char* leftover : {"ConfirmTryTransfer", "ConfirmRetry_7"}) {
        SCOPED_TRACE(leftover);
        Lab().OnPopupResult(leftover);
        EXPECT_EQ(Confirm().effectStep, 0) << "the offer still waits";
        arrive();
        EXPECT_TRUE(SpreadRequests().empty());
    }

    server.QueueReply("spread", "retry", Reply(EmberBodyOnJade() + R"(,"COST_CASH":5,"RESULT":1)"));
    Lab().OnPopupResult("ConfirmRetry_5");
    ASSERT_NE(Confirm().effectStep, 0);
    Lab().OnPopupResult("ConfirmRetry_5");
    arrive();
    EXPECT_EQ(Actions(SpreadRequests()), (std::vector<std::string>{"spread/retry"}));

    Lab().CloseAll();
    SceneManager::Get().ProcessCommands();
    ASSERT_FALSE(SceneManager::Get().IsSceneShown(ScenePartsTransferConfirm::kName));
    for (const char* leftover : {"ConfirmTryTransfer", "ConfirmRetry_5"}) Lab().OnPopupResult(leftover);
    arrive();
    EXPECT_EQ(Actions(SpreadRequests()), (std::vector<std::string>{"spread/retry"}))
        << "nothing after the close";
}

// The result popup draws the base dragon as the town holds it now, and nothing when it is gone.
TEST_F(PartsTransfer, TheResultPopupShowsNoVanishedBaseDragon) {
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone);
        Lab().baseDragonNo = gone ? 99 : kJade;
        ScenePartsTransfer::OpenLabPopup("SpreadCompletePopup", "1");
        SceneManager::Get().ProcessCommands();
        auto* popup = SceneManager::Get().GetScene<SceneCustomPopup>(SceneCustomPopup::kName);
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->IsShown());
        const UIElement* box = SceneManager::FindChildByName(popup, "ani_dragon", true);
        const UIElement* name = SceneManager::FindChildByName(popup, "dragon_name", true);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(box->IsRender(), !gone);
        EXPECT_EQ(name->GetText(), gone ? "" : "Lv.5 翠玉");
        EXPECT_EQ(SceneManager::FindChildByName(popup, "title", true)->GetText(),
                  GetText("SpreadCompletePopup.0000"));
        popup->MsgProc("OKButton_Popup", kEventClick, nullptr);
        SceneManager::Get().ProcessCommands();
        EXPECT_FALSE(popup->IsShown());
    }
}

// The server's own check of the laboratory's prices: each request is answered by the server's
// desk, never by a queued reply, unless a test says so.
// The effect with the shared effect set loaded, as the game preloads it: its motions need their
// pictures, which need a GL context.
class PartsTransferEffectArt : public PartsTransfer {
protected:
    void SetUp() override {
        PartsTransfer::SetUp();
        if (HasFatalFailure()) return;
        REQUIRE_GL_CONTEXT();
        ASSERT_TRUE(
            SpriteResourceManager::Get().LoadSpriteXml("effect_general_Export.xml", "effect_general"));
    }
    void TearDown() override {
        SpriteResourceManager::Get().Clear();
        PartsTransfer::TearDown();
        GlTestContext::ResetGraphics();
    }
};

TEST_F(PartsTransferEffectArt, TheMergeWaitsForTheDissolveToEnd) {
    ConfirmFirstTry();
    Lab().OnPopupResult("ConfirmTryTransfer");
    ASSERT_EQ(Confirm().effectStep, 1) << "the dissolve plays first";
    auto* effect = dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(
        SceneManager::FindChildByName(&Confirm(), "ResourceDragonPanel_SpreadConfirm", true), "effect_sprite",
        true));
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->IsRender());
    EXPECT_EQ(effect->GetSprite().GetCurrentMotion().name, "spread_05");
    int32_t frames = 0;
    while (Confirm().effectStep == 1 && frames < 600) {
        SceneManager::Get().Update();
        Step();
        ++frames;
    }
    EXPECT_GT(frames, 3) << "the merge began before the dissolve had played";
    ASSERT_EQ(Confirm().effectStep, 2) << "the dissolve's end starts the merge";
    EXPECT_FALSE(effect->IsRender());
    EXPECT_TRUE(SpreadRequests().empty()) << "nothing is sent before the arrival";
}

// A success dresses the base dragon standing on the field in its new parts and stands it up from
// the first frame, whatever it was doing when the laboratory opened.
TEST_F(PartsTransferEffectArt, ASuccessRedressesTheBaseOnTheFieldAndStandsItUp) {
    ChooseJadeTakesEmbersBody();
    auto* jade =
        dynamic_cast<DragonSprite*>(Field().Objects().GetObjectById(Field().DragonSprites().IdOf(kJade)));
    ASSERT_NE(jade, nullptr);
    Sprite* body = jade->GetSprite();
    ASSERT_NE(body, nullptr);
    // Dressed as the field dresses it, the set's pictures loaded again now that a context exists.
    SpriteResourceManager::Get().Clear();
    body->SetParts(OwnTown().GetDragonData(kJade)->costume, "western_dragon");
    body->SetMotion("stand_01");
    body->SetFrame(3.0f);
    ASSERT_EQ(body->GetCurrentMotion().name, "stand_01");
    ASSERT_EQ(body->GetLayers().GetLayerCostume(0), 0);
    server.QueueReply("spread", "spread", Reply(EmberBodyOnJade() + R"(,"RESULT":1)"));
    ASSERT_EQ(RequestSpreadSpread(kLabNo, kJade, kEmber, 0), 1);
    SendQueued();
    EXPECT_EQ(body->GetCurrentMotion().name, "stand_00");
    EXPECT_EQ(body->GetFrame(), 0.0f);
    EXPECT_EQ(body->GetLayers().GetLayerCostume(0), 1) << "赤焰's body on 翠玉";
    EXPECT_EQ(body->GetLayers().GetSetName(), "western_dragon");
}

class PartsTransferDesk : public PartsTransfer {
protected:
    static constexpr const char* kEmberParts = "1,2,0,0,0,0,0,0,0,1";
    static constexpr int32_t kEmberBodyRetryCash = 5;  // the body's first price band

    // The server checks a transfer against the town it keeps: the login that shows the ready
    // laboratory is the one the server answered, `buffs` put into its buff list.
    void SetUp() override {
        PartsTransfer::SetUp();
        if (HasFatalFailure()) return;
        LogInWithReadyLab("");
        // What these tests check is the charge: every try the server draws succeeds.
        server.PlanDraws("0,0,0,0");
    }
    void LogInWithReadyLab(const std::string& buffs) {
        std::string login = SampleLoginWithReadyLab();
        const std::string list = "\"BUFF\": [";
        const size_t at = login.find(list);
        ASSERT_NE(at, std::string::npos);
        login.insert(at + list.size(), buffs);
        server.QueueReply("auth", "login", login);
        ASSERT_EQ(RequestAuthLogin(kAccount, "", "Sample"), 1);
        SendQueued();
        // The login loads the town anew; the field shows the new records as the game shows them
        // after a login, from a fresh opening.
        OpenFieldScene();
        ASSERT_NE(OwnTown().GetFieldObjectData(kLabNo), nullptr);
    }

    // Sends the request and tells whether the server accepted it (no status popup).
    bool Accepted(int sent) {
        recorder.alerts.clear();
        recorder.popups.clear();
        if (sent != 1) return false;
        SendQueued();
        return recorder.alerts.empty() && recorder.popups.empty();
    }
    // A first try that failed, the reply queued: the server still notes the attempt it answered.
    void FailFirstTry() {
        Lab().labObjectNo = kLabNo;
        Lab().resourceDragonNo = -1;
        server.QueueReply("spread", "spread", R"({"S":0,"D":{"RESULT":0}})");
        ASSERT_EQ(RequestSpreadSpread(kLabNo, kJade, kEmber, 0), 1);
        SendQueued();
    }
};

TEST_F(PartsTransferDesk, ARetryIsChargedOnlyAtThePriceAndPartsTheServerWorksOutAndOnlyOnce) {
    FailFirstTry();
    const int64_t cash = OwnTown().cash;
    ASSERT_GE(cash, kEmberBodyRetryCash);
    const struct {
        const char* why;
        int32_t lab;
        int32_t base;
        const char* parts;
        int32_t part;
        int32_t price;
    } wrong[] = {
        {"a ruby short", kLabNo, kJade, kEmberParts, 0, kEmberBodyRetryCash - 1},
        {"a ruby over", kLabNo, kJade, kEmberParts, 0, kEmberBodyRetryCash + 1},
        {"parts not the resource's", kLabNo, kJade, "1,2,0,0,0,0,0,0,0,0", 0, kEmberBodyRetryCash},
        {"another part", kLabNo, kJade, kEmberParts, 1, kEmberBodyRetryCash},
        {"another base", kLabNo, 12, kEmberParts, 0, kEmberBodyRetryCash},
        {"another laboratory", kLabNo + 1, kJade, kEmberParts, 0, kEmberBodyRetryCash},
    };
    for (const auto& c : wrong) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(Accepted(RequestSpreadRetry(c.lab, c.base, c.parts, c.part, c.price)));
        EXPECT_EQ(OwnTown().cash, cash);
    }
    Lab().resourceDragonNo = -1;
    EXPECT_TRUE(Accepted(RequestSpreadRetry(kLabNo, kJade, kEmberParts, 0, kEmberBodyRetryCash)));
    EXPECT_EQ(OwnTown().cash, cash - kEmberBodyRetryCash) << "the server's status array";
    EXPECT_EQ(OwnTown().GetDragonData(kJade)->costume[0], 1) << "the base reloaded with the body";
    // Tapped again: the attempt was retried once, so nothing more is taken.
    EXPECT_FALSE(Accepted(RequestSpreadRetry(kLabNo, kJade, kEmberParts, 0, kEmberBodyRetryCash)));
    EXPECT_EQ(OwnTown().cash, cash - kEmberBodyRetryCash);
}

TEST_F(PartsTransferDesk, AFirstTryIsChargedItsBandsPriceOnceAndConsumesTheResource) {
    // 赤焰's body is in the first band: 1,000 gold and 2 energy, no heart, no rubies.
    const struct {
        int32_t gold, energy, cash, hearts;
    } before{OwnTown().gold, OwnTown().energy, OwnTown().cash, OwnTown().hearts};
    Lab().labObjectNo = kLabNo;
    Lab().resourceDragonNo = kEmber;
    ASSERT_EQ(OwnTown().GetMasterDragonNo(), kEmber) << "the master is the one used up";
    ASSERT_TRUE(Accepted(RequestSpreadSpread(kLabNo, kJade, kEmber, 0)));
    EXPECT_EQ(OwnTown().gold, before.gold - 1000);
    EXPECT_EQ(OwnTown().energy, before.energy - 2);
    const int32_t shownMaster = OwnTown().GetMasterDragonNo();
    EXPECT_NE(shownMaster, -1) << "the title passed on at once, not at the next login";
    // Asked again: 赤焰 is gone and the laboratory cools down, so nothing more is taken.
    Lab().labObjectNo = kLabNo;
    Lab().resourceDragonNo = -1;
    EXPECT_FALSE(Accepted(RequestSpreadSpread(kLabNo, kJade, kEmber, 0)));
    EXPECT_EQ(OwnTown().gold, before.gold - 1000);
    EXPECT_EQ(OwnTown().energy, before.energy - 2);
    EXPECT_EQ(OwnTown().cash, before.cash);
    EXPECT_EQ(OwnTown().hearts, before.hearts);
    // The store's master, as a fresh login loads it, is the one the client shows.
    ASSERT_EQ(RequestAuthLogin(kAccount, "", "Sample"), 1);
    SendQueued();
    EXPECT_EQ(OwnTown().GetMasterDragonNo(), shownMaster);
}

constexpr const char* kLabBuffs = R"({"NAME": "lab", "START_DATE": 1690000000, "END_DATE": 4000000000,
        "START_TIME": "0:00", "END_TIME": "23:59", "EFFECTS": [
        {"EFFECT_TYPE_STRING": "spread_lab_gold_rate_down", "VALUE": 15},
        {"EFFECT_TYPE_STRING": "spread_lab_energy_down", "VALUE": 5},
        {"EFFECT_TYPE_STRING": "spread_lab_retry_ruby_rate_down", "VALUE": 40}]},)";

TEST_F(PartsTransferDesk, TheLoginsLaboratoryBuffsLowerWhatTheServerChargesForAFirstTry) {
    LogInWithReadyLab(kLabBuffs);
    const struct { int32_t gold, energy, cash; } before{OwnTown().gold, OwnTown().energy, OwnTown().cash};
    // 1,000 gold less 15 %; 2 energy less 5, but never below 1.
    Lab().labObjectNo = kLabNo;
    Lab().resourceDragonNo = -1;
    ASSERT_TRUE(Accepted(RequestSpreadSpread(kLabNo, kJade, kEmber, 0)));
    EXPECT_EQ(OwnTown().gold, before.gold - 850);
    EXPECT_EQ(OwnTown().energy, before.energy - 1);
    EXPECT_EQ(OwnTown().cash, before.cash);
}

TEST_F(PartsTransferDesk, TheLoginsLaboratoryBuffsLowerWhatTheServerChargesForARetry) {
    LogInWithReadyLab(kLabBuffs);
    const int32_t cash = OwnTown().cash;
    // The retry's 5 rubies less 40 %: the unlowered price is refused, the lowered one taken.
    FailFirstTry();
    EXPECT_FALSE(Accepted(RequestSpreadRetry(kLabNo, kJade, kEmberParts, 0, kEmberBodyRetryCash)));
    EXPECT_EQ(OwnTown().cash, cash);
    Lab().resourceDragonNo = -1;
    EXPECT_TRUE(Accepted(RequestSpreadRetry(kLabNo, kJade, kEmberParts, 0, 3)));
    EXPECT_EQ(OwnTown().cash, cash - 3);
}

TEST_F(PartsTransferDesk, ARetryWithoutAFailedFirstTryIsRefused) {
    const int64_t cash = OwnTown().cash;
    EXPECT_FALSE(Accepted(RequestSpreadRetry(kLabNo, kJade, kEmberParts, 0, kEmberBodyRetryCash)));
    // A first try the server let succeed leaves nothing to retry either.
    Lab().labObjectNo = kLabNo;
    Lab().resourceDragonNo = -1;
    ASSERT_TRUE(Accepted(RequestSpreadSpread(kLabNo, kJade, kEmber, 0)));
    EXPECT_FALSE(Accepted(RequestSpreadRetry(kLabNo, kJade, kEmberParts, 0, kEmberBodyRetryCash)));
    EXPECT_EQ(OwnTown().cash, cash);
}

TEST_F(PartsTransferDesk, TheCoolDownOfAFirstTryIsUnlockedOnlyAtItsPriceAndOnlyOnce) {
    Lab().labObjectNo = kLabNo;
    Lab().resourceDragonNo = -1;
    ASSERT_TRUE(Accepted(RequestSpreadSpread(kLabNo, kJade, kEmber, 0)));
    EXPECT_EQ(OwnTown().GetDragonData(kJade)->costume[0], 1);
    const int64_t end = OwnTown().GetFieldObjectData(kLabNo)->labCooldownEndSec;
    const int64_t left = end - ServerClockSeconds();
    // The body's band cools down for 600 s; one ruby per started 10 minutes.
    ASSERT_GT(left, 590);
    ASSERT_LE(left, 600);
    const int64_t cash = OwnTown().cash;
    for (int32_t price : {0, 3}) {  // 2 is the price of a few seconds earlier, which is let pass
        SCOPED_TRACE(price);
        EXPECT_FALSE(Accepted(RequestSpreadUnlock(kLabNo, price)));
        EXPECT_EQ(OwnTown().GetFieldObjectData(kLabNo)->labCooldownEndSec, end);
    }
    EXPECT_TRUE(Accepted(RequestSpreadUnlock(kLabNo, 1)));
    EXPECT_EQ(OwnTown().GetFieldObjectData(kLabNo)->labCooldownEndSec, -1);
    EXPECT_EQ(OwnTown().cash, cash - 1);
    EXPECT_FALSE(Accepted(RequestSpreadUnlock(kLabNo, 1))) << "nothing left to buy";
    EXPECT_EQ(OwnTown().cash, cash - 1);
}

// Every kind of dragon stands inside its panel on the confirmation, as the base and as the
// resource, and the panels are only as large as the kinds need: the dragon fills its panel.
class PartsTransferDrawn : public OnScreenTest<PartsTransfer> {};

TEST_F(PartsTransferDrawn, EveryKindOfDragonStandsInItsPanel) {
    DragonData& base = *OwnTown().GetDragonData(kJade);
    std::map<std::string, std::pair<UIRect, UIRect>> held;  // by panel: the panel and what its dragons cover
    for (const DragonLook& look : kEveryDragonLook) {
        SCOPED_TRACE(look.Name());
        look.Dress(base);
        Confirm().baseDragonNo = kJade;
        Confirm().resourceDragon = base;
        Confirm().partNo = 0;
        Confirm().firstTry = true;
        Open(ScenePartsTransferConfirm::kName);
        Step();  // the motions start
        for (const char* name : {"BaseDragonPanel_SpreadConfirm", "ResourceDragonPanel_SpreadConfirm"}) {
            const UIElement* panel = SceneManager::FindChildByName(&Confirm(), name, true);
            ASSERT_NE(panel, nullptr) << name;
            auto* box =
                dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(panel, "dragon_sprite", true));
            ASSERT_NE(box, nullptr) << name;
            const UIRect drawn = DrawnSpriteBox(*box);
            ASSERT_GT(drawn.width, 0) << name;
            const UIRect panelBox = ScreenBox(*panel);
            EXPECT_TRUE(BoxInside(drawn, panelBox, kPanelRim)) << name;
            auto& [outer, covered] = held[name];
            outer = panelBox;
            covered = Enclosing(covered, drawn);
        }
        SceneManager::Get().CloseScene(ScenePartsTransferConfirm::kName, true);
        SceneManager::Get().ProcessCommands();
    }
    for (const auto& [name, boxes] : held)
        EXPECT_LE(WidestGap(boxes.second, boxes.first), kPanelRoom) << name;
}

}  // namespace
