// The field's dragon and building buttons: feeds collected into one heart request, the cash price
// of ending a wait and the questions it leads to, the order of a mission's cost checks, and the
// museum button's level gate and the laboratory it tells the museum about.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Field/FieldTestSupport.h"
#include "Network/ProtocolId.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Field/NPCSprite.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/CashUnlockPrices.h"
#include "Scene/GameScene/Museum/SceneMuseumInfo.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "UI/UIPanel.h"

namespace {

// Null when no popup waits, so tests check the pointer before they read a message or button
// through it.
const PopupRequest* ShownPopup() { return SceneManager::Get().GetScenePopup()->Current(); }

// The command of the popup's first button; empty when no popup waits.
std::string FirstCommand() {
    const PopupRequest* popup = ShownPopup();
    // An empty string also comes back for a popup without buttons or whose first button carries no
    // command. Tests that must tell these apart from no popup at all use ShownPopup.
    return popup != nullptr && !popup->buttons.empty() ? popup->buttons[0].command : std::string();
}

// Feeds act on the selected dragon, so a test fills the level rows it needs and then calls
// AddSelectedDragon before clicking the feed button.
class FieldFeeds : public FieldServerTest {
protected:
    // Dragon 13 at level 5 in the own town, its menu open.
    DragonData& AddSelectedDragon() {
        auto dragon = std::make_unique<DragonData>();
        dragon->number = 13;
        dragon->level = 5;
        // Taken before the move below, which leaves the local pointer empty. The town then owns
        // the dragon, and the reference stays good because the heap object itself does not move.
        DragonData& added = *dragon;
        OwnTown().dragons[13] = std::move(dragon);
        SetFieldSelection(Field(), {.dragon = 13});
        return added;
    }
};

// The clicks fall at 0, 300 and 600 ms. The loop ends at 900 ms, still inside the second, and the
// further 200 ms carry the clock past 1000, where the one collected request goes out.
TEST_F(FieldFeeds, ThreeFeedsSendOneHeartRequestASecondAfterTheFirst) {
    // Each feed at level 5 costs 2 hearts and earns 10 xp. Three feeds reach 30 of the 1000
    // required, so the level stays put and all three use this row.
    store.dragonLevels[5] = {.required_xp = 1000, .heart_eat_cnt = 2, .heart_earn_xp = 10};
    store.dragonLevels[6] = {.required_xp = 2000, .heart_eat_cnt = 3, .heart_earn_xp = 12};
    // Level 5 must lie below the highest level or the feeds would be refused. Taking the larger
    // value keeps a higher maximum that the fixture may already have set.
    store.maxDragonLevel = std::max(store.maxDragonLevel, 6);
    DragonData& fed = AddSelectedDragon();
    OwnTown().hearts = 100;

    const int64_t firstMs = now;
    for (int feed = 0; feed < 3; ++feed) {
        EXPECT_EQ(Field().MsgProc("FeedButton_MainField", kEventClick, nullptr), 1);
        StepFor(300);
    }
    EXPECT_TRUE(queued.empty()) << "nothing goes out before the second has passed";
    StepFor(200);

    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].messageId, ProtocolId::DragonHeart);
    EXPECT_GE(queued[0].atMs, firstMs + 1000);
    // Time advances in steps of kStepMs, so the request may leave up to one step after the full
    // second, but not a whole step or more.
    EXPECT_LT(queued[0].atMs, firstMs + 1000 + kStepMs);
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Action(), "dragon/heart");
    // The amount sent is the xp earned, 3 x 10 = 30, and not the 6 hearts spent.
    EXPECT_EQ(log[0].Field("j"), R"({"n":13,"h":30})");
    // 100 hearts less 3 feeds of 2 each.
    EXPECT_EQ(OwnTown().hearts, 94);
    EXPECT_EQ(fed.xp, 30);
    EXPECT_EQ(fed.level, 5);
}

