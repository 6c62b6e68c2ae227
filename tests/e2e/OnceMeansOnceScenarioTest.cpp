// Every paid or once-only button, reached from the town field as a player reaches it, tapped twice
// in each of the ways two taps reach the game within one frame (a double tap read by a slow frame,
// a two-finger tap) and as a person's quick double tap (3 and 8 frames apart): exactly one request reaches
// the server, the player is charged once, and one answer is shown. Where the button can be reached again
// while its first request is still out (a slow reply), the row taps again then too. One test per group of
// rows and tap form.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceTable.h"

namespace once_means_once {
namespace {

std::vector<RowGroup (*)()> Groups() {
    return {
        ShopAndQuestGroup,
        BreedingGroup,
        LaboratoryGroup,
        LaboratoryRetryGroup,
        FieldGroup,
        TownEditGroup,
        MoneyTreeGroup,
        CalendarGroup,
        InventoryGroup,
        MessageWallGroup,
        GiftAndFriendGroup,
        TournamentEntryGroup,
        TournamentFinishGroup,
        RewardAndPurchaseGroup,
        DragonGroup,
        StoredDragonRetireGroup,
        DiscountOfferGroup,
        DiscountOfferAtTheRubyCapGroup,
        HelperAsFriendGroup,
        FriendHelpGroup,
    };
}

class OnceMeansOnceScenario : public ::testing::TestWithParam<std::tuple<size_t, DoubleTap>> {};

TEST_P(OnceMeansOnceScenario, EveryPaidButtonActsOnce) {
    const auto [group, form] = GetParam();
    RunGroup(Groups()[group](), form);
}

std::string Name(const ::testing::TestParamInfo<std::tuple<size_t, DoubleTap>>& info) {
    return std::string(Groups()[std::get<0>(info.param)]().name) + "_" +
           ScenarioDriver::DoubleTapName(std::get<1>(info.param));
}

const std::vector<DoubleTap> kForms = EveryDoubleTap();

INSTANTIATE_TEST_SUITE_P(Table, OnceMeansOnceScenario,
                         ::testing::Combine(::testing::Range<size_t>(0, Groups().size()),
                                            ::testing::ValuesIn(kForms)),
                         Name);

}  // namespace
}  // namespace once_means_once
