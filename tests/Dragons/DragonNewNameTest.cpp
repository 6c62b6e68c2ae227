// The text-entry screen: its default names, the length rule, and what Done does in each mode,
// opened through the scene manager above the town field against the local test server.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/LogObserver.h"
#include "App/PropertyTree.h"
#include "App/TextInputBridge.h"
#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Dragons/DragonRename.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/SceneShopDragonSelect.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/LairData.h"
#include "State/TownObject.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

namespace {

// Drives the naming screen through the scene manager and the keyboard bridge. A test picks a mode,
// opens the screen, replaces the text with Enter and then looks at the scene stack, the field's
// pending placement and the last request in the server's log. The mode has to be set before Open,
// since title and prefill follow from it. Hatched and shop dragons go to the field as an order,
// while renames and greetings go to the server. The scenes named here are plain empty ones, enough
// to be stacked and closed around the naming screen.
constexpr const char* kNamingStandIns[] = {"MatingResult", "ShopCatalog", "ShopDragonSelect", "MessageWall"};

std::unique_ptr<DragonData> NamedDragon(const std::string& name) {
    auto dragon = std::make_unique<DragonData>();
    dragon->name = name;
    return dragon;
}

class DragonNaming : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so this one has to look for
        // the failure itself before it builds on the field.
        if (HasFatalFailure()) return;
        AnswerEntryRequests();
        // The scene manager is restarted around the registrations: the plain scenes and the naming
        // screen are registered between Shutdown and Init, so that Init starts with them in place.
        // The field goes on the stack first, as the screens under test open above it.
        SceneManager::Get().Shutdown();
        for (const char* name : kNamingStandIns) {
            const std::string scene = name;
            SceneManager::RegisterScene(scene, [scene] { return std::make_unique<Scene>(scene); });
        }
        SceneDragonNewName::Register(TestAllFieldViews());
        SceneManager::Get().Init();
        SceneManager::Get().OpenScene(SceneMainField::kSceneName);
        SceneManager::Get().ProcessCommands();
        ASSERT_EQ(SceneManager::Get().GetTopScene(), &Field());
        // The naming screen and the shop's opener are reached through Get() and can carry values
        // over from an earlier test, so both start out blank. TearDown clears the opener again.
        SceneDragonNewName::Get().Reset();
        SceneShopDragonSelect::Get().SetOpener("", -1, -1);
    }
    void TearDown() override {
        SceneShopDragonSelect::Get().SetOpener("", -1, -1);
        FieldShownOnServerTest::TearDown();
    }

    SceneDragonNewName& Naming() { return SceneDragonNewName::Get(); }
    static TextInputBridge& Input() { return TextInputBridge::Get(); }
    static bool Stacked(const char* scene) { return SceneManager::Get().IsOnStack(scene); }

    void Open() {
        SceneManager::Get().OpenScene(SceneDragonNewName::kSceneName);
        SceneManager::Get().ProcessCommands();
        ASSERT_TRUE(Stacked(SceneDragonNewName::kSceneName));
        ASSERT_TRUE(Input().IsKeyboardShown());
    }
    // Replaces the field's text as the player does, then Done and one update step.
    void Enter(const std::string& text) {
        // DeleteBackward returns false once the field is empty, which ends the loop and has
        // removed the mode's prefill by then. An empty text therefore reaches Done as an empty
        // field.
        while (Input().DeleteBackward()) {
        }
        if (!text.empty()) {
            ASSERT_TRUE(Input().TypeText(text));
        }
        Naming().MsgProc("DoneButton_DragonNewName", kEventClick, nullptr);
        SceneManager::Get().Update();
        SceneManager::Get().ProcessCommands();
    }
    std::string Title() {
        UIElement* background = Naming().GetChild("Background_DragonNewName");
        UIElement* title = background ? SceneManager::FindChildByName(background, "title", true) : nullptr;
        return title ? title->GetText() : std::string("(none)");
    }
    // The last request the server received apart from the field's own friend list: its action and
    // decoded body.
    std::string LastRequest(PropertyTree& body) {
        // An empty result means that nothing but friend lists was found, and body then keeps
        // whatever it held before, so check the action before reading body.
        std::vector<ServerLogEntry> log = SendQueued();
        std::erase_if(log, [](const ServerLogEntry& entry) { return entry.Action() == "friend/list"; });
        if (log.empty()) return "";
        body.Parse(log.back().Field("j"));
        return log.back().Action();
    }
};

