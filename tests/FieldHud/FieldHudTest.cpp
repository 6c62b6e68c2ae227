// The field's HUD groups for the own and a friend's town, and the task bar's readouts after a
// reply carrying the status array "T".
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/UserSettingsStore.h"
#include "Field/FieldTestSupport.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/FieldClickDispatch.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Field/TownRewardObject.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldHud/FieldPopupAnswers.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIGauge.h"
#include "UI/UIPanel.h"

// The headers that name the HUD's class come before the fixture of the same name: in a unity
// batch a header read after it would find the name twice.
namespace {

class FieldHud : public FieldSceneTest {
protected:
    void SetUp() override {
        FieldSceneTest::SetUp();
        own_ = &AddOwnTown();
        own_->nickname = "Home";
        TownObject& friendTown = AddTown(7007);
        friendTown.nickname = "Neighbour";
        friendTown.level = 12;
        State().visitedAccountNo = 7007;
    }

    void TearDown() override {
        State().visiting = false;
        FieldSceneTest::TearDown();
    }

    void Build(bool visiting) {
        // As leaving the field does: the list panels go with the sub-panels they live in.
        Field().FriendList().ForgetFriendLists();
        Field().DeleteAllChildren();
        Field().Hud().ForgetSubPanels();
        State().visiting = visiting;
        Field().Hud().BuildUI();
    }

