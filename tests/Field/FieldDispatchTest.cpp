// The field's click dispatch: which handler each widget name reaches (with the number a numbered
// name carries), the results of presses, moves and unknown clicks, the tutorial's block, the side
// lists' remembered offsets and the developer buttons while the developer switch is off.
#include <memory>
#include <string>

#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Field/FieldClickDispatch.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/EnemyListPanel.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/ResearchListPanel.h"
#include "State/GameStateManager.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/TutorialManager.h"
#include "UI/UIPanel.h"
#include "UI/UIScrollablePanel.h"

namespace {

using D = FieldClickDispatch;
using Menu = FieldMenuButtons;
using Friend = FieldFriendButtons;
using Dragon = FieldDragonButtons;

// D::Run is instantiated once per member pointer, so its address stands for that one handler.
// Comparing two such pointers therefore tells which handler a name reaches without calling it.
template <auto Member>
constexpr D::Handler Rule = &D::Run<Member>;

// One expected lookup. The number is what FindHandler writes through its second argument, and it
// is 0 both for a name whose rule carries no number and for one whose digits cannot be read.
struct Route {
    const char* name;
    D::Handler handler;
    int32_t number;
};

class FieldDispatch : public FieldSceneTest {
protected:
    // Set in the constructor because googletest builds the fixture before it calls SetUp, so the
    // names are in place when the base class starts its work.
    FieldDispatch() { standInScenes_ = {"DragonDemo", "ConsoleCommand", "MonsterDemo"}; }

    // The tutorial manager is reached through a static Get and outlives the fixture. A step left
    // set by one test would go on blocking clicks in the next, so it is cleared here.
    void TearDown() override {
        TutorialManager::Get().Clear();
        FieldSceneTest::TearDown();
    }

    // Passes a click through the field's own message entry, so the tooltip, tutorial and developer
    // checks take part as well as the name lookup. The result is 1 for a click that was taken and
    // 0 for one that was not.
    int32_t Click(const std::string& name) { return Field().MsgProc(name, kEventClick, nullptr); }