TEST_F(DragonNaming, TheDefaultNameTakesTheFirstFreeNumberAfterTheNicknameOrTheStandInBase) {
    const std::string standIn = GetText("SceneDragonNewName.0001");
    ASSERT_FALSE(standIn.empty());
    struct Case {
        std::string nickname;
        std::vector<std::string> dragons;
        std::vector<std::string> stored;  // in the dragon inventory: they block nothing
        std::string expected;
    };
    // The search counts from 1 and fills gaps, so Ava2 alone gives Ava1. Names block by exact
    // match: ava1 and "Ava 1" leave Ava1 free. A nickname is kept up to 21 bytes: seven characters
    // of 3 bytes make 21 and stay, eight make 24 and give way to the base from the text table.
    const Case cases[] = {
        {"Ava", {"Ava1", "Ava2"}, {}, "Ava3"},
        {"Ava", {}, {}, "Ava1"},
        {"Ava", {"Ava2"}, {}, "Ava1"},
        {"Ava", {"ava1", "Ava 1"}, {"Ava1"}, "Ava1"},
        {"龙龙龙龙龙龙龙龙", {}, {}, standIn + "1"},        // 24 bytes
        {"龙龙龙龙龙龙龙", {}, {}, "龙龙龙龙龙龙龙1"},      // 21 bytes
        {"abcdefghijklmnopqrstuv", {}, {}, standIn + "1"},  // 22 bytes
        {"abcdefghijklmnopqrstu", {"abcdefghijklmnopqrstu1"}, {}, "abcdefghijklmnopqrstu2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nickname + " -> " + c.expected);
        TownObject town;
        town.nickname = c.nickname;
        int32_t number = 1;
        for (const std::string& name : c.dragons) town.dragons[number++] = NamedDragon(name);
        for (const std::string& name : c.stored) town.inventoryDragons[number++] = NamedDragon(name);
        EXPECT_EQ(SceneDragonNewName::DefaultDragonName(town), c.expected);
    }
}

TEST_F(DragonNaming, EachModeShowsItsTitleAndPrefill) {
    OwnTown().nickname = "Ava";
    OwnTown().dragons[11]->name = "Ava1";
    // The title keys leave out 1, which is the text used as the base for default names. The loop
    // compares just whether fieldOffset is zero, so 34 says that the field is moved, not by how
    // much.
    struct Case {
        std::function<void()> set;
        int titleKey;
        std::string prefill;
        int fieldOffset;
    };
    const Case cases[] = {
        {[this] { Naming().SetHatchMode(); }, 0, "Ava2", 0},
        {[this] { Naming().SetShopDragonMode(2001); }, 2, "红龙", 0},
        {[this] { Naming().SetRenameItemMode(5001, 12); }, 3, "疾风", 0},
        {[this] { Naming().SetRenameFirstDragonMode(); }, 4, "", 34},
        {[this] { Naming().SetGreetingMode(); }, 5, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titleKey);
        c.set();
        Open();
        EXPECT_EQ(Title(), GetText("SceneDragonNewName", c.titleKey));
        EXPECT_EQ(Input().Text(TextField::DragonNewName), c.prefill);
        EXPECT_EQ(Input().PositionY(TextField::DragonNewName) != 0, c.fieldOffset != 0);
        EXPECT_EQ(Naming().GetChild("Background_BackScreen") != nullptr, c.titleKey != 4)
            << "every mode but the first dragon's has the backdrop";
        Naming().MsgProc("CloseButton_DragonNewName", kEventClick, nullptr);
        SceneManager::Get().ProcessCommands();
        EXPECT_FALSE(Stacked(SceneDragonNewName::kSceneName));
        EXPECT_FALSE(Input().IsKeyboardShown());
    }
    // The rename item mode had set 12 before; the first-dragon mode replaced it with 11, and
    // neither the greeting mode nor closing the screen changed it afterwards.
    EXPECT_EQ(Naming().dragonNo, 11) << "the first dragon is the lowest-numbered one";
    PropertyTree body;
    EXPECT_EQ(LastRequest(body), "") << "closing sends nothing";
}

TEST_F(DragonNaming, ANameShorterThanTwoBytesIsIgnoredAndTheKeyboardStays) {
    struct Case {
        const char* text;
        bool taken;
    };
    // Length counts bytes, not characters: "a" is 1 byte and refused, "ab" is exactly 2 and taken,
    // and the single 龙 is 3 bytes and taken as well.
    const Case cases[] = {{"", false}, {"a", false}, {"ab", true}, {"龙", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Naming().SetGreetingMode();
        Open();
        Enter(c.text);
        EXPECT_EQ(Stacked(SceneDragonNewName::kSceneName), !c.taken);
        EXPECT_EQ(Input().IsKeyboardShown(), !c.taken);
        EXPECT_FALSE(Input().CheckInputText());
        PropertyTree body;
        EXPECT_EQ(LastRequest(body), c.taken ? "msgwall/today_msg" : "");
        if (c.taken) {
            EXPECT_EQ(body.GetString("m"), c.text);
        }
        SceneManager::Get().CloseScene(SceneDragonNewName::kSceneName, true);
        SceneManager::Get().ProcessCommands();
    }
}

TEST_F(DragonNaming, HatchModeHandsTheLairsDragonToTheFieldOnlyWhileTheLairIsThere) {
    LairData& lair = OwnTown().GetOrAddLair(301);
    lair.lairNo = 301;
    lair.race = 1;
    lair.costume[0] = 7;
    // This scene lies under the naming screen so that the test can see a successful hatch close it
    // too, while a failed one closes neither.
    SceneManager::Get().OpenScene("MatingResult");
    SceneManager::Get().ProcessCommands();
    Naming().SetHatchMode();
    Naming().lairNo = 404;  // gone from the town
    Open();
    Enter("Kit");
    EXPECT_TRUE(Stacked(SceneDragonNewName::kSceneName)) << "the screen stays; Close is the way out";
    EXPECT_FALSE(Input().IsKeyboardShown());
    EXPECT_EQ(Field().Placement().Order().kind, -1);
    Naming().MsgProc("CloseButton_DragonNewName", kEventClick, nullptr);
    SceneManager::Get().ProcessCommands();

    // Just the lair number changes for the second try: the hatch mode set above outlasts the
    // closing of the screen.
    Naming().lairNo = 301;
    Open();
    Enter("Kit");
    EXPECT_FALSE(Stacked(SceneDragonNewName::kSceneName));
    EXPECT_FALSE(Stacked("MatingResult"));
    EXPECT_EQ(Field().Placement().Order().kind, 1);
    EXPECT_EQ(Field().Placement().Order().lairNo, 301);
    EXPECT_EQ(Field().Placement().Order().name, "Kit");
    EXPECT_EQ(Field().Placement().Order().race, 1);
    EXPECT_EQ(Field().Placement().Order().costumeParts[0], 7);
    EXPECT_EQ(Field().Placement().Order().hatchling, 0);
    PropertyTree body;
    EXPECT_EQ(LastRequest(body), "") << "the field sends lair/place once the dragon stands";

    // The field puts the hatchling's preview down; its confirmation sends the lair and the name.
    for (int i = 0; i < 5 && Field().Selection().Mode() != kFieldMoveOne; ++i) Step();
    // The wait above is held to five steps, so a field that doesn't take up the order fails here
    // instead of looping on.
    ASSERT_EQ(Field().Selection().Mode(), kFieldMoveOne);
    ASSERT_EQ(Field().Placement().ConfirmPendingPlacement(), 1);
    EXPECT_EQ(LastRequest(body), "lair/place");
    EXPECT_EQ(body.GetInt("n"), 301);
    EXPECT_EQ(body.GetString("m"), "Kit");
}

// The shop row gives the dragon's look and the player gives its name, and both go into an order of
// kind 2. Done closes the shop below the naming screen as well, which leaves the player on the
// field with the order waiting.
TEST_F(DragonNaming, ShopDragonModeHandsTheRowsDragonToTheFieldAndReturnsToIt) {
    SceneManager::Get().OpenScene("ShopCatalog");
    SceneManager::Get().ProcessCommands();
    Naming().SetShopDragonMode(2002);
    Open();
    Enter("Blue");
    EXPECT_EQ(SceneManager::Get().GetTopScene(), &Field());
    EXPECT_FALSE(Stacked("ShopCatalog"));
    EXPECT_EQ(Field().Placement().Order().kind, 2);
    EXPECT_EQ(Field().Placement().Order().shopId, 2002);
    EXPECT_EQ(Field().Placement().Order().name, "Blue");
    EXPECT_EQ(Field().Placement().Order().costumeParts[0], 2) << "the row's blue body";
    EXPECT_FALSE(Input().IsKeyboardShown());
}

TEST_F(DragonNaming, RenameItemModeSendsTheShopOrTheInventoryRequestByOpener) {
    struct Case {
        const char* opener;
        int32_t item;
        const char* action;
        const char* idKey;
    };
    const Case cases[] = {{"ShopCatalog", 2030, "shop/buynuse", "s"}, {"Inventory", 5001, "inven/use", "i"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // The action is split at its slash, so shop/buynuse is queued as shop and buynuse. The
        // reply has to be in place before LastRequest sends the request.
        server.QueueReply(std::string(c.action).substr(0, std::string(c.action).find('/')),
                          std::string(c.action).substr(std::string(c.action).find('/') + 1), R"({"S":-1})");
        // The mode is the same in both rows, and the opener's name decides the request: from the
        // shop the item goes out under s, from the inventory under i. The dragon's number and its
        // new name travel as a1 and a2 in either case.
        SceneShopDragonSelect::Get().openerName = c.opener;
        Naming().SetRenameItemMode(c.item, 12);
        Open();
        Enter("Glow");
        EXPECT_FALSE(Stacked(SceneDragonNewName::kSceneName));
        PropertyTree body;
        EXPECT_EQ(LastRequest(body), c.action);
        EXPECT_EQ(body.GetInt(c.idKey), c.item);
        EXPECT_EQ(body.GetString("a1"), "12");
        EXPECT_EQ(body.GetString("a2"), "Glow");
    }
}

// Done sends the request and sets the rename aside for the reply, leaving the town's dragon as it
// was. TakeDragonRename hands that note over and empties it, so a second call gives dragon number
// -1.
TEST_F(DragonNaming, TheFirstDragonTakesItsNameOnlyWhenTheServerAcceptsIt) {
    Naming().SetRenameFirstDragonMode();
    ASSERT_EQ(Naming().dragonNo, 11);
    Open();
    Enter("Nova");
    EXPECT_FALSE(Stacked(SceneDragonNewName::kSceneName));
    PropertyTree body;
    EXPECT_EQ(LastRequest(body), "dragon/editname");
    EXPECT_EQ(body.GetInt("n"), 11);
    EXPECT_EQ(body.GetString("m"), "Nova");
    EXPECT_EQ(OwnTown().GetDragonData(11)->name, "赤焰") << "not before the reply";
    // The reply's handler takes the rename that was asked for.
    const DragonRename asked = TakeDragonRename();
    EXPECT_EQ(asked.dragonNo, 11);
    EXPECT_EQ(asked.name, "Nova");
    EXPECT_EQ(TakeDragonRename().dragonNo, -1) << "taken once";
}

// Without a dragon the mode sets dragonNo to -1, and Done then closes the screen without a
// request. A hatch whose lair is gone behaves differently: there the screen stays open.
TEST_F(DragonNaming, RenamingTheFirstDragonOfATownWithoutDragonsSendsNothing) {
    OwnTown().dragons.clear();
    Naming().SetRenameFirstDragonMode();
    EXPECT_EQ(Naming().dragonNo, -1);
    Open();
    Enter("Nova");
    EXPECT_FALSE(Stacked(SceneDragonNewName::kSceneName));
    EXPECT_FALSE(Input().IsKeyboardShown());
    PropertyTree body;
    EXPECT_EQ(LastRequest(body), "");
}

// The shop, below the dragons' folder, opens the naming screen through what the dragons' registration
// filled: a bought dragon in the shop-dragon mode.
TEST_F(DragonNaming, TheShopOpensTheNamingScreenForABoughtDragonInItsMode) {
    // No name is entered here: what counts is that the shop passes on its item number and the
    // right mode. The Reset at the end takes 41 out of the screen again.
    SceneShopCatalog::Get().OpenShopDragonNaming(41);
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(Stacked(SceneDragonNewName::kSceneName));
    EXPECT_EQ(Naming().mode, SceneDragonNewName::kShopDragonMode);
    EXPECT_EQ(Naming().itemId, 41);
    SceneManager::Get().CloseScene(SceneDragonNewName::kSceneName, true);
    Naming().Reset();
}

}  // namespace