    TownObject* own_ = nullptr;
};

TEST_F(FieldHud, EachTownBuildsItsOwnSubPanelsAndAnUnbuiltOneIgnoresShowing) {
    struct Case {
        bool visiting;
        std::vector<int32_t> absent;
        const char* builtButton;  // a button of a built group
        int32_t buttonGroup;
    };
    const Case cases[] = {
        {false, {4, 11, 12, 13}, "InventoryPanel_MainField", EUGMain},
        {true, {0, 2, 3, 4, 6, 7, 8, 14, 15}, "BackButton_FriendField", EUGFriendBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visiting ? "friend's town" : "own town");
        Build(c.visiting);
        for (int32_t index = 0; index < kFieldSubPanelCount; ++index) {
            const bool absent = std::find(c.absent.begin(), c.absent.end(), index) != c.absent.end();
            EXPECT_EQ(Field().Hud().GetSubPanel(index) == nullptr, absent) << "index " << index;
        }
        for (int32_t index : c.absent) {
            Field().Hud().ShowSubPanel(index, true, false);
            EXPECT_FALSE(Field().Hud().IsSubPanelShown(index)) << "index " << index;
        }
        const UIPanel* group = Field().Hud().GetSubPanel(c.buttonGroup);
        ASSERT_NE(group, nullptr);
        EXPECT_NE(group->GetChild(c.builtButton), nullptr);
        // The own town's quest button opens the quest list: it carries no quest of its own.
        if (const UIPanel* quest = Field().Hud().GetSubPanel(EUGQuestPanel)) {
            ASSERT_NE(quest->GetChild("QuestPanel_MainField"), nullptr);
            EXPECT_EQ(quest->GetChild("QuestPanel_MainField")->GetIntTag(), -1);
        }
        // The task bar holds the level panel in both towns; the main group never does.
        const UIPanel* bar = Field().Hud().GetSubPanel(EUGTaskbar);
        ASSERT_NE(bar, nullptr);
        EXPECT_NE(bar->GetChild("LevelPanel_MainField"), nullptr);
        if (const UIPanel* main = Field().Hud().GetSubPanel(EUGMain)) {
            EXPECT_EQ(main->GetChild("LevelPanel_MainField"), nullptr);
            EXPECT_EQ(main->GetChild("DemoButton_MainField"), nullptr);
        }
    }
}

// The containers of the HUD, as the templates build them, with every group of the town shown:
// each shown touchable container that draws nothing of its own, and the stretch of it, outside the
// box around its drawn children, where it still takes a touch that no child took.
void CollectTouchPastDrawn(const UIElement& widget, const std::string& path,
                           std::vector<std::string>& found) {
    std::vector<UIElement*> children;
    widget.GetChildren(children);
    for (const UIElement* child : children) {
        if (!child->IsRender() || !child->IsTouchable()) continue;
        const std::string name = path + "/" + child->GetName();
        CollectTouchPastDrawn(*child, name, found);
        const auto* panel = dynamic_cast<const UIPanel*>(child);
        if (panel == nullptr || panel->ShowsItsWholeRect()) continue;
        std::vector<UIElement*> inside;
        panel->GetChildren(inside);
        const UIPoint origin = panel->GetChildOrigin();
        UIRect drawn{};
        for (const UIElement* part : inside) {
            const UIRect box = part->ShownBounds();
            drawn = drawn.JoinedWith({box.x + panel->GetPosition().x + origin.x,
                                      box.y + panel->GetPosition().y + origin.y, box.width, box.height});
        }
        const UIRect rect = panel->GetRect();
        for (int32_t y = rect.y; y < rect.y + rect.height; y += 2) {
            for (int32_t x = rect.x; x < rect.x + rect.width; x += 2) {
                if (!panel->TakesTouchAt({x, y}) || drawn.Contains({x, y})) continue;
                found.push_back(name + " takes a touch at (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") past what it draws");
                y = rect.y + rect.height;
                break;
            }
        }
    }
}

// A container of the HUD takes a tap only where it draws something: elsewhere the tap reaches the
// town beneath (the right-hand column is far taller than its one button, and the quest strip far
// longer than the quests it lists).
TEST_F(FieldHud, NoContainerTakesATouchPastWhatItDraws) {
    for (const bool visiting : {false, true}) {
        SCOPED_TRACE(visiting ? "friend's town" : "own town");
        Build(visiting);
        for (int32_t index = 0; index < kFieldSubPanelCount; ++index)
            Field().Hud().ShowSubPanel(index, true, false);
        std::vector<std::string> found;
        CollectTouchPastDrawn(Field(), "MainField", found);
        EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
    }
}

// Each currency's reward flight ends on that currency's own icon in the resource bar, never on a
// number of the bar.
TEST_F(FieldHud, EachCurrencyFlightEndsOnItsOwnIcon) {
    Build(false);
    const auto widget = [this](const char* name) {
        return SceneManager::FindChildByName(&Field(), name, true);
    };
    const auto contains = [](const UIElement& box, UIPoint at) {
        const UIPoint corner = box.GetAbsolutePosition();
        const UISize size = box.GetSize();
        return at.x >= corner.x && at.x < corner.x + size.width && at.y >= corner.y &&
               at.y < corner.y + size.height;
    };
    const char* icons[] = {"icon_money", "icon_cash", "icon_energy", "icon_food"};  // currency ids 0 to 3
    for (int32_t id = 0; id < 4; ++id) {
        SCOPED_TRACE(icons[id]);
        const std::optional<RewardFlight> flight = TownRewardObject::FlightFor(5, id, false);
        ASSERT_TRUE(flight.has_value());
        const UIElement* panel = Field().Hud().FindHudWidget(flight->widget);
        const UIElement* icon = widget(icons[id]);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(icon, nullptr);
        const UIPoint corner = panel->GetAbsolutePosition();
        const UIPoint end{corner.x + flight->offset.x, corner.y + flight->offset.y};
        EXPECT_TRUE(contains(*icon, end)) << end.x << "," << end.y;
        for (const char* number :
             {"energy_count", "money", "cash_count", "food_count", "Level", "town_name"}) {
            const UIElement* readout = widget(number);
            ASSERT_NE(readout, nullptr) << number;
            EXPECT_FALSE(contains(*readout, end)) << number;
        }
    }
}

TEST_F(FieldHud, FriendTownShowsItsNameLevelAndTheAddButtonOnlyForAStranger) {
    for (const bool isFriend : {false, true}) {
        SCOPED_TRACE(isFriend ? "friend" : "stranger");
        State().towns[7007]->isFriend = isFriend;
        Build(true);
        const UIElement* top = Field().Hud().GetSubPanel(EUGFriend);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(SceneManager::FindChildByName(top, "town_name", true)->GetText(), "Neighbour");
        EXPECT_EQ(SceneManager::FindChildByName(top, "level", true)->GetText(), "12");
        EXPECT_EQ(top->GetChild("AddFriendButton_FriendField")->IsRender(), !isFriend);
    }
}

// A town whose owner never chose a nickname shows that empty name on its plates, on each.
TEST_F(FieldHud, ATownWithoutANicknameShowsItsEmptyNameOnBothPlates) {
    const std::string fallback;
    State().towns[7007]->nickname.clear();
    own_->nickname.clear();
    Build(true);
    const UIElement* top = Field().Hud().GetSubPanel(EUGFriend);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(SceneManager::FindChildByName(top, "town_name", true)->GetText(), fallback);
    Build(false);
    const UIElement* own = SceneManager::FindChildByName(&Field(), "town_name", true);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetText(), fallback);
}

