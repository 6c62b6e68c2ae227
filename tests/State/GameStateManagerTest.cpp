/*
 * Exercises the game state's lookups and its constants. The town tests set account numbers and the
 * visiting flag directly, then check which town the getters pick; the sound tests go from a dragon
 * in the own town through its race and age to a named list of sounds. The constants tests feed a
 * key lookup into LoadGameConstants and read back the converted values. Missing keys are the
 * delicate part, since some reset a constant and others leave it alone.
 */
#include <algorithm>
#include <map>

#include "App/GameRandom.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "StateTestSupport.h"

namespace {

using GameStateManagerTest = StateTest;

TEST_F(GameStateManagerTest, NoTownBeforeLogin) {
    EXPECT_EQ(State().ownAccountNo, -1);
    EXPECT_EQ(State().GetMyTown(), nullptr);
    EXPECT_EQ(State().GetCurrentTown(), nullptr);
}

// GetMyTown depends on ownAccountNo, while GetCurrentTown switches to visitedAccountNo as long as
// visiting is set.
TEST_F(GameStateManagerTest, CurrentTownFollowsTheVisitingFlag) {
    TownObject& own = AddTown(5001);
    TownObject& friendTown = AddTown(7002);
    State().ownAccountNo = 5001;
    EXPECT_EQ(State().GetCurrentTown(), &own);

    State().visitedAccountNo = 7002;
    State().visiting = true;
    EXPECT_EQ(State().GetCurrentTown(), &friendTown);
    EXPECT_EQ(State().GetMyTown(), &own);

    State().visitedAccountNo = 5001;
    EXPECT_EQ(State().GetCurrentTown(), &own);

    State().visitedAccountNo = 9999;  // a visited town that is missing gives none, not the own town
    EXPECT_EQ(State().GetCurrentTown(), nullptr);

    // The visited account is still 9999 here, which shows that it is ignored once the flag is off.
    State().visiting = false;
    EXPECT_EQ(State().GetCurrentTown(), &own);
}

TEST_F(GameStateManagerTest, DragonSoundTable) {
    const auto& sounds = State().dragonSounds;
    ASSERT_EQ(sounds.size(), 4u);
    EXPECT_EQ(sounds.at("western_hatchling").size(), 4u);
    EXPECT_EQ(sounds.at("western_dragon").size(), 5u);
    // The same sound opens this list and closes the eastern one, so the lists overlap and their
    // order matters.
    EXPECT_EQ(sounds.at("western_dragon").front(), "Sound_Dragon_013");
    EXPECT_EQ(sounds.at("eastern_dragon").back(), "Sound_Dragon_013");
    EXPECT_EQ(sounds.at("eastern_hatchling").back(), "Sound_Dragon_005");
}

TEST_F(GameStateManagerTest, DragonSoundComesFromTheSpriteSetList) {
    TownObject& own = AddOwnTown();
    own.dragons[3] = std::make_unique<DragonData>();
    own.dragons[3]->race = 0;
    // Race 0 together with this flag selects the western_hatchling list.
    own.dragons[3]->hatchlingByLevel = true;
    own.dragons[4] = std::make_unique<DragonData>();
    own.dragons[4]->race = 2;
    const std::vector<std::string>& hatchlingSounds = State().dragonSounds.at("western_hatchling");
    // A fixed seed makes the twenty picks repeatable; the test asks only that each belongs to the
    // list, not which one comes up.
    SeedGameRandom(7);
    for (int i = 0; i < 20; ++i) {
        const std::string sound = State().PickDragonSound(3);
        EXPECT_NE(std::find(hatchlingSounds.begin(), hatchlingSounds.end(), sound), hatchlingSounds.end())
            << sound;
    }
    EXPECT_EQ(State().PickDragonSound(4), "");  // no sprite set for the race
    EXPECT_EQ(State().PickDragonSound(99), "");
}

// Constants --------------------------------------------------------------------------------

GameConstants::Lookup TableLookup(std::map<std::string, int32_t, std::less<>> table) {
    // The closure owns the table, so the lookup stays valid after the caller's temporary is gone.
    // An empty optional keeps a missing key distinct from a stored 0, and std::less<> lets find
    // take the string_view without building a string.
    return [table = std::move(table)](std::string_view key) -> std::optional<int32_t> {
        const auto found = table.find(key);
        if (found == table.end()) return std::nullopt;
        return found->second;
    };
}

TEST_F(GameStateManagerTest, ConstantsStartAtBuiltInValues) {
    const GameConstants& c = State().constants;
    EXPECT_EQ(c.MAX_LAIR_CNT_IN_TOWN, 50);
    EXPECT_EQ(c.DRAGON_INVENTORY_MAX, 30);
    EXPECT_EQ(c.matingUnlockWeight, 1800);
    EXPECT_EQ(c.harvestUnlockWeight, 900);
    EXPECT_EQ(c.spreadLabUnlockWeight, 1);
    EXPECT_EQ(c.museumMinLevel, 5);
    EXPECT_FALSE(c.dragonPartsGradeEnabled);
}

TEST_F(GameStateManagerTest, ConstantsConvertAsTheyLoad) {
    // Minute weights are multiplied by 60, so 30 becomes 1800. The spread lab instead multiplies
    // its two keys, 10 * 3 = 30. For the switches, -1 reads as off and 2 as on.
    State().LoadGameConstants(TableLookup({
        {"MAX_LAIR_CNT_IN_TOWN", 12},
        {"MATING_UNLOCK_WEIGHT_MINUTE", 30},
        {"HARVEST_UNLOCK_WEIGHT_MINUTE", 0},
        {"SPREAD_LAB_UNLOCK_WEIGHT_MINUTE", 10},
        {"SPREAD_LAB_UNLOCK_WEIGHT_CASH", 3},
        {"ENABLE_MUSEUM", -1},
        {"ENABLE_DRAGON_PARTS_GRADE", 2},
        {"DRAGON_INVENTORY_MAX", 40},
    }));
    // This has to stay a reference: the checks after the second load read the new values through
    // it.
    const GameConstants& c = State().constants;
    EXPECT_EQ(c.MAX_LAIR_CNT_IN_TOWN, 12);
    EXPECT_EQ(c.matingUnlockWeight, 1800);
    EXPECT_EQ(c.harvestUnlockWeight, 0);
    EXPECT_EQ(c.lairUnlockWeight, 0);  // missing key reads 0
    EXPECT_EQ(c.spreadLabUnlockWeight, 30);
    EXPECT_FALSE(c.museumEnabled);
    EXPECT_TRUE(c.dragonPartsGradeEnabled);
    EXPECT_EQ(c.museumMinLevel, 0);  // missing gives 0, not the built-in 5
    EXPECT_EQ(c.DRAGON_INVENTORY_MAX, 40);
    EXPECT_EQ(c.DRAGON_INVENTORY_DEFAULT, 5);  // missing: unchanged

    // A reload without the key keeps the previous value; the spread lab falls back to 1.
    State().LoadGameConstants(TableLookup({{"SPREAD_LAB_UNLOCK_WEIGHT_MINUTE", 10}}));
    EXPECT_EQ(c.DRAGON_INVENTORY_MAX, 40);
    EXPECT_EQ(c.spreadLabUnlockWeight, 1);
    // Unlike the inventory limit, this one does not survive a reload that lacks its key: 12 drops
    // to 0.
    EXPECT_EQ(c.MAX_LAIR_CNT_IN_TOWN, 0);
}

// 100000000 * 60 is 6000000000, above the 32-bit limit of 2147483647. Wrapped, it would become
// 1705032704, a plausible positive weight that nobody would notice.
TEST_F(GameStateManagerTest, HugeMinuteWeightSaturatesInsteadOfWrapping) {
    State().LoadGameConstants(TableLookup({{"RESEARCH_UNLOCK_WEIGHT_MINUTE", 100000000}}));
    EXPECT_EQ(State().constants.researchUnlockWeight, INT32_MAX);
}

}  // namespace
