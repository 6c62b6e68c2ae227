// Each screen's share of an account is forgotten with the account whether or not the screens were
// registered: the test programs and the fuzzer register the account hooks alone (as this program's
// entry point does), and forgetting the account there clears what the game clears.
#include <gtest/gtest.h>

#include <functional>

#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Gifts/SceneMessageWall.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeBoard.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/AccountReset.h"

namespace account_forgetters_test {

// Each share goes through the same steps: keep fills the screen's state, forgotten must then
// answer false, and after ForgetAccountState it must answer true.
TEST(AccountForgetters, TheAccountHooksAloneForgetEachScreensShareOfTheAccount) {
    const struct {
        const char* label;
        std::function<void()> keep;
        // Reads the state only, as it runs both before and after the reset.
        std::function<bool()> forgotten;
    } shares[] = {
        {"the quest list's page", [] { SceneQuestList::Get().shownQuestId = 20006; },
         [] { return SceneQuestList::Get().shownQuestId == -1; }},
        {"the dialogue's quest",
         [] {
             // The mode has to differ from kQuestMode, the value expected after the reset. Both
             // fields are checked, so resetting just one of them fails the test.
             SceneNPCTalk::Get().mode = SceneNPCTalk::kTileMode;
             SceneNPCTalk::Get().questId = 20006;
         },
         [] {
             return SceneNPCTalk::Get().mode == SceneNPCTalk::kQuestMode && SceneNPCTalk::Get().questId == -1;
         }},
        {"the hatchery's pages",
         [] {
             // The list and its total are separate fields with unrelated values here; both must be
             // cleared.
             SceneMatingResult::Get().pageList = {3, 4};
             SceneMatingResult::Get().total = 2;
         },
         [] { return SceneMatingResult::Get().pageList.empty() && SceneMatingResult::Get().total == 0; }},
        {"the naming screen's mode",
         [] {
             // Moves the mode away from kNoMode; the name is set as well, because the reset has to
             // clear both.
             SceneDragonNewName::Get().SetRenameFirstDragonMode();
             SceneDragonNewName::Get().nameText = "Nova";
         },
         [] {
             return SceneDragonNewName::Get().mode == SceneDragonNewName::kNoMode &&
                    SceneDragonNewName::Get().nameText.empty();
         }},
        {"the shop's limited purchases", [] { SceneShopCatalog::Get().limitListReceived = true; },
         [] { return !SceneShopCatalog::Get().limitListReceived; }},
        {"the message wall's entries",
         [] {
             // Default entries are enough, as only their number is checked.
             SceneMessageWall::Get().entries.resize(2);
             SceneMessageWall::Get().totalCount = 2;
         },
         [] { return SceneMessageWall::Get().entries.empty() && SceneMessageWall::Get().totalCount == 0; }},
        {"the money tree's rows",
         [] {
             SceneMoneyTreeBoard::Get().entries.resize(3);
             SceneMoneyTreeBoard::Get().totalCount = 3;
         },
         [] {
             return SceneMoneyTreeBoard::Get().entries.empty() && SceneMoneyTreeBoard::Get().totalCount == 0;
         }},
    };
    for (const auto& share : shares) {
        SCOPED_TRACE(share.label);
        share.keep();
        // Without this check, a keep that changed nothing would let the test pass with no reset at
        // all. A failure here ends the whole test, while a failed EXPECT below lets the remaining
        // shares run.
        ASSERT_FALSE(share.forgotten()) << "the share is kept before the account is forgotten";
        // Called anew for each share, so a failure points at the one screen named in the trace.
        ForgetAccountState();
        EXPECT_TRUE(share.forgotten());
    }
}

}  // namespace account_forgetters_test