// A feed that raises the dragon's level has every talkative walker of the field say its level-up
// line about it (the sample villager's).
TEST_F(FieldFeeds, AFeedThatRaisesTheLevelHasTheWalkersSaySo) {
    // One feed earns exactly the 10 xp required, so reaching the threshold is enough to raise the
    // level from 5 to 6.
    store.dragonLevels[5] = {.required_xp = 10, .heart_eat_cnt = 2, .heart_earn_xp = 10};
    store.dragonLevels[6] = {.required_xp = 2000, .heart_eat_cnt = 3, .heart_earn_xp = 12};
    store.maxDragonLevel = std::max(store.maxDragonLevel, 6);
    DragonData& fed = AddSelectedDragon();
    fed.name = "小翠";
    OwnTown().hearts = 100;
    if (Field().Npcs().empty()) Field().SpawnNPCs();
    ASSERT_FALSE(Field().Npcs().empty()) << "the sample town's villager walks";
    Field().MsgProc("FeedButton_MainField", kEventClick, nullptr);
    ASSERT_EQ(fed.level, 6);
    int said = 0;
    for (const NPCSprite* npc : Field().Npcs()) {
        const auto row = store.npcTemplates.find(npc->npcClassId);
        // A walker whose class has no template row counts as silent. The end check has to come
        // first, as the row may not be read without it.
        const bool talks = row != store.npcTemplates.end() && row->second.talk_type == 0;
        const UIElement* tell = npc->GetChildElement("NPCTell");
        // Checked in both directions: a talkative walker must have the line, and a silent one must
        // not.
        EXPECT_EQ(tell != nullptr, talks) << "class " << npc->npcClassId;
        if (tell == nullptr) continue;
        EXPECT_EQ(tell->GetChild("text")->GetText(), "小翠长大了！");
        ++said;
    }
    // Without this count the loop would also pass on a field where nobody talks and no text was
    // ever compared.
    EXPECT_GT(said, 0) << "no talkative walker on the field";
}

// Each case breaks one condition and keeps the other: 1 heart against a cost of 2 with level 6
// still open, then 100 hearts with the dragon already at the maximum of 5.
TEST_F(FieldFeeds, TooFewHeartsOrTheHighestLevelFeedNothing) {
    store.dragonLevels[5] = {.required_xp = 1000, .heart_eat_cnt = 2, .heart_earn_xp = 10};
    DragonData& fed = AddSelectedDragon();
    struct Case {
        const char* name;
        int32_t hearts;
        int32_t maxLevel;
    };
    for (const Case& c : {Case{"one heart short", 1, 6}, Case{"at the highest level", 100, 5}}) {
        SCOPED_TRACE(c.name);
        OwnTown().hearts = c.hearts;
        // Assigned outright, unlike in the tests above, because the second case needs the maximum
        // to be exactly the dragon's own level.
        store.maxDragonLevel = c.maxLevel;
        Field().MsgProc("FeedButton_MainField", kEventClick, nullptr);
        // Longer than the second a feed waits before it is sent, so a request wrongly collected
        // would be in the queue by now.
        StepFor(1100);
        EXPECT_TRUE(queued.empty());
        EXPECT_EQ(OwnTown().hearts, c.hearts);
        EXPECT_EQ(fed.xp, 0);
    }
}

// Sets the weights and the barn's cool-down that the expected prices are worked out from. The
// research and harvest weights are given in seconds, the laboratory's in minutes.
class FieldUnlockPrices : public FieldSceneTest {
protected:
    static constexpr int32_t kBarn = 40;
    static constexpr int64_t kWeightSeconds = 900;

    void SetUp() override {
        FieldSceneTest::SetUp();
        State().constants.researchUnlockWeight = kWeightSeconds;
        State().constants.harvestUnlockWeight = kWeightSeconds;
        State().constants.spreadLabUnlockWeight = 3;  // 180 s
        Store().harvests[kBarn].cooltime = 3600;
        AddOwnTown().cash = 1000;
    }
};

