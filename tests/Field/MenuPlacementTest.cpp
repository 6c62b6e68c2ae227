// A menu hung on a field object keeps clear of the object's picture: where it was designed to hang
// when that is clear, else above, beside or below the picture, always inside the screen below the
// top bar; only a picture that leaves no room says so.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "App/ScreenMetrics.h"
#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Field/MenuPlacement.h"
#include "UI/UIPanel.h"

namespace {

TEST(MenuPlacement, AMenuKeepsClearOfItsObjectsPictureInsideTheScreen) {
    const UIRect screen{0, 84, 960, 556};  // below an 80-point top bar
    const std::unique_ptr<UIPanel> menu = MakeBuildingMenu();
    ASSERT_EQ(menu->ShownBounds(), (UIRect{-110, -194, 220, 174}));
    struct Case {
        const char* name;
        UIPoint anchor;  // the picture's top centre
        UIRect picture;
        UIPoint placed;  // the anchor the menu is drawn and touched at
        bool clear;
    };
    const Case cases[] = {
        {"hanging above the picture as designed", {480, 400}, {400, 400, 160, 120}, {480, 400}, true},
        // A picture whose top is transparent: the designed place lies over what is drawn.
        {"over the picture's top, moved above it",
         {480, 400},
         {400, 300, 160, 220},
         {480, 300 - 4 + 20},
         true},
        {"too near the top bar for above: beside it",
         {300, 200},
         {220, 150, 160, 300},
         {380 + 4 + 110, 278},
         true},
        {"at the right edge: on its left", {880, 200}, {800, 150, 160, 300}, {800 - 4 - 110, 278}, true},
        {"a picture filling the screen", {480, 100}, {0, 84, 960, 556}, {480, 278}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuPlacement::Placed placed = MenuPlacement::Place(*menu, c.anchor, c.picture, screen);
        EXPECT_EQ(placed.anchor, c.placed);
        EXPECT_EQ(placed.clearOfPicture, c.clear);
        const UIRect drawn{placed.anchor.x - 110, placed.anchor.y - 194, 220, 174};
        EXPECT_GE(drawn.y, screen.y) << "below the top bar";
        EXPECT_LE(drawn.x + drawn.width, screen.x + screen.width);
        EXPECT_GE(drawn.x, screen.x);
        EXPECT_EQ(MenuPlacement::Overlap(drawn, c.picture), !c.clear);
    }
}

}  // namespace

namespace {

// The design screen for the test's while: what lies off the screen is measured against it.
struct DesignScreen {
    DesignScreen() : kept(ScreenSize()) { SetScreenSize(kDesignScreenWidth, kDesignScreenHeight); }
    ~DesignScreen() { SetScreenSize(kept.W, kept.H); }
    DesignScreen(const DesignScreen&) = delete;
    DesignScreen& operator=(const DesignScreen&) = delete;
    ScreenDimensions kept;
};

// A balloon the HUD's controls would cover moves the least that clears them all, never off the
// screen; one clear of them stays, and one under a panel over the whole screen stays too.
TEST(MenuPlacement, ABalloonMovesTheLeastThatClearsTheHudsControls) {
    const DesignScreen screen;
    const UIRect column{870, 150, 72, 72};  // a side button at the right edge
    const UIRect below{870, 226, 72, 72};   // the next button under it
    struct Case {
        const char* name;
        UIRect box;
        std::vector<UIRect> controls;
        UIPoint move;
    };
    const Case cases[] = {
        {"clear of every control", {700, 150, 64, 60}, {column}, {0, 0}},
        {"half under a side button: left of it", {840, 150, 64, 60}, {column}, {870 - 4 - 904, 0}},
        {"under two buttons of a column: left of both",
         {850, 200, 64, 60},
         {column, below},
         {870 - 4 - 914, 0}},
        {"under the top bar: below it", {400, 40, 64, 60}, {UIRect{272, 8, 680, 44}}, {0, 52 + 4 - 40}},
        {"under a panel over the whole screen: stays", {400, 300, 64, 60}, {UIRect{0, 0, 960, 640}}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuPlacement::Area area({6, 84, 948, 550}, c.controls);
        EXPECT_EQ(MenuPlacement::ClearOfControls(c.box, area), c.move);
    }
}

// A menu whose place would lie under a side button of the HUD is moved past it, still clear of its
// object's picture.
TEST(MenuPlacement, AMenuIsMovedPastTheHudsSideButton) {
    const DesignScreen screen;
    const std::unique_ptr<UIPanel> menu = MakeBuildingMenu();
    const UIRect quests{138, 146, 54, 54};
    const MenuPlacement::Area area({6, 84, 948, 550}, {quests});
    const UIRect picture{150, 320, 160, 120};
    const MenuPlacement::Placed placed = MenuPlacement::Place(*menu, {230, 320}, picture, area);
    const UIRect drawn{placed.anchor.x - 110, placed.anchor.y - 194, 220, 174};
    EXPECT_TRUE(placed.clearOfPicture);
    EXPECT_FALSE(MenuPlacement::Overlap(drawn, quests)) << drawn.x << "," << drawn.y;
    EXPECT_FALSE(MenuPlacement::Overlap(drawn, picture));
    EXPECT_EQ(drawn.x, quests.x + quests.width + 4) << "just right of the button, as near as it may";
}

// A menu keeps clear of the balloons over the objects beside its own where a place clear of its
// picture and the HUD allows it; where none does, the balloons give way and the menu still keeps
// clear of its picture.
TEST(MenuPlacement, AMenuKeepsClearOfTheBalloonsOfTheObjectsBesideIt) {
    const DesignScreen screen;
    const std::unique_ptr<UIPanel> menu = MakeBuildingMenu();
    const UIRect picture{400, 400, 160, 120};
    const UIPoint anchor{480, 400};
    const UIRect designed{370, 206, 220, 174};
    struct Case {
        const char* name;
        std::vector<UIRect> marks;
        bool clearOfMarks;
    };
    const Case cases[] = {
        {"no balloon: as designed", {}, true},
        {"a mine's balloon under the designed place", {{560, 180, 64, 64}}, true},
        {"balloons over the whole field but its picture",
         {{0, 84, 400, 556}, {560, 84, 400, 556}, {400, 84, 160, 310}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuPlacement::Area area({6, 84, 948, 550});
        area.marks = c.marks;
        const MenuPlacement::Placed placed = MenuPlacement::Place(*menu, anchor, picture, area);
        const UIRect drawn{placed.anchor.x - 110, placed.anchor.y - 194, 220, 174};
        EXPECT_TRUE(placed.clearOfPicture);
        EXPECT_FALSE(MenuPlacement::Overlap(drawn, picture));
        bool clear = true;
        for (const UIRect& mark : c.marks) clear = clear && !MenuPlacement::Overlap(drawn, mark);
        EXPECT_EQ(clear, c.clearOfMarks) << drawn.x << "," << drawn.y;
        if (c.marks.empty()) {
            EXPECT_EQ(drawn, designed);
        }
    }
}

}  // namespace
