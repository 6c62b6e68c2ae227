// The price of finishing a timer at once, worked out by the client from its constants and judged by
// the server from the same table: one table of cases fed to both sides' one function, weights of 0
// included, so the price a screen offers is the price the server takes.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "FinishPrice.h"
#include "State/GameConstants.h"
#include "State/TimerFinishPrice.h"

// Named: the suite's files are built together, and their helpers' names meet.
namespace finish_price_agreement {

GameConstants ClientConstants(const std::map<std::string, int32_t>& table) {
    GameConstants constants;
    constants.Load([&](std::string_view key) -> std::optional<int32_t> {
        const auto found = table.find(std::string(key));
        return found == table.end() ? std::nullopt : std::optional<int32_t>(found->second);
    });
    return constants;
}

struct Case {
    int64_t weightMinutes;
    int64_t secondsLeft;
    int64_t rubies;
};

constexpr Case kCases[] = {
    {1, 1, 1},     {1, 60, 1},      {1, 61, 2},    {2, 600, 5}, {2, 601, 6},
    {0, 1, 1},     {0, 600, 1},     {0, 86400, 1},  // a table whose weight is 0: every running timer costs 1
    {-3, 600, 1},                                   // a negative weight, priced as none
    {30, 3725, 3}, {5, 36000, 120},
};

// The timers the field, the hatchery and the mating screen price from a minute weight: the client's
// price in its own unit (milliseconds for the research and the harvest, seconds for the breeding
// screens), the server's from the same minutes.
TEST(FinishPriceAgreementTest, ClientPriceIsWhatTheServerTakesForEveryMinuteWeight) {
    struct Weight {
        const char* key;
        int32_t GameConstants::*unit;
    };
    const Weight weights[] = {{"HARVEST_UNLOCK_WEIGHT_MINUTE", &GameConstants::harvestUnlockWeight},
                              {"RESEARCH_UNLOCK_WEIGHT_MINUTE", &GameConstants::researchUnlockWeight},
                              {"LAIR_UNLOCK_WEIGHT_MINUTE", &GameConstants::lairUnlockWeight},
                              {"MATING_UNLOCK_WEIGHT_MINUTE", &GameConstants::matingUnlockWeight}};
    for (const Weight& weight : weights) {
        for (const Case& c : kCases) {
            const GameConstants constants =
                ClientConstants({{weight.key, static_cast<int32_t>(c.weightMinutes)}});
            const int64_t unitMs = int64_t{constants.*weight.unit} * 1000;
            const std::optional<int32_t> client = CashToFinishRunningTimer(c.secondsLeft * 1000, unitMs);
            ASSERT_TRUE(client.has_value());
            EXPECT_EQ(*client, c.rubies) << weight.key << " " << c.weightMinutes << " / " << c.secondsLeft;
            const int64_t serverUnit = server::FinishUnitOfWeight(c.weightMinutes);
            EXPECT_EQ(server::RubiesToFinish(c.secondsLeft, serverUnit), c.rubies) << weight.key;
            EXPECT_EQ(server::JudgeFinishPrice({c.secondsLeft}, serverUnit, *client),
                      server::FinishPriceVerdict::kAgrees)
                << weight.key << " " << c.weightMinutes << " / " << c.secondsLeft;
        }
    }
}

// The laboratory's weight is a product of two keys, 1 when the product is 0.
TEST(FinishPriceAgreementTest, LaboratoryWeightOfNothingIsOneMinuteOnBothSides) {
    struct LabCase {
        int32_t minutes, cash;
        int64_t secondsLeft, rubies;
    };
    const LabCase cases[] = {{5, 2, 600, 1}, {5, 2, 601, 2}, {0, 2, 600, 10}, {5, 0, 61, 2}, {0, 0, 60, 1}};
    for (const LabCase& c : cases) {
        const GameConstants constants = ClientConstants(
            {{"SPREAD_LAB_UNLOCK_WEIGHT_MINUTE", c.minutes}, {"SPREAD_LAB_UNLOCK_WEIGHT_CASH", c.cash}});
        const int64_t clientUnit = int64_t{constants.spreadLabUnlockWeight} * 60;
        EXPECT_EQ(CashToFinishTimer(c.secondsLeft, clientUnit), c.rubies) << c.minutes << "x" << c.cash;
        const int64_t product = int64_t{c.minutes} * c.cash;
        const int64_t serverUnit = server::FinishUnitOfWeight(product == 0 ? 1 : product);
        EXPECT_EQ(server::RubiesToFinish(c.secondsLeft, serverUnit), c.rubies) << c.minutes << "x" << c.cash;
    }
}

// What the server says of a price that does not agree: a reason, not a bare refusal.
TEST(FinishPriceAgreementTest, APriceThatDoesNotAgreeIsRefusedWithItsReason) {
    EXPECT_EQ(server::JudgeFinishPrice({600}, 60, 10), server::FinishPriceVerdict::kAgrees);
    EXPECT_EQ(server::JudgeFinishPrice({600}, 60, 11), server::FinishPriceVerdict::kAgrees);  // 5 s earlier
    EXPECT_EQ(server::JudgeFinishPrice({600}, 60, 12), server::FinishPriceVerdict::kChanged);
    EXPECT_EQ(server::JudgeFinishPrice({600}, 60, 9), server::FinishPriceVerdict::kChanged);
    EXPECT_EQ(server::JudgeFinishPrice({0, -5}, 60, 1), server::FinishPriceVerdict::kNothingLeft);
    EXPECT_EQ(server::JudgeFinishPrice({0, 61}, 60, 2), server::FinishPriceVerdict::kAgrees);  // one rests
    const std::string changed = server::FinishPriceRefusal(server::FinishPriceVerdict::kChanged);
    const std::string over = server::FinishPriceRefusal(server::FinishPriceVerdict::kNothingLeft);
    EXPECT_NE(changed.find("\"S\":-7102"), std::string::npos) << changed;
    EXPECT_NE(changed.find("\"MSG\""), std::string::npos) << changed;
    EXPECT_NE(over.find("\"S\":-7101"), std::string::npos) << over;
}

}  // namespace finish_price_agreement