// The price is the time left divided by the weight, rounded up: 900,000 ms cost 1 and 900,001 ms
// cost 2. At zero or below there is no price at all, rather than a price of 0.
TEST_F(FieldUnlockPrices, OneCashPerStartedWeightLeft) {
    const int64_t weightMs = kWeightSeconds * 1000;
    const int64_t labWeight = 180;
    struct Case {
        const char* name;
        int64_t leftUnits;             // how much of the wait is left, in weights (the lab counts seconds)
        // For research and harvest this is a millisecond, for the laboratory a second. The lab's
        // "bit" is therefore 181 s against a weight of 180.
        int64_t extra;                 // plus this many of the kind's smallest unit
        std::optional<int32_t> price;  // none once the wait is over
    };
    const Case cases[] = {
        {"one weight left", 1, 0, 1},
        {"one weight and a bit", 1, 1, 2},
        {"just ended", 0, 0, std::nullopt},
        {"one weight past the end", -1, 0, std::nullopt},
    };
    DragonData dragon;
    FieldObjectData barn;
    barn.masterObjectId = kBarn;
    FieldObjectData lab;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dragon.researchEndMs = kNowMs + c.leftUnits * weightMs + c.extra;
        // A harvest stores its start, not its end, so the 3600 s cool-down is taken off first.
        // With one weight left the barn was last harvested 2,700 s ago.
        barn.lastHarvestMs = kNowMs - 3600 * 1000 + c.leftUnits * weightMs + c.extra;
        lab.labCooldownEndSec = kNowMs / 1000 + c.leftUnits * labWeight + c.extra;
        EXPECT_EQ(CashUnlockPrices::Research(dragon), c.price);
        EXPECT_EQ(CashUnlockPrices::Harvest(barn), c.price);
        EXPECT_EQ(CashUnlockPrices::Transfer(lab), c.price);
    }
}

TEST_F(FieldUnlockPrices, AnEndedWaitAsksNothingSoNothingIsSent) {
    FieldObjectData& record = AddRecord(*State().GetMyTown(), 7, kBarn);
    SetFieldSelection(Field(), {.object = Place(kBarn, {3, 3}, &record)->id});
    const int64_t weightMs = kWeightSeconds * 1000;

    // The ended waits run before the running one. Nothing here closes a popup, so a question asked
    // earlier would still be showing when these expect none.
    for (const int64_t pastTheEnd : {int64_t{0}, weightMs}) {
        record.lastHarvestMs = kNowMs - 3600 * 1000 - pastTheEnd;
        Field().MsgProc("HarvestUnlock_UtilityUI", kEventClick, nullptr);
        EXPECT_EQ(ShownPopup(), nullptr) << pastTheEnd;
    }

    record.lastHarvestMs = kNowMs - 3600 * 1000 + weightMs;
    Field().MsgProc("HarvestUnlock_UtilityUI", kEventClick, nullptr);
    // The 7 is the number given to the building's record, not the kind kBarn and not the id of the
    // placed object.
    EXPECT_EQ(FirstCommand(), "UnlockHarvest;7") << "the question names its building";
}