    // Gives the widget to the field and returns a plain pointer to it. The pointer is read before
    // the move, because the unique_ptr is null afterwards, and it is good only while the field
    // keeps the child.
    UIElement* AddWidget(const std::string& name) {
        auto widget = std::make_unique<UIPanel>(name);
        UIElement* added = widget.get();
        Field().AddChild(std::move(widget));
        return added;
    }
};

TEST_F(FieldDispatch, EveryNameReachesItsHandler) {
    // The rows are checked by lookup alone and no handler runs, so none of them needs a town, a
    // selection or an open panel. Digits in a name do not always come back: "Slot_Quest_2105"
    // gives 2105, while "Slot_FriendList_10002" gives 0 because its rule carries no number. A new
    // widget name needs its row here.
    const Route routes[] = {
        {"Background_BackScreen", &D::TakeClick, 0},
        {"pnl_collection_popup", Rule<&Menu::OnCollectionPopupClick>, 0},
        {"DemoButton_MainField", Rule<&Menu::OnDeveloperSceneClick>, 0},
        {"ConsoleCommandButton_MainField", Rule<&Menu::OnDeveloperSceneClick>, 0},
        {"QuestScrollPanel_MainField", &D::TakeClick, 0},
        {"ScrollPanel_FriendList", &D::TakeClick, 0},
        {"ScrollPanel_ResearchList", &D::TakeClick, 0},
        {"ScrollPanel_EnemyList", &D::TakeClick, 0},
        {"MenuBackPanel_MainField", &D::TakeClick, 0},
        {"Slot_FriendList_10002", Rule<&Friend::OnFriendSlotClick>, 0},
        {"HarvestUpgrade_UtilityUI", Rule<&Dragon::OnUpgradeClick>, 0},
        {"Slot_Research_12", Rule<&Dragon::OnResearchSlotClick>, 12},
        {"Slot_Disabled_Research_12", Rule<&Dragon::OnDisabledResearchClick>, 0},
        {"FeedButton_MainField", Rule<&Dragon::OnFeedClick>, 0},
        {"FriendPanel_MainField", Rule<&Friend::OnFriendListOpenClick>, 0},
        {"FriendButton_FriendField", Rule<&Friend::OnFriendListOpenClick>, 0},
        {"FriendsListTab_Bottom", Rule<&Friend::OnFriendTabClick>, 0},
        {"VisitorsListTab_Bottom", Rule<&Friend::OnFriendTabClick>, 0},
        {"BackButton_FriendField", Rule<&Friend::OnBackHomeClick>, 0},
        {"AddFriendButton_FriendField", Rule<&Friend::OnAddVisitedFriendClick>, 0},
        {"MoveButton_MainField", Rule<&Menu::OnEditButtonClick>, 0},
        {"ObjectMoveButton_MainField", Rule<&Menu::OnEditButtonClick>, 0},
        {"EditPanel_MainField", Rule<&Menu::OnEditButtonClick>, 0},
        {"InvenButton_EditScene", Rule<&Menu::OnEditButtonClick>, 0},
        {"ConfirmButton_EditScene", Rule<&Menu::OnEditButtonClick>, 0},
        {"CancelMoveButton_EditScene", Rule<&Menu::OnEditButtonClick>, 0},
        {"RotateButton_EditScene", Rule<&Menu::OnEditButtonClick>, 0},
        {"ClosePanel_EditScene", Rule<&Menu::OnEditButtonClick>, 0},
        {"CancelButton_EditScene", Rule<&Menu::OnEditButtonClick>, 0},
        {"SellButton_MainField", Rule<&Menu::OnEditButtonClick>, 0},
        {"SellDragonButton_MainField", Rule<&Menu::OnEditButtonClick>, 0},
        {"SellButton_EditScene", Rule<&Menu::OnEditButtonClick>, 0},
        {"SetMasterDragonButton_MainField", Rule<&Dragon::OnSetMasterClick>, 0},
        {"EnergyEmptyToolTip_MainField", Rule<&Menu::OnEnergyShopClick>, 0},
        {"MissionPanel_MainField", Rule<&Dragon::OnMissionPanelClick>, 0},
        {"slot_enemylist_3", Rule<&Dragon::OnEnemySlotClick>, 3},
        {"MainMenuPanel_MainField", Rule<&Menu::OnMainMenuClick>, 0},
        {"ShopPanel_MainField", Rule<&Menu::OnShopClick>, 0},
        {"DragonListPanel_MainField", Rule<&Menu::OnDragonListClick>, 0},
        {"DragonListButton_FriendField", Rule<&Menu::OnDragonListClick>, 0},
        {"RubyGiftButton_FriendField", Rule<&Friend::OnRubyGiftClick>, 0},
        {"QuestPanel_MainField", Rule<&Menu::OnQuestPanelClick>, 0},
        {"CashFinishPanel_QuestList", Rule<&Menu::OnQuestCashFinishClick>, 0},
        {"ExitButton_QuestList", Rule<&Menu::OnQuestInfoCloseClick>, 0},
        {"OKButton_QuestList", Rule<&Menu::OnQuestInfoCloseClick>, 0},
        {"CompleteButton_QuestList", Rule<&Menu::OnQuestCompleteClick>, 0},
        {"Slot_Quest_2105", Rule<&Menu::OnQuestSlotClick>, 2105},
        {"InventoryPanel_MainField", Rule<&Menu::OnInventoryClick>, 0},
        {"GiftboxPanel_MainField", Rule<&Menu::OnSimpleSceneClick>, 0},
        {"OptionPanel_MainField", Rule<&Menu::OnSimpleSceneClick>, 0},
        {"MuseumPanel_MainField", Rule<&Menu::OnMuseumClick>, 0},
        {"NewsPanel_MainField", &D::TakeClick, 0},
        {"AvatarPanel_FriendList", Rule<&Friend::OnAvatarClick>, 0},
        {"AddFriendButton_FriendList", Rule<&Friend::OnFriendSearchClick>, 0},
        {"NoVisitorUnit_FriendList", Rule<&Friend::OnFriendSearchClick>, 0},
        {"RemoveFriendButton_FriendList", Rule<&Friend::OnFriendEditClick>, 0},
        {"ConfirmFriendEditButton_FriendList", Rule<&Friend::OnFriendEditClick>, 0},
        {"TileUnlockButton_MainField", Rule<&Menu::OnTileUnlockClick>, 0},
        {"CashTileUnlockButton_MainField", Rule<&Menu::OnCashTileUnlockClick>, 0},
        {"LevelPanel_MainField", Rule<&Menu::OnToolTipPanelClick>, 0},
        {"MoneyPanel_MainField", Rule<&Menu::OnCurrencyShopClick>, 0},
        {"EnergyPanel_MainField", Rule<&Menu::OnToolTipPanelClick>, 0},
        {"CashPanel_MainField", Rule<&Menu::OnCurrencyShopClick>, 0},
        {"FoodPanel_MainField", Rule<&Menu::OnToolTipPanelClick>, 0},
        {"RemainArbeitPanel_FriendList", Rule<&Menu::OnToolTipPanelClick>, 0},
        {"ResearchPanel_MainField", Rule<&Dragon::OnResearchPanelClick>, 0},
        {"ResearchFinishPanel_DragonPanel", Rule<&Dragon::OnResearchFinishClick>, 0},
        {"Research_Unlock_Panel", Rule<&Dragon::OnResearchUnlockClick>, 0},
        {"HarvestUnlock_UtilityUI", Rule<&Dragon::OnHarvestUnlockClick>, 0},
        {"TransferUnlock_UtilityUI", Rule<&Dragon::OnTransferUnlockClick>, 0},
        {"OpenTransfer_UtilityUI", Rule<&Dragon::OnOpenTransferClick>, 0},
        {"MateRequestPanel_DragonPanel", Rule<&Dragon::OnMateRequestClick>, 0},
        {"ObjectHarvestButton_UtilityUI", Rule<&Dragon::OnObjectHarvestClick>, 0},
        {"QuestClearButton_MainField", &D::TakeClick, 0},
        {"MonsterDemoButton_MainField", Rule<&Menu::OnDeveloperSceneClick>, 0},
        {"AddButton_ArbeitMenuExtended;123", Rule<&Friend::OnAddWorkerClick>, 0},
        {"VisitButton_ArbeitMenu;10002", Rule<&Friend::OnVisitWorkerClick>, 10002},
        {"AnnouncePanel_MainField", Rule<&Friend::OnAnnounceClick>, 0},
        {"EventPanel_MainField", Rule<&Menu::OnEventPanelClick>, 0},
        {"ShareToWXF", Rule<&Menu::OnShareClick>, 0},
        {"ShareToWXFC", Rule<&Menu::OnShareClick>, 0},
        {"CaulyPanel_MainField", &D::TakeClick, 0},
        // Numbers are read as C reads a leading decimal: no digits, or a name ending too early, give 0.
        {"Slot_Quest_abc", Rule<&Menu::OnQuestSlotClick>, 0},
        {"Slot_Quest7", Rule<&Menu::OnQuestSlotClick>, 0},
        {"Slot_Research", Rule<&Dragon::OnResearchSlotClick>, 0},
        {"slot_enemylist_12x", Rule<&Dragon::OnEnemySlotClick>, 12},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        // Starts at -1, which no row expects, so a lookup that finds the handler but leaves the
        // number unwritten fails on the names that carry none.
        int32_t number = -1;
        EXPECT_EQ(D::FindHandler(route.name, number), route.handler);
        EXPECT_EQ(number, route.number);
    }
    // Near misses of known names. "xslot_enemylist_1" has the known text but not at its start,
    // "Shop" is merely the beginning of a name, "slot_research_1" differs in case from
    // "Slot_Research_", and the visitors' scroll panel has no rule although its three sisters do.
    // The number is not checked for these, so callers should look at the handler first.
    for (const char* unknown :
         {"ScrollPanel_VisitorList", "xslot_enemylist_1", "Shop", "slot_research_1", ""}) {
        int32_t number = -1;
        EXPECT_EQ(D::FindHandler(unknown, number), nullptr) << unknown;
    }
}

TEST_F(FieldDispatch, PressesAndMovesAreTakenAndOnlyKnownClicks) {
    // One unknown and one known name: for presses and moves the answer is 1 either way, so a
    // name's rule matters to the result of a click alone.
    for (const char* name : {"NoSuchWidget", "ShopPanel_MainField"}) {
        EXPECT_EQ(Field().MsgProc(name, kEventPress, nullptr), 1) << name;
        EXPECT_EQ(Field().MsgProc(name, kEventMove, nullptr), 1) << name;
    }
    EXPECT_EQ(Click("NoSuchWidget"), 0);
    EXPECT_EQ(Click("ScrollPanel_VisitorList"), 0);
    EXPECT_EQ(Click("NewsPanel_MainField"), 1);
    // A result of 1 would also come from a rule that merely takes the click, as for the news panel
    // above. The edit mode read next is what shows that the handler was called.
    EXPECT_EQ(Click("RemoveFriendButton_FriendList"), 1);
    EXPECT_TRUE(Field().FriendList().IsEditMode()) << "the handler ran";
}

// The three ways of asking for town edit reach it through town edit's own handler.
TEST_F(FieldDispatch, TheMoveButtonsEnterTownEdit) {
    AddOwnTown();
    State().constants.ENABLE_INVENTORY_STORAGE = 0;
    for (const char* name : {"MoveButton_MainField", "ObjectMoveButton_MainField", "EditPanel_MainField"}) {
        SCOPED_TRACE(name);
        // Back to normal before each name. Otherwise the mode left by the previous button would
        // satisfy the check even if this click did nothing.
        Field().SetEditMode(kFieldNormal);
        EXPECT_EQ(Click(name), 1);
        EXPECT_EQ(Field().Selection().Mode(), kFieldEditTown);
    }
    Field().SetEditMode(kFieldNormal);
}

TEST_F(FieldDispatch, EveryClickClosesTheShownToolTip) {
    // The tooltip widgets have to exist before they can be looked up, so the HUD is built first.
    Field().Hud().BuildUI();
    UIElement* tip = Field().Hud().FindHudWidget("GoldToolTip_MainField");
    ASSERT_NE(tip, nullptr);
    // A name without a rule and a name with one: the tooltip goes in both cases, so closing it
    // must not be made to depend on a handler being found.
    for (const char* name : {"NoSuchWidget", "NewsPanel_MainField"}) {
        // The click of the pass before has closed the tooltip, so it is opened again, and the
        // assertion makes sure there is something to close. A ShownToolTip of 0 afterwards means
        // that none is open, so the HUD's record has to change along with the widget.
        Field().Hud().SwitchToolTip(FieldHud::kGoldToolTip);
        ASSERT_TRUE(tip->IsRender());
        Click(name);
        EXPECT_FALSE(tip->IsRender()) << name;
        EXPECT_EQ(Field().Hud().ShownToolTip(), 0) << name;
    }
}

TEST_F(FieldDispatch, ANameTheTutorialBlocksShowsItsTextAndRunsNoHandler) {
    TutorialManager& tutorial = TutorialManager::Get();
    // One tutorial, keyed 600, with a single phase whose only action blocks one widget name in the
    // MainField scene and carries the text to show instead.
    ASSERT_TRUE(tutorial.LoadFromText(R"({"600": {"phases": [{"actions": [
        {"scene": "MainField", "type": "DisableUI", "ui_unit": "RemoveFriendButton_FriendList",
         "text": "Feed your dragon first"}]}]}})"));
    // The two yes-or-no callbacks answer true for whatever number they are asked, so the step does
    // not hinge on the state of a quest.
    tutorial.SetQuestSource(
        {[](int32_t) { return true; }, [](int32_t) { return true; }, [](int32_t) { return std::string(); }});
    // 600 is the key used in the text above, and 0 picks its first and only phase.
    tutorial.SetTutorial(600, 0);

    // A blocked click still returns 1: it counts as taken, although its handler does not run. The
    // edit mode staying off is the proof, since this same click turns it on when no tutorial is
    // set.
    EXPECT_EQ(Click("RemoveFriendButton_FriendList"), 1);
    EXPECT_FALSE(Field().FriendList().IsEditMode());
    const PopupRequest* popup = SceneManager::Get().GetScenePopup()->Current();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->message, "Feed your dragon first");
    // Asserted rather than expected because the next line indexes the first button. That button
    // has an empty command, so the popup has text to show but nothing to ask for.
    ASSERT_EQ(popup->buttons.size(), 1u);
    EXPECT_TRUE(popup->buttons[0].command.empty());

    // Edit mode is switched on by hand because the blocked click left it off. Without this the
    // last check would find it off even if the confirm handler had not run.
    Field().FriendList().SetFriendListEditMode(true);
    EXPECT_EQ(Click("ConfirmFriendEditButton_FriendList"), 1);
    EXPECT_FALSE(Field().FriendList().IsEditMode()) << "a name the step does not block runs";
}