TEST_F(FieldHud, QuestInfoLaysOneBackScreenAndTakesItAway) {
    Build(false);
    ShowField();
    Field().Hud().ShowSubPanel(EUGQuestInfo, true, false);
    Field().Hud().ShowSubPanel(EUGQuestInfo, true, false);
    std::vector<UIElement*> children;
    Field().GetChildren(children);
    EXPECT_EQ(
        std::count_if(children.begin(), children.end(),
                      [](const UIElement* child) { return child->GetName() == "Background_BackScreen"; }),
        1);
    EXPECT_EQ(children.back()->GetName(), "EUGLeftSideMenu");
    Field().Hud().ShowSubPanel(EUGQuestInfo, false, false);
    EXPECT_EQ(Field().GetChild("Background_BackScreen"), nullptr);
    EXPECT_FALSE(Field().Hud().IsSubPanelShown(EUGQuestInfo));
}

// The friend list and the quest information cover the field: whichever opens, the dragon's balloon
// menu and the locked land's unlock balloon close and are no longer picked, with either or both up.
TEST_F(FieldHud, WhatCoversTheFieldClosesTheDragonsMenuAndTheUnlockBalloon) {
    Build(false);
    ShowField();
    constexpr int32_t kPickedDragon = 3;
    RanchOnTileObjectInstance* dragon = Place(400, {12, 12});
    ASSERT_NE(dragon, nullptr);
    Field().DragonSprites().Bind(kPickedDragon, dragon->id);
    const struct {
        const char* opened;
        void (*open)(SceneMainField& field);
    } covers[] = {
        {"friend list",
         [](SceneMainField& field) { field.Clicks().OnWidgetEvent("FriendPanel_MainField", kEventClick); }},
        {"quest information",
         [](SceneMainField& field) { field.Hud().ShowSubPanel(EUGQuestInfo, true, false); }},
    };
    const struct {
        bool dragonMenu;
        bool unlockBalloon;
    } ups[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& cover : covers) {
        for (const auto& up : ups) {
            SCOPED_TRACE(std::string(cover.opened) + (up.dragonMenu ? " over the dragon's menu" : "") +
                         (up.unlockBalloon ? " over the unlock balloon" : ""));
            Field().Hud().ShowSubPanel(EUGQuestInfo, false, false);
            dragon->UpdateBalloons();  // a menu closed in the round before leaves now
            if (up.dragonMenu) {
                AddPanelChild(*dragon, SceneMainField::kDragonBalloonName);
                SetFieldSelection(Field(), {.object = dragon->id, .dragon = kPickedDragon});
            }
            if (up.unlockBalloon) {
                Field().AddChild(std::make_unique<UIPanel>(SceneMainField::kUnlockTilePanelName));
                SetFieldSelection(Field(), {.tileGroup = 100});
            }
            cover.open(Field());
            EXPECT_FALSE(HasKeptChild(dragon, SceneMainField::kDragonBalloonName));
            EXPECT_EQ(Field().Selection().DragonNo(), -1);
            EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
            EXPECT_EQ(Field().GetChild(SceneMainField::kUnlockTilePanelName), nullptr);
            EXPECT_EQ(Field().Selection().TileGroup(), -1);
        }
    }
}

// The fill of a gauge's part 1 as a share of its track.
float GaugeFill(const UIElement* gauge) {
    std::vector<UIElement*> parts;
    if (gauge == nullptr || gauge->GetChildren(parts) < 2) return -1.0f;
    return static_cast<float>(parts[1]->GetSize().width) / static_cast<float>(parts[0]->GetSize().width);
}

class FieldHudReply : public FieldServerTest {
protected:
    void SetUp() override {
        FieldServerTest::SetUp();
        if (HasFatalFailure()) return;
        OpenFieldScene();
    }

    void TearDown() override {
        CloseFieldScene();
        FieldServerTest::TearDown();
    }

    const UIElement* Widget(std::string_view name) { return Field().Hud().FindHudWidget(name); }
};

