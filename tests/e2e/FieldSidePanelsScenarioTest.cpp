// The side panels of the town field as a player opens them: the login against the local test
// server, a quest of the quest strip opened and closed, the friend list opened through the HUD (its
// tab asking friend/list for the strip), the strip dragged along to later friends, and the
// visitors tab asking for its list once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/ScreenMetrics.h"
#include "App/UserSettingsStore.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"
#include "State/GameStateManager.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIScrollablePanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/WidgetBoxes.h"

namespace {

int RequestsFor(const TestServer& server, const std::string& action) {
    int count = 0;
    for (const std::string& sent : Actions(server.Log())) count += sent == action ? 1 : 0;
    return count;
}

// The first unit of the quest strip, or an empty name when the strip shows none.
std::string FirstQuestUnit(const SceneMainField& field) {
    std::vector<UIElement*> units;
    if (field.QuestStrip().Panel() != nullptr) field.QuestStrip().Panel()->GetChildren(units);
    for (const UIElement* unit : units) {
        if (unit->GetName().rfind("Slot_Quest_", 0) == 0) return unit->GetName();
    }
    return {};
}

// The right edge of the strip's backing on screen.
int32_t BackingEnd(ScenarioDriver& game) {
    const UIElement* backing = game.FindWidget("Background_FriendList");
    if (backing == nullptr) return 0;
    const UIRect box = ScreenBox(*backing);
    return box.x + box.width;
}

bool HasUnit(const UIScrollablePanel* panel, int32_t account) {
    return panel != nullptr && panel->GetChild("Slot_FriendList_" + std::to_string(account)) != nullptr;
}

TEST(FieldSidePanelsScenario, TheFriendListOpensPagesAndSwitchesToTheVisitors) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    // As after a login whose reply left the friends out: the friends tab must ask for them.
    GameStateManager::Get().friendListLoaded = false;
    SceneMainField* field = GetSceneMainField();
    ASSERT_NE(field, nullptr);

    // A quest of the strip, already talked over, opens its information and closes again.
    const std::string quest = FirstQuestUnit(*field);
    ASSERT_FALSE(quest.empty());
    const int32_t questId = std::stoi(quest.substr(std::string("Slot_Quest_").size()));
    SetUserSetting("quest_" + std::to_string(questId), "1");
    ASSERT_TRUE(game.Tap(quest));
    ASSERT_TRUE(game.StepFrames(20));
    EXPECT_TRUE(field->Hud().IsSubPanelShown(EUGQuestInfo));
    EXPECT_EQ(field->QuestInfo().OpenQuestId(), questId);
    game.SaveShot("FieldSidePanelsScenario.QuestInfo");
    ASSERT_TRUE(game.Tap("ExitButton_QuestList"));
    ASSERT_TRUE(game.StepFrames(20));
    EXPECT_FALSE(field->Hud().IsSubPanelShown(EUGQuestInfo));

    // The friend list opens from the HUD.
    ASSERT_TRUE(game.Tap("FriendPanel_MainField"));
    ASSERT_TRUE(field->Hud().IsSubPanelShown(EUGFriendList));
    // The reply fills the strip with the account's friends.
    ASSERT_TRUE(game.WaitUntil([&] { return GameStateManager::Get().friendListLoaded; }));
    EXPECT_TRUE(HasUnit(field->FriendList().Panel(), 20013));
    EXPECT_EQ(game.FindWidget("loading_sprite"), nullptr);
    ASSERT_TRUE(game.StepFrames(30));  // the HUD's buttons have slid away under the strip
    game.SaveShot("FieldSidePanelsScenario.FriendList");

    // A drag to the left pages the strip on; the offset is remembered for the next build.
    ASSERT_TRUE(game.Drag(700, 560, 100, 560));
    ASSERT_TRUE(game.StepFrames(40));
    EXPECT_GT(field->FriendList().Panel()->GetScrollOffset().x, 300);
    EXPECT_GT(field->FriendList().Scroll(), 300);
    game.SaveShot("FieldSidePanelsScenario.FriendListPaged");

    ASSERT_TRUE(game.Tap("VisitorsListTab_Bottom"));
    ASSERT_TRUE(game.WaitUntil([&] { return HasUnit(field->VisitorList().Panel(), 30004); }));
    ASSERT_TRUE(game.StepFrames(5));
    EXPECT_TRUE(field->VisitorList().Panel()->IsRender());
    EXPECT_FALSE(field->FriendList().Panel()->IsRender());
    EXPECT_NE(game.FindWidget("VisitorsListTab_Top"), nullptr);
    game.SaveShot("FieldSidePanelsScenario.Visitors");
    // The few visitor cards do not stand at one end of a bare band: the backing ends a margin past
    // the last card, and only the header's row runs on, under the tabs and buttons, to a margin past
    // the last of them.
    std::vector<UIElement*> visitors;
    field->VisitorList().Panel()->GetChildren(visitors);
    int32_t cardsEnd = 0;
    for (const UIElement* unit : visitors)
        cardsEnd = std::max(cardsEnd, ScreenBox(*unit).x + ScreenBox(*unit).width);
    const UIElement* addFriend = game.FindWidget("AddFriendButton_FriendList");
    const UIElement* band = game.FindWidget("HeaderBand_FriendList");
    ASSERT_NE(addFriend, nullptr);
    ASSERT_NE(band, nullptr);
    const UIRect buttonBox = ScreenBox(*addFriend);
    EXPECT_GE(BackingEnd(game), cardsEnd);
    EXPECT_LE(BackingEnd(game), cardsEnd + 12) << "a bare band runs on past the visitor cards";
    EXPECT_LT(cardsEnd, buttonBox.x + buttonBox.width) << "three visitors end before the header does";
    EXPECT_TRUE(band->IsRender());
    const UIRect bandBox = ScreenBox(*band);
    EXPECT_EQ(bandBox.x, BackingEnd(game)) << "the band carries on the backing's own row";
    EXPECT_GE(bandBox.x + bandBox.width, buttonBox.x + buttonBox.width);
    EXPECT_LE(bandBox.x + bandBox.width, buttonBox.x + buttonBox.width + 12);
    EXPECT_TRUE(buttonBox.y >= bandBox.y && buttonBox.y + buttonBox.height <= bandBox.y + bandBox.height)
        << "the header's buttons stand on its band";
    EXPECT_LE(bandBox.y + bandBox.height, ScreenBox(*field->VisitorList().Panel()).y)
        << "the band stays in the header's row";

    // Back and forth: the visitors tab asked once; the friend tab has its full-width backing again.
    ASSERT_TRUE(game.Tap("FriendsListTab_Bottom"));
    EXPECT_EQ(BackingEnd(game), ScreenWidth());
    EXPECT_FALSE(band->IsRender()) << "the friend tab's backing has its full width alone";
    ASSERT_TRUE(game.Tap("VisitorsListTab_Bottom"));
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_EQ(RequestsFor(*game.Server(), "friend/visitlist"), 1);

    // The strip has no close button of its own: a tap on the field closes it and the HUD is back.
    EXPECT_EQ(game.FindWidget("CloseButton_FriendList"), nullptr);
    ASSERT_TRUE(game.TapAt(ScreenWidth() / 2, 120));
    ASSERT_TRUE(game.StepFrames(30));
    EXPECT_FALSE(field->Hud().IsSubPanelShown(EUGFriendList));
    EXPECT_TRUE(field->Hud().IsSubPanelShown(EUGMain));
    game.SaveShot("FieldSidePanelsScenario.FriendListClosed");
}

}  // namespace