TEST_F(FieldDispatch, EnemyListOffsetsAreKeptPerSelectedDragon) {
    // The test owns this list, and the panel is handed a plain pointer to it.
    auto list = std::make_unique<UIScrollablePanel>("ScrollPanel_EnemyList");
    // The content is 2000 wide so that there is room for a sideways offset of 300. The sideways
    // part alone is what the map checked below holds.
    list->SetContentBounds(0, 0, 2000, 10);
    list->SetScrollOffset(300, 0);
    Field().EnemyList().Keep(list.get());

    // -1 stands for no selected dragon. The move is sent all the same, but there is no key to file
    // the offset under, so the map has to stay empty.
    SetFieldSelection(Field(), {.dragon = -1});
    Field().MsgProc("ScrollPanel_EnemyList", kEventMove, nullptr);
    EXPECT_TRUE(Field().EnemyList().Scrolls().empty());

    // With dragon 13 selected the same message stores the list's current offset, giving the single
    // entry 13 to 300.
    SetFieldSelection(Field(), {.dragon = 13});
    Field().MsgProc("ScrollPanel_EnemyList", kEventMove, nullptr);
    EXPECT_EQ(Field().EnemyList().Scrolls(), (std::map<int32_t, int32_t>{{13, 300}}));
    // The list is destroyed when the test body ends, so the panel has to let go of the pointer
    // before that. The remembered offsets are dropped too, so that nothing from this test stays
    // behind.
    Field().EnemyList().Keep(nullptr);
    Field().EnemyList().ForgetScrolls();
    SetFieldSelection(Field(), {.dragon = -1});
}

