// A menu hung on a field object keeps clear of the object's picture: where it was designed to hang
// when that is clear, else above, beside or below the picture, always inside the screen below the
// top bar; only a picture that leaves no room says so.
#include <gtest/gtest.h>

#include <memory>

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