// The building's menu opens clear of the building's picture; where the screen leaves it no such place
// (the field zoomed in far on a large building) it may lie where a second tap on the building lands,
// and its upgrade asks first, naming the building. Clear of the picture, the upgrade asks nothing.
TEST_F(FieldUnlockPrices, AnUpgradeAsksFirstOnlyWhenItsMenuCannotLieClearOfItsBuilding) {
    FieldObjectData& record = AddRecord(*State().GetMyTown(), 7, kBarn);
    RanchOnTileObjectInstance* barn = Place(kBarn, {3, 3}, &record);
    SetFieldSelection(Field(), {.object = barn->id});
    std::unique_ptr<UIElement> child = MakeBuildingMenu();
    ASSERT_TRUE(barn->AddChildElement(child));
    // The menu is looked up through the barn, which holds it from here on, rather than through the
    // local pointer handed over above.
    const UIElement* added = barn->GetChildElement("ObjectBalloon");
    ASSERT_NE(added, nullptr);
    struct Case {
        const char* name;
        UISize picture;
        std::string command;  // the question's; empty: none asked
    };
    // The case without a question comes first, since no popup is closed between the two and an
    // earlier question would still be found.
    const Case cases[] = {
        {"a picture that leaves room", {120, 100}, ""},
        {"a picture filling the screen", {20000, 20000}, "UpgradeObject;7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = std::make_unique<UIElement>("picture");
        picture->SetSize(c.picture.width, c.picture.height);
        barn->mainImage = std::move(picture);
        barn->UpdateImageFromCell();
        // One column drives both checks: an empty command means that the menu lies clear and also
        // that the upgrade asks nothing.
        EXPECT_EQ(barn->MenuClearOfPicture(*added), c.command.empty());
        Field().MsgProc("HarvestUpgrade_UtilityUI", kEventClick, nullptr);
        EXPECT_EQ(FirstCommand(), c.command);
    }
}

struct CostCase {
    const char* name;
    int32_t gold, cash, energy, hearts;
    const char* command;  // the shop the question leads to; empty: the battle opens
};

// Every currency has its own price on one enemy, so the shop a question leads to shows which check
// stopped the mission.
class FieldMissionCosts : public FieldSceneTest, public testing::WithParamInterface<CostCase> {
protected:
    static constexpr int32_t kEnemy = 77;

    // Set in the constructor because GoogleTest runs it before SetUp, so the list is already
    // filled when the base class's SetUp starts.
    FieldMissionCosts() { standInScenes_ = {"MissionBattle"}; }

    void SetUp() override {
        FieldSceneTest::SetUp();
        MissionBattleEnemyMasterRecord& enemy = Store().battleEnemies[kEnemy];
        enemy.min_level = 3;
        enemy.try_gold = 100;
        enemy.try_cash = 10;
        enemy.try_energy = 5;
        enemy.try_heart = 3;
        // The number at the end of the slot's name is an index into this list. Slot 1 is enemy 77,
        // which differs from the index so that the two cannot be confused.
        Store().battleEnemyIds = {76, kEnemy};
        DragonData dragon;
        // One above the enemy's minimum of 3, so the level check passes and the costs alone
        // decide.
        dragon.level = 4;
        BattleCombatantPair::Get().Set(BattleCombatantPair::kPlayerSlot,
                                       std::make_unique<BattleCombatant>(dragon));
        // The battle scene is shared between tests. Starting from -1 shows whether a click stored
        // a mission number.
        SceneMissionBattle::Get().missionNo = -1;
    }

    void TearDown() override {
        BattleCombatantPair::Get().Clear();
        FieldSceneTest::TearDown();
    }
};

// Each row pays for one more currency while the later ones stay one short, so a check made out of
// order would lead to a different shop.
TEST_P(FieldMissionCosts, TheFirstShortCurrencyInOrderGoldCashEnergyHearts) {
    const CostCase& c = GetParam();
    TownObject& own = AddOwnTown();
    own.gold = c.gold;
    own.cash = c.cash;
    own.energy = c.energy;
    own.hearts = c.hearts;
    // Ensures that the commands processed below come from the click alone.
    ASSERT_FALSE(SceneManager::Get().HasPendingCommands());

    EXPECT_EQ(Field().MsgProc("slot_enemylist_1", kEventClick, nullptr), 1);

    EXPECT_EQ(FirstCommand(), c.command);
    const bool opens = std::string(c.command).empty();
    EXPECT_EQ(SceneMissionBattle::Get().missionNo, opens ? 1 : -1);
    // The click only queues the opening. The mission number is already set before this, but the
    // scene reaches the stack here.
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().IsOnStack("MissionBattle"), opens);
    // The enemy is set even when a cost stops the mission, in contrast to a refusal by level.
    ASSERT_NE(BattleCombatantPair::Get().Enemy(), nullptr);
    EXPECT_EQ(BattleCombatantPair::Get().Enemy()->number, kEnemy);
}