TEST_F(FieldHudReply, ResumeReplyWithStatusArrayRewritesTheTaskBar) {
    const int32_t level = OwnTown().level;
    const TownLevelMasterRecord* row = FindMasterRow(&DataManager::townLevels, level);
    ASSERT_NE(row, nullptr);
    ASSERT_GT(row->required_xp, 0);
    struct Case {
        const char* name;
        int32_t xp;
        int32_t energy;
        float gauge;
        UIColor energyTint;
    };
    const UIColor white{255, 255, 255, 255};
    const UIColor yellow{255, 255, 0, 255};
    const Case cases[] = {
        {"empty level, energy at the maximum", 0, row->max_energy, 0.15f, white},
        {"full level, energy one above", row->required_xp, row->max_energy + 1, 0.95f, yellow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string status = "[" + std::to_string(level) + "," + std::to_string(c.xp) +
                                   ",1234567,890," + std::to_string(c.energy) + ",4321,0,0,0]";
        server.QueueReply("auth", "resume", R"({"S":0,"T":1700000000,"D":{"T":)" + status + "}}");
        ASSERT_EQ(RequestAuthResume(), 1);
        SendQueued();
        EXPECT_EQ(Widget("money")->GetText(), "1,234,567");
        EXPECT_EQ(Widget("cash_count")->GetText(), "890");
        EXPECT_EQ(Widget("food_count")->GetText(), "4,321");
        EXPECT_EQ(Widget("Level")->GetText(), std::to_string(level));
        EXPECT_EQ(Widget("energy_count")->GetColor(), c.energyTint);
        EXPECT_NEAR(GaugeFill(Widget("exp_gauge")), c.gauge, 0.01f);
        EXPECT_NEAR(GaugeFill(Widget("energy_gauge")), 1.0f, 0.01f);
    }
}

}  // namespace

namespace {

// The "new" marks belong to the player who earned them: after a change of account the HUD shows
// the new player's own marks, and the new player's first new item stores a mark of its own.
TEST_F(FieldHud, NewMarksFollowTheAccountThatIsLoggedIn) {
    struct Mark {
        const char* setting;
        const char* button;
        const char* indicator;
        FieldMarks::Mark mark;
    };
    const Mark marks[] = {
        {"NewItemIcon", "InventoryPanel_MainField", "NewItemIndicator", FieldMarks::kNewItem},
        {"NewDragonBallIcon", "DragonListPanel_MainField", "NewDragonIndicator", FieldMarks::kNewDragonBall},
    };
    constexpr int32_t kFirst = 30001;
    constexpr int32_t kSecond = 30002;
    for (const Mark& mark : marks) {
        SCOPED_TRACE(mark.setting);
        for (const int32_t account : {kFirst, kSecond}) {
            LoadUserSettings(account);
            RemoveUserSetting(mark.setting);
        }
        const auto shown = [&] {
            const UIElement* button = Field().Hud().FindHudWidget(mark.button);
            const UIElement* indicator =
                button ? SceneManager::FindChildByName(button, mark.indicator, true) : nullptr;
            return indicator != nullptr && indicator->IsRender();
        };
        LoadUserSettings(kFirst);
        Build(false);
        Field().Marks().Set(mark.mark, true);
        EXPECT_TRUE(shown());

        ForgetAccountState();
        LoadUserSettings(kSecond);
        Build(false);
        EXPECT_FALSE(shown()) << "the first player's mark shows to the second";
        Field().Marks().Set(mark.mark, true);
        EXPECT_EQ(GetUserSetting(mark.setting), "y") << "the second player's own mark is stored";
        Field().Marks().Set(mark.mark, false);

        ForgetAccountState();
        LoadUserSettings(kFirst);
        Build(false);
        EXPECT_TRUE(shown()) << "the first player's mark waits in that player's settings";
        ForgetAccountState();
    }
}

}  // namespace

namespace {

// The collection notice stays in view three seconds measured on the clock that only moves forward:
// timed on the game clock, which follows the device's, a clock set back an hour while it shows kept
// it over the HUD for that hour.
TEST_F(FieldHud, TheCollectionNoticeLeavesAfterItsThreeSecondsWhenTheDeviceClockIsSetBack) {
    int64_t now = GetTimeMs();
    SetTimeSource([&now] { return now; });
    Build(false);
    UIElement* popup = Field().HudParent().GetChild("pnl_collection_popup");
    ASSERT_NE(popup, nullptr);
    Field().Hud().ResetCollectionPopup();
    const int32_t outOfView = popup->GetPosition().x;
    Field().Hud().AnimateCollectionPopup(0, false);
    const int32_t inView = popup->GetPosition().x;
    ASSERT_NE(inView, outOfView) << "the notice slides into view";
    MoveDeviceClock(-3600 * kMsPerSecond);
    Field().Hud().ReopenCollectionPopup();  // the frame right after the step
    const struct {
        int64_t afterMs;
        int32_t x;
    } reads[] = {{2900, inView}, {3100, outOfView}};
    int64_t passed = 0;
    for (const auto& read : reads) {
        SCOPED_TRACE(read.afterMs);
        now += read.afterMs - passed;
        passed = read.afterMs;
        Field().Hud().ReopenCollectionPopup();
        popup->FinishAnimations();
        EXPECT_EQ(popup->GetPosition().x, read.x);
    }
    MoveDeviceClock(3600 * kMsPerSecond);
    SetTimeSource({});
}

}  // namespace
