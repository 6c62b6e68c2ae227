// The battle script of a mission/start reply: action codes and digits, the order of the turns, and
// the replies too damaged to play.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "App/PropertyTree.h"
#include "Scene/GameScene/Battle/MissionBattleTurn.h"

namespace {

// Returns one JSON member without a leading comma, so callers join the pieces with "," themselves.
// The marker lands in DRAGON_ATTACK, which lets a test tell from dragonAttack which key a turn
// came from.
std::string ScriptTurnJson(const std::string& key, int marker, const char* action = "DRAGON_NORMAL") {
    return "\"" + key + "\":{\"ACTION\":\"" + action + "\",\"DRAGON_ATTACK\":" + std::to_string(marker) +
           ",\"DRAGON_HP\":10,\"ENEMY_ATTACK\":1,\"ENEMY_HP\":5,\"HIT_DROP\":{\"OBJECT_KIND\":5,\"REF_ID\":0,"
           "\"CNT\":3}}";
}

// The braces are added here, so the body is a bare list of members. Text that does not parse marks
// the test as failed on its own, which keeps a mistake in the test data apart from a refusal by
// the script.
bool ReadScriptBody(const std::string& body, MissionBattleScript& script) {
    PropertyTree tree;
    EXPECT_TRUE(tree.Parse("{" + body + "}")) << body;
    return script.Read(tree);
}

const std::string kScriptFullHp = "\"DRAGON_FULL_HP\":100,\"ENEMY_FULL_HP\":50,\"WIN\":\"DRAGON\"";

TEST(MissionBattleScript, ActionCodesAndDigits) {
    struct Case {
        const char* action;
        int32_t code, digit;
    };
    // The code follows from how the name starts and the digit from its last character.
    // "ENEMY_NORMAL9" still gives code 1 and digit 9 without an underscore before the digit. A
    // name that matches none of the forms falls to code 3, the same as an enemy breath, and a name
    // that does not end in a digit gives digit 0.
    const Case cases[] = {
        {"DRAGON_NORMAL", 0, 0},
        {"ENEMY_NORMAL", 1, 0},
        {"DRAGON_BREATH_2", 2, 2},
        {"ENEMY_BREATH_3", 3, 3},
        {"DRAGON_NORMAL_1", 0, 1},
        {"SOMETHING", 3, 0},
        {"", 3, 0},
        {"DRAGON", 3, 0},
        {"ENEMY_NORMAL9", 1, 9},
        {"DRAGON_BREATH_", 2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MissionBattleTurn::ActionCode(c.action), c.code) << c.action;
        EXPECT_EQ(MissionBattleTurn::ActionDigit(c.action), c.digit) << c.action;
    }
}

TEST(MissionBattleScript, TurnsPlayInTheByteOrderOfTheirKeys) {
    std::string body = kScriptFullHp;
    for (int i = 1; i <= 12; ++i) body += "," + ScriptTurnJson("TURN_" + std::to_string(i), i);
    MissionBattleScript script;
    ASSERT_TRUE(ReadScriptBody(body, script));
    std::vector<int32_t> order;
    for (const MissionBattleTurn& turn : script.turns) order.push_back(turn.dragonAttack);
    // "TURN_10" sorts before "TURN_2" because '1' is less than '2' at the first byte that differs,
    // and "TURN_1" comes before "TURN_10" because it is a prefix of it.
    EXPECT_EQ(order, (std::vector<int32_t>{1, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(script.winner, 0);
    EXPECT_EQ(script.turns[0].dropKind, 5);
    EXPECT_EQ(script.turns[0].dropCount, 3);
}

TEST(MissionBattleScript, ZeroPaddedKeysPlayInNumberOrder) {
    std::string body = kScriptFullHp;
    // The turns are written from 12 down to 1, so the expected order cannot come from their place
    // in the text. With two digits in each key, byte order and number order agree.
    for (int i = 12; i >= 1; --i)
        body += "," + ScriptTurnJson((i < 10 ? "TURN_0" : "TURN_") + std::to_string(i), i);
    MissionBattleScript script;
    ASSERT_TRUE(ReadScriptBody(body, script));
    for (size_t i = 0; i < script.turns.size(); ++i)
        EXPECT_EQ(script.turns[i].dragonAttack, static_cast<int32_t>(i + 1));
}

TEST(MissionBattleScript, DamagedScriptsAreRefused) {
    struct Case {
        std::string body;
        bool readable;
        const char* what;
    };
    std::string tooLong = kScriptFullHp;
    // The loop includes kMaxTurns itself, which makes kMaxTurns + 1 turns, one too many.
    for (size_t i = 0; i <= MissionBattleScript::kMaxTurns; ++i)
        tooLong += "," + ScriptTurnJson("TURN_" + std::to_string(i), 1);
    const Case cases[] = {
        {kScriptFullHp, true, "no turns: the playback ends it by WIN"},
        {"\"DRAGON_FULL_HP\":0,\"ENEMY_FULL_HP\":50", false, "no hit points"},
        {"\"DRAGON_FULL_HP\":-3,\"ENEMY_FULL_HP\":50", false, "negative hit points"},
        {"\"DRAGON_FULL_HP\":100,\"ENEMY_FULL_HP\":100000001", false, "past the bound"},
        {"\"ENEMY_FULL_HP\":50", false, "no dragon hit points"},
        {kScriptFullHp + ",\"TURN_1\":7", false, "a turn that is no object"},
        {tooLong, false, "more turns than a battle has"},
    };
    for (const Case& c : cases) {
        MissionBattleScript script;
        EXPECT_EQ(ReadScriptBody(c.body, script), c.readable) << c.what;
    }
}

// The bound holds at the count of turns, before any turn is listed or read: exactly the bound
// plays, one more is damaged, and a million is refused at once.
TEST(MissionBattleScript, TheTurnCountIsBoundedBeforeTheTurnsAreRead) {
    struct Case {
        size_t turns;
        bool readable;
    };
    for (const Case c : {Case{MissionBattleScript::kMaxTurns, true},
                         Case{MissionBattleScript::kMaxTurns + 1, false}, Case{1000000, false}}) {
        SCOPED_TRACE(c.turns);
        std::string body = kScriptFullHp;
        // The longest member, such as ,"TURN_999999":{}, takes 17 characters, so 20 a turn holds
        // the text of a million turns without growing the string again.
        body.reserve(body.size() + c.turns * 20);
        for (size_t i = 0; i < c.turns; ++i) body += ",\"TURN_" + std::to_string(i) + "\":{}";
        PropertyTree tree;
        ASSERT_TRUE(tree.Parse("{" + body + "}"));
        // Counting the keys of this same tree is timed as the yardstick, so the limit below scales
        // with the speed of the machine and the size of the case.
        const auto countStart = std::chrono::steady_clock::now();
        EXPECT_EQ(tree.CountKeys("TURN_"), static_cast<int32_t>(c.turns));
        const auto counted = std::chrono::steady_clock::now() - countStart;
        MissionBattleScript script;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(script.Read(tree), c.readable);
        const auto spent = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(script.turns.size(), c.readable ? c.turns : 0u) << "a refused script keeps no turn";
        // Listing and sorting a million keys takes about a hundred times as long as counting them; a
        // refusal that only counts stays within a few counts, however loaded or instrumented the run.
        if (!c.readable) {
            // The fixed 50 ms keeps the limit meaningful when the count is so short that ten times
            // its duration would be lost in timer noise.
            EXPECT_LT(spent, 10 * counted + std::chrono::milliseconds(50));
        }
    }
}

TEST(MissionBattleScript, ATurnWithoutDropDropsNothing) {
    MissionBattleScript script;
    ASSERT_TRUE(ReadScriptBody(
        kScriptFullHp + ",\"TURN_1\":{\"ACTION\":\"ENEMY_BREATH_1\",\"ENEMY_ATTACK\":4}", script));
    ASSERT_EQ(script.turns.size(), 1u);
    EXPECT_EQ(script.turns[0].dropKind, MissionBattleTurn::kNoDrop);
    EXPECT_EQ(script.turns[0].enemyAttack, 4);
    EXPECT_EQ(script.turns[0].dragonAttack, -1) << "an absent number reads as -1";
    EXPECT_EQ(script.winner, 0);
    MissionBattleScript lost;
    // WIN "ENEMY" reads as winner 1, where "DRAGON" above read as 0. The script needs no turns for
    // this.
    ASSERT_TRUE(ReadScriptBody("\"DRAGON_FULL_HP\":1,\"ENEMY_FULL_HP\":1,\"WIN\":\"ENEMY\"", lost));
    EXPECT_EQ(lost.winner, 1);
}

}  // namespace