INSTANTIATE_TEST_SUITE_P(Order, FieldMissionCosts,
                         testing::Values(CostCase{"everything short", 99, 9, 4, 2, "GotoGoldShop"},
                                         CostCase{"gold held", 100, 9, 4, 2, "GotoCashShop"},
                                         CostCase{"gold and cash held", 100, 10, 4, 2, "GotoEnergyShop"},
                                         CostCase{"only hearts short", 100, 10, 5, 2, "GotoHeartShop"},
                                         CostCase{"all held", 100, 10, 5, 3, ""}),
                         [](const testing::TestParamInfo<CostCase>& test) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "gold held" becomes "gold_held".
                             std::string name = test.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

using FieldMissionLevel = FieldSceneTest;

// The dragon's level 4 is under the minimum of 5. The level is checked first, so the enemy slot is
// still empty after the popup appears.
TEST_F(FieldMissionLevel, AMissionAboveTheDragonsLevelIsRefusedBeforeAnyEnemyIsMade) {
    Store().battleEnemies[77].min_level = 5;
    Store().battleEnemyIds = {77};
    DragonData dragon;
    dragon.level = 4;
    BattleCombatantPair::Get().Set(BattleCombatantPair::kPlayerSlot,
                                   std::make_unique<BattleCombatant>(dragon));
    AddOwnTown().gold = 1000;

    Field().MsgProc("slot_enemylist_0", kEventClick, nullptr);

    ASSERT_NE(ShownPopup(), nullptr);
    EXPECT_EQ(ShownPopup()->message, GetText("SceneMainField.0054"));
    EXPECT_EQ(BattleCombatantPair::Get().Enemy(), nullptr);
    // This test uses the plain field fixture, which has no TearDown of its own for the shared
    // pair, so the player's dragon is removed here.
    BattleCombatantPair::Get().Clear();
}

class FieldMuseumButton : public FieldSceneTest {
protected:
    static constexpr int32_t kLabNo = 13;

    FieldMuseumButton() { standInScenes_ = {"Museum"}; }

    void TearDown() override {
        // Both values outlive a single case, so they are put back while the field can still be
        // reached, before the base class tears down.
        SceneMuseumInfo::Get().labObjectNo = -1;
        Field().Landmarks().spreadLabId = kNoObjectId;
        FieldSceneTest::TearDown();
    }
};

// Below the museum's level only its level is told; from that level on the museum opens, told which
// laboratory's cool-down it may offer to end (-1: none, also for a lab object without a record).
TEST_F(FieldMuseumButton, OpensFromItsLevelWithTheTransferLabsNumber) {
    State().constants.museumMinLevel = 6;
    TownObject& own = AddOwnTown();
    FieldObjectData& labRecord = AddRecord(own, kLabNo, 301, {4, 4});
    const uint32_t lab = Place(301, {4, 4}, &labRecord)->id;
    // The same kind of building on another cell, but placed without a record, so it has no number
    // to pass on.
    const uint32_t bareLab = Place(301, {8, 8})->id;
    struct Case {
        const char* name;
        int32_t level;
        uint32_t labId;
        const char* top;
        int32_t labNo;
    };
    const Case cases[] = {
        {"one level short", 5, lab, "Popup", 42},
        {"no lab", 6, kNoObjectId, "Museum", -1},
        {"a lab without its record", 6, bareLab, "Museum", -1},
        {"the lab", 6, lab, "Museum", kLabNo},
    };
    SceneManager& scenes = SceneManager::Get();
    // The field must itself be on the scene stack, because the cases judge the result by which
    // scene lies on top of it.
    scenes.OpenScene(SceneMainField::kSceneName);
    scenes.ProcessCommands();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The field on top again: what the last case opened over it is closed.
        if (scenes.GetSceneNameFromTop(0) != SceneMainField::kSceneName) {
            scenes.CloseScene(scenes.GetSceneNameFromTop(0), true);
            scenes.ProcessCommands();
        }
        ASSERT_EQ(scenes.GetSceneNameFromTop(0), SceneMainField::kSceneName);
        own.level = c.level;
        Field().Landmarks().spreadLabId = c.labId;
        // A value no lab here has. It must survive when only the level is told, and must be
        // overwritten when the museum opens, even if only with -1.
        SceneMuseumInfo::Get().labObjectNo = 42;  // left from an earlier visit

        EXPECT_EQ(Field().MsgProc("MuseumPanel_MainField", kEventClick, nullptr), 1);
        SceneManager::Get().ProcessCommands();

        EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), c.top);
        EXPECT_EQ(SceneMuseumInfo::Get().labObjectNo, c.labNo);
        const bool told = std::string(c.top) == "Popup";
        ASSERT_EQ(ShownPopup() != nullptr, told);
        if (told) {
            // The text names the level required, 6, and not the town's current 5.
            EXPECT_EQ(ShownPopup()->message, FormatText(GetText("SceneMainField.0068"), 6));
            ASSERT_EQ(ShownPopup()->buttons.size(), 1u);
            EXPECT_TRUE(ShownPopup()->buttons[0].command.empty());
        }
    }
}

}  // namespace