TEST_F(FieldDispatch, DeveloperButtonsAreHiddenAndUnansweredWhileTheSwitchIsOff) {
    // All four names have rows in the route table, three leading to the developer scene handler
    // and one to the plain taking of a click. Their clicks still return 0 here, so finding a
    // handler does not by itself mean that the click is taken.
    const char* buttons[] = {"ConsoleCommandButton_MainField", "DemoButton_MainField",
                             "MonsterDemoButton_MainField", "QuestClearButton_MainField"};
    // Shown first, so that the hidden state read below is the work of ShowDeveloperButtons and not
    // simply how the widgets started.
    for (const char* name : buttons) AddWidget(name)->SetRender(true);
    Field().Hud().ShowDeveloperButtons();
    // The queue must be empty beforehand. A command left from set-up would make the check after
    // the loop fail for a reason that has nothing to do with the buttons.
    ASSERT_FALSE(SceneManager::Get().HasPendingCommands());
    for (const char* name : buttons) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Field().Hud().FindHudWidget(name)->IsRender());
        EXPECT_EQ(Click(name), 0);
    }
    EXPECT_FALSE(SceneManager::Get().HasPendingCommands()) << "no developer screen was asked for";
    // The counter-check: opening one of these scenes directly does leave a command pending. The
    // empty queue above therefore means that no click asked for a scene, not that such a request
    // would go unnoticed.
    SceneManager::Get().OpenScene("DragonDemo");
    EXPECT_TRUE(SceneManager::Get().HasPendingCommands()) << "the screens could have been asked for";
}

}  // namespace
