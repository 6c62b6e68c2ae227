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

// The design screen for the test's while: what lies off the screen is measured against it.
struct DesignScreen {
    DesignScreen() : kept(ScreenSize()) { SetScreenSize(kDesignScreenWidth, kDesignScreenHeight); }
    ~DesignScreen() { SetScreenSize(kept.W, kept.H); }
    DesignScreen(const DesignScreen&) = delete;
    DesignScreen& operator=(const DesignScreen&) = delete;
    ScreenDimensions kept;
};

TEST(MenuPlacement, AMenuKeepsClearOfItsObjectsPictureInsideTheScreen) {
    // A move clear of the picture keeps on the whole screen, whatever size an earlier test left.
    const DesignScreen design;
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

namespace {

// A menu opened afresh stays within reach of its object (48 points of its picture): the place
// moved the least from where it was designed to hang that covers no other object's balloon and has
// none between it and its object; where nothing within reach is clear, the place within reach that
// covers the least of them, never a clear one far off beyond the neighbours (it would read as
// theirs).
TEST(MenuPlacement, AFreshMenuOpensWithinReachOfItsObject) {
    const DesignScreen screen;
    const std::unique_ptr<UIPanel> menu = MakeBuildingMenu();
    constexpr int32_t kReach = 48;
    const UIRect picture{400, 400, 160, 120};
    const UIPoint anchor{480, 400};
    const UIRect quests{138, 146, 54, 54};
    const UIRect bottomBar{0, 552, 960, 88};
    struct Case {
        const char* name;
        UIPoint anchor;
        UIRect picture;
        std::vector<UIRect> controls;
        std::vector<UIRect> marks;
        UIPoint placed;
        bool clearOfMarks;
    };
    const Case cases[] = {
        {"clear space near: moved the least that clears the balloon",
         anchor,
         picture,
         {},
         {{560, 180, 64, 64}},
         {446, 400},
         true},
        // Straight up, past the balloon, is nearer, but the balloon would stand between.
        {"a balloon over the picture's top: beside it, not above the balloon",
         anchor,
         picture,
         {},
         {{420, 360, 64, 64}},
         {598, 400},
         true},
        // Beyond the ring of balloons (left of x 250) the menu would be clear, 154 points off.
        {"clear only far: the least cover within reach",
         anchor,
         picture,
         {},
         {{250, 300, 146, 334}, {564, 300, 200, 334}, {250, 250, 514, 146}},
         {132 + 110, 178 + 194},
         false},
        // Under the top balloon it would hide 160 x 172 points of it; right of the picture, over the
        // two on its right, at most 156 x 172 of one.
        {"nothing clear: within reach, the least of any one balloon hidden",
         anchor,
         picture,
         {},
         {{0, 84, 400, 556}, {560, 84, 400, 556}, {400, 84, 160, 310}},
         {400 + 4 + 110, 400 - 4 - 174 + 194},
         false},
        {"at the screen's right edge: beside its picture, clear of the balloon",
         {872, 300},
         {790, 300, 164, 150},
         {},
         {{700, 200, 64, 64}},
         {566 + 110, 268 + 194},
         true},
        // The sample town's producing mine by the quest button, judged by what it draws (its picture
        // holds 63 points of see-through margin over it, where its menu's anchor lies), the lair's egg
        // balloon and the mail balloon to its right, 148 points apart, the book balloon over its right
        // edge and the bottom bar below: nothing clear lies within reach, and the menu stands beside
        // the mine between the two balloons, hiding as little of each.
        {"beside a HUD button between two balloons: within reach, sharing its cover between them",
         {222, 300},
         {155, 363, 134, 112},
         {quests, bottomBar},
         {{366, 238, 64, 64}, {366, 450, 64, 64}, {259, 344, 64, 64}},
         {155 + 134 + 4 + 110, (238 + 64 + 450 - 174) / 2 + 194},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuPlacement::Area area({6, 84, 948, 550}, c.controls);
        area.marks = c.marks;
        const MenuPlacement::Placed placed = MenuPlacement::Place(*menu, c.anchor, c.picture, area);
        const UIRect drawn{placed.anchor.x - 110, placed.anchor.y - 194, 220, 174};
        EXPECT_EQ(placed.anchor, c.placed) << drawn.x << "," << drawn.y;
        EXPECT_TRUE(placed.clearOfPicture);
        EXPECT_FALSE(MenuPlacement::Overlap(drawn, c.picture));
        EXPECT_TRUE(MenuPlacement::ClearOfAll(drawn, c.controls));
        EXPECT_LE(MenuPlacement::GapBetween(drawn, c.picture), kReach);
        EXPECT_EQ(MenuPlacement::ClearOfAll(drawn, c.marks), c.clearOfMarks);
    }
}

}  // namespace
