/*
 * Builds small widget trees by hand and checks ownership, lookup, geometry, touch routing,
 * scrolling and visibility. Touch tests call OnTouch with a finger, a point, a phase (0 press, 1
 * move, 2 release) and the distance travelled, then read the "name:phase" events that reach a
 * RecordingPanel at the root; the lowest bit of the result tells whether the touch was taken. A
 * widget takes clicks once it has been shown for one double-tap interval, so click tests add their
 * widgets, move the clock on and then touch.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "App/Clock.h"
#include "UI/SceneManager.h"
#include "UI/ScrollBarIndicator.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIElement.h"
#include "UI/UIGauge.h"
#include "UI/UIItemBox.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UIStatic.h"
#include "UITestSupport.h"

namespace {
using Names = std::vector<std::string>;

// Counts its own deletions, to check who owns it.
struct CountedWidget : UIElement {
    // The counter must outlive the widget, whose destructor writes to it.
    explicit CountedWidget(std::string_view name, int* deaths) : UIElement(name), deaths_(deaths) {}
    ~CountedWidget() override { ++*deaths_; }
    int* deaths_;
};

// A panel that records the events reaching its MsgProc.
struct RecordingPanel : UIPanel {
    using UIPanel::UIPanel;
    // The result is the panel's answer to the event: with 0 a press counts as not taken and is
    // offered to the widget below.
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) override {
        events.push_back(name + ":" + std::to_string(event));
        return result;
    }
    Names events;
    int32_t result = 1;
};

std::unique_ptr<UIPanel> Box(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h) {
    auto panel = std::make_unique<UIPanel>(name);
    panel->SetPosition(x, y);
    panel->SetSize(w, h);
    return panel;
}

// The clock these tests move: widgets made take clicks once it has passed one double-tap interval.
class MovedClock {
public:
    // The time source is global and captures this object, so the clock must stay where it is for
    // as long as the source is set. Copying is ruled out because a copy's destructor would remove
    // the source the first clock still relies on.
    MovedClock() {
        SetTimeSource([this] { return now_; });
    }
    ~MovedClock() { SetTimeSource({}); }
    MovedClock(const MovedClock&) = delete;
    MovedClock& operator=(const MovedClock&) = delete;
    void PassTheDoubleTapInterval() { now_ += kDoubleTapIntervalMs; }

private:
    int64_t now_ = 1000000;
};

// A list "spnl", 100 wide and `height` high, added to the root, and the root loaded.
UIScrollablePanel* AddLoadedList(UIPanel& root, int32_t height) {
    auto scroll = std::make_unique<UIScrollablePanel>("spnl");
    // The raw pointer stays good after the move because root then owns the list. Callers add the
    // rows afterwards, to a list that is already loaded.
    UIScrollablePanel* list = scroll.get();
    list->SetSize(100, height);
    root.AddChild(std::move(scroll));
    root.Load();
    return list;
}

// The names come in draw order, in which the last child is in front.
Names ChildNames(const UIElement& panel) {
    std::vector<UIElement*> children;
    panel.GetChildren(children);
    Names names;
    for (UIElement* child : children) names.push_back(child->GetName());
    return names;
}
}  // namespace

TEST(WidgetTree, ChildrenAreIndexedOrderedMovedAndOwned) {
    // Declared outside the block so that it can be read after root and its children are gone.
    int deaths = 0;
    {
        UIPanel root("root");
        EXPECT_TRUE(root.AddChild(std::make_unique<CountedWidget>("a", &deaths)));
        EXPECT_TRUE(root.AddChild(std::make_unique<CountedWidget>("b", &deaths)));
        // False means the child was not entered in the name index, not that it was turned away: it
        // joins the list, as the four names below show, and root owns it.
        EXPECT_FALSE(root.AddChild(std::make_unique<CountedWidget>("a", &deaths)))
            << "a taken name is not indexed";
        EXPECT_FALSE(root.AddChild(std::make_unique<CountedWidget>("", &deaths)));
        EXPECT_EQ(ChildNames(root), (Names{"a", "b", "a", ""}));

        // Whichever of the two "a" children moves to the end, the names read "a", "", "a", "b"
        // once "b" is moved behind it.
        EXPECT_TRUE(root.BringChildToFront("a"));
        EXPECT_TRUE(root.MoveChildToEnd("b"));
        EXPECT_FALSE(root.RemoveChildFromList("zzz"));
        EXPECT_EQ(ChildNames(root), (Names{"a", "", "a", "b"}));
        EXPECT_TRUE(root.SendChildToBack("b"));
        EXPECT_FALSE(root.SendChildToBack("zzz"));
        EXPECT_EQ(ChildNames(root), (Names{"b", "a", "", "a"})) << "the others keep their order";
        EXPECT_TRUE(root.MoveChildToEnd("b"));

        // The index is not updated by a rename, so the removal below still has to ask for "b".
        root.GetChild("b")->SetName("renamed");
        EXPECT_NE(root.GetChild("b"), nullptr) << "the index keeps the name a child was added under";
        EXPECT_EQ(root.GetChild("renamed"), nullptr);

        std::unique_ptr<UIElement> taken = root.RemoveChild("b");
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->GetParent(), nullptr);
        EXPECT_EQ(root.RemoveChild("b"), nullptr);
        EXPECT_EQ(deaths, 0) << "removing hands the child back without deleting it";
        taken.reset();
        EXPECT_EQ(deaths, 1);
    }
    // One deletion came from taken.reset(), the other three from root: both "a" children and the
    // unnamed one. Children outside the index are deleted too.
    EXPECT_EQ(deaths, 4) << "a panel deletes its children";
}

// The search finishes pnl_first and its subtree before it reaches btn_ok, so the partial "ok"
// finds btn_deep_ok, although btn_ok is closer to the root. Without exact, part of the name is
// enough; with it, "ok" matches nothing.
TEST(WidgetTree, FindChildByNameIsDepthFirstInDrawOrder) {
    UIPanel root("root");
    auto first = Box("pnl_first", 0, 0, 0, 0);
    first->AddChild(Box("btn_deep_ok", 0, 0, 0, 0));
    root.AddChild(std::move(first));
    root.AddChild(Box("btn_ok", 0, 0, 0, 0));
    struct Case {
        const char* name;
        bool exact;
        const char* expected;
    } cases[] = {{"btn_ok", true, "btn_ok"},    {"ok", false, "btn_deep_ok"}, {"btn_", false, "btn_deep_ok"},
                 {"first", false, "pnl_first"}, {"ok", true, nullptr},        {"missing", false, nullptr}};
    for (const auto& c : cases) {
        UIElement* found = SceneManager::FindChildByName(&root, c.name, c.exact);
        EXPECT_EQ(found ? found->GetName() : "<none>", c.expected ? c.expected : "<none>") << c.name;
    }
    EXPECT_EQ(SceneManager::FindChildByName(nullptr, "btn_ok", true), nullptr);
}

TEST(WidgetTree, PositionsSizesAndTexts) {
    UIPanel root("root");
    root.SetPosition(10, 20);
    auto inner = Box("inner", 5, 5, 10, 10);
    UIPanel* innerRaw = inner.get();
    // The true asks the parent to grow around the child: an offset of 5 plus a size of 10 gives
    // the 15 by 15 checked below.
    root.AddChild(std::move(inner), true);
    auto text = std::make_unique<UIStatic>("txt");
    text->SetPosition(1, 2);
    UIStatic* textRaw = text.get();
    innerRaw->AddChild(std::move(text));
    // Positions add up along the parents: 10 + 5 + 1 is 16 and 20 + 5 + 2 is 27.
    EXPECT_EQ(textRaw->GetAbsolutePosition(), (UIPoint{16, 27}));
    EXPECT_EQ(root.GetSize(), (UISize{15, 15})) << "grow covers the child";

    // 10 times 1.55 is 15.5, stored as 15. SetX cuts 7.9 to 7 in the same way.
    innerRaw->Scale(1.55f);
    EXPECT_EQ(innerRaw->GetSize(), (UISize{15, 15})) << "scaling truncates";
    innerRaw->SetX(7.9f);
    EXPECT_EQ(innerRaw->GetPosition().x, 7);

    for (auto [number, expected] :
         std::vector<std::pair<int64_t, std::string>>{{0, "0"}, {-45, "-45"}, {1234567, "1234567"}}) {
        textRaw->SetNumber(number);
        EXPECT_EQ(textRaw->GetText(), expected);
    }
}

TEST(WidgetTree, TouchesGoLastChildFirstAndSkipHiddenOrUntouchableWidgets) {
    MovedClock clock;
    RecordingPanel root("root");
    root.AddChild(Box("under", 0, 0, 100, 100));
    root.AddChild(Box("over", 0, 0, 50, 50));
    struct Case {
        UIPoint point;
        int32_t phase;
        int32_t travel;
        const char* expected;  // event reported, "" for none
    } cases[] = {
        {{10, 10}, 0, 0, "over:0"}, {{10, 10}, 1, 10, "over:1"}, {{10, 10}, 2, 30, "over:2"},
        {{10, 10}, 2, 31, ""},      {{70, 70}, 0, 0, "under:0"}, {{70, 70}, 2, 0, "under:2"},
        {{70, 70}, 2, 0, ""},  // a release that no press began is no click
        {{150, 10}, 0, 0, ""},
    };
    // Larger than both boxes, so that (150, 10) lies inside the root yet over no child.
    root.SetSize(200, 200);
    // The boxes have just been made, so the interval has to pass before they take clicks.
    clock.PassTheDoubleTapInterval();
    // The rows share one root and one finger, so their order is part of the test: the first
    // release at (70, 70) clicks because the row before it pressed there, and the same release
    // again finds no press left.
    for (const auto& c : cases) {
        root.events.clear();
        root.OnTouch(1, c.point, c.phase, c.travel);
        EXPECT_EQ(root.events, c.expected[0] ? Names{c.expected} : Names{}) << c.point.x << "," << c.phase;
    }

    // An untouchable widget lets the touch through to the one below. Once that one is hidden as
    // well, nothing is left to report the press.
    root.GetChild("over")->SetTouchable(false);
    root.events.clear();
    root.OnTouch(1, {10, 10}, 0, 0);
    EXPECT_EQ(root.events, (Names{"under:0"}));
    root.GetChild("under")->SetRender(false);
    root.events.clear();
    root.OnTouch(1, {10, 10}, 0, 0);
    EXPECT_TRUE(root.events.empty()) << "a hidden widget takes no touch";
}

TEST(WidgetTree, PressNotTakenFallsThroughToTheWidgetBelow) {
    MovedClock clock;
    RecordingPanel root("root");
    // The root now declines what it is told, so the press is offered to "over", then to "under",
    // and ends up not taken.
    root.result = 0;
    root.AddChild(Box("under", 0, 0, 100, 100));
    root.AddChild(Box("over", 0, 0, 50, 50));
    clock.PassTheDoubleTapInterval();
    EXPECT_EQ(root.OnTouch(1, {10, 10}, 0, 0) & 1, 0);
    EXPECT_EQ(root.events, (Names{"over:0", "under:0"}));
    root.events.clear();
    // The release goes to "over" alone and counts as taken although the root answered 0; falling
    // through applies to presses.
    EXPECT_EQ(root.OnTouch(1, {10, 10}, 2, 0) & 1, 1) << "a release is always taken";
    EXPECT_EQ(root.events, (Names{"over:2"}));
}

// A container that draws nothing of its own (a column holding one button) takes a touch only where
// a child of it is drawn; a filled one, or one that is a button itself, takes it anywhere inside.
TEST(WidgetTree, AContainerThatDrawsNothingTakesATouchOnlyWhereAChildIsDrawn) {
    MovedClock clock;
    struct Case {
        const char* what;
        bool fill, button, childShown;
        UIPoint point;
        bool taken;
        const char* event;  // reported to the root, "" for none
    } cases[] = {
        {"on the button", false, false, true, {40, 30}, true, "icon:0"},
        {"below the button", false, false, true, {40, 150}, false, ""},
        {"beside the button", false, false, true, {4, 30}, false, ""},
        {"its button hidden", false, false, false, {40, 30}, false, ""},
        {"a filled column", true, false, true, {40, 150}, true, "column:0"},
        {"a column that is a button", false, true, true, {40, 150}, true, "column:0"},
    };
    // A new tree for each row makes its widgets new to the clock, so the interval has to pass
    // again in each round.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingPanel root("root");
        root.SetSize(300, 300);
        // The column covers x 0 to 92 and y 0 to 200, its icon x 10 to 82 and y 0 to 72. So (40,
        // 30) is on the icon, while (40, 150) and (4, 30) are inside the column but off the icon.
        std::unique_ptr<UIPanel> column = Box("column", 0, 0, 92, 200);
        column->SetFill(c.fill);
        column->SetButton(c.button);
        std::unique_ptr<UIPanel> icon = Box("icon", 10, 0, 72, 72);
        icon->SetRender(c.childShown);
        column->AddChild(std::move(icon));
        root.AddChild(std::move(column));
        clock.PassTheDoubleTapInterval();
        EXPECT_EQ((root.OnTouch(1, c.point, kTouchPress, 0) & 1) == 1, c.taken);
        EXPECT_EQ(root.events, c.event[0] ? Names{c.event} : Names{});
        root.events.clear();
        // The release follows the press: where no widget took the press, the release is not taken
        // either.
        EXPECT_EQ((root.OnTouch(1, c.point, kTouchRelease, 0) & 1) == 1, c.taken) << "the release";
    }
}

// A list that fits its panel takes a press over its rows and the gaps between them, not past its
// last row.
TEST(WidgetTree, AListTakesAPressOnlyOverItsRows) {
    RecordingPanel root("root");
    UIScrollablePanel* list = AddLoadedList(root, 300);
    // The rows cover y 0 to 60 and 80 to 140, so 70 is in the gap between them and 200 is past the
    // end, though still inside the 300 high list.
    list->AddChild(Box("row0", 0, 0, 100, 60), true);
    list->AddChild(Box("row1", 0, 80, 100, 60), true);
    EXPECT_EQ(list->OnTouch(1, {50, 70}, kTouchPress, 0) & 1, 1) << "between the rows";
    EXPECT_TRUE(list->IsDragging());
    // Ends the first finger's drag, so that IsDragging below speaks for the second press alone.
    list->OnTouch(1, {50, 70}, kTouchRelease, 0);
    EXPECT_EQ(list->OnTouch(2, {50, 200}, kTouchPress, 0) & 1, 0) << "past the last row";
    EXPECT_FALSE(list->IsDragging());
    // A list that draws its own backing is drawn past its rows too, and takes the press there.
    list->SetFill(true);
    EXPECT_EQ(list->OnTouch(3, {50, 200}, kTouchPress, 0) & 1, 1) << "past the last row of a filled list";
    EXPECT_TRUE(list->IsDragging());
}

// Parts are the gauge's children by index: 0 is the track and 1 the fill. An amount sets the fill
// to that fraction of the track's 200, so 0.5 gives 100; 2.0 and NAN give the full 200 and -1
// gives 0. Part 0 and the indexes 2 and -1, which name no fill, change neither width.
TEST(WidgetTree, GaugeFillsArePartsOfTheTrack) {
    UIGauge gauge("gauge");
    gauge.AddChild(Box("track", 0, 0, 200, 10));
    gauge.AddChild(Box("fill", 0, 0, 77, 10));
    struct Case {
        int32_t part;
        float fraction;
        int32_t trackWidth;
        int32_t fillWidth;
    } cases[] = {{1, 0.5f, 200, 100}, {1, 2.0f, 200, 200}, {1, NAN, 200, 200}, {1, -1.0f, 200, 0},
                 {0, 0.5f, 200, 0},   {2, 0.5f, 200, 0},   {-1, 0.5f, 200, 0}};
    for (const auto& c : cases) {
        // Takes away the width left by the row before, so a part that must be ignored is seen to
        // leave the 0 in place.
        gauge.GetChild("fill")->SetWidth(0);
        gauge.SetAmount(c.part, c.fraction);
        EXPECT_EQ(gauge.GetChild("track")->GetSize().width, c.trackWidth);
        EXPECT_EQ(gauge.GetChild("fill")->GetSize().width, c.fillWidth) << c.part << " " << c.fraction;
    }
}

TEST(WidgetTree, ScrollPanelBoundsDragInertiaAndSpring) {
    RecordingPanel root("root");
    UIScrollablePanel* list = AddLoadedList(root, 100);
    // Five rows of 60 make content 300 high. The panel shows 100 of it, which leaves 200 to
    // scroll.
    for (int32_t i = 0; i < 5; ++i) list->AddChild(Box("row" + std::to_string(i), 0, i * 60, 100, 60), true);
    EXPECT_EQ(list->GetContentBounds(), (UIRect{0, 0, 100, 300}));
    EXPECT_EQ(list->GetSize(), (UISize{100, 100})) << "a scroll panel widens its bounds, not itself";
    EXPECT_EQ(list->GetMaxScrollY(), 200);

    struct Case {
        int32_t x, y;
        UIPoint expected;
    } clamps[] = {{0, 50, {0, 50}}, {0, 500, {0, 200}}, {-10, -10, {0, 0}}, {30, 10, {0, 10}}};
    // SetScrollOffset keeps to the range, so 500 becomes 200 and -10 becomes 0. The horizontal
    // offset stays 0 because the content is exactly as wide as the panel.
    for (const auto& c : clamps) {
        list->SetScrollOffset(c.x, c.y);
        EXPECT_EQ(list->GetScrollOffset(), c.expected) << c.x << "," << c.y;
    }

    list->SetScrollOffset(0, 0);
    // The finger goes up from y 90 to 60, so the content follows by 30 and row1 moves from y 60 to
    // 30.
    list->OnTouch(1, {50, 90}, 0, 0);
    list->OnTouch(1, {50, 60}, 1, 30);
    EXPECT_EQ(list->GetScrollOffset(), (UIPoint{0, 30}));
    EXPECT_EQ(root.events.back(), "spnl:1") << "drags are reported under the panel's name";
    EXPECT_EQ(list->GetChild("row1")->GetAbsolutePosition(), (UIPoint{0, 30}));
    list->OnTouch(1, {50, 40}, 1, 50);
    list->OnTouch(1, {50, 40}, 2, 50);
    // Both the press at y 90 and the release at y 40, with the list then scrolled by 50, lie over
    // row1, so a click would have been reported under that name.
    EXPECT_EQ(std::count(root.events.begin(), root.events.end(), "row1:2"), 0) << "a drag is no click";
    // The drag itself ended at offset 50, so anything beyond that comes from the updates after the
    // release. The upper limit of 200 still holds.
    for (int i = 0; i < 100; ++i) list->Update();
    EXPECT_GT(list->GetScrollOffset().y, 50) << "inertia carries on after letting go";
    EXPECT_LE(list->GetScrollOffset().y, 200);

    list->SetScrollOffset(0, 0);
    // Pulling down by 40 from the start takes the offset below 0, which SetScrollOffset would not
    // allow. The spring works in Update once the finger has let go.
    list->OnTouch(2, {50, 10}, 0, 0);
    list->OnTouch(2, {50, 50}, 1, 40);
    EXPECT_LT(list->GetScrollOffset().y, 0) << "a drag may pull past the start";
    list->OnTouch(2, {50, 50}, 2, 40);
    for (int i = 0; i < 60; ++i) list->Update();
    EXPECT_EQ(list->GetScrollOffset(), (UIPoint{0, 0})) << "the spring brings it back";
}

TEST(WidgetTree, ItemBoxAsksTheRegisteredIconFactory) {
    UIItemBox box("box");
    // The factory is shared by all item boxes and starts out unset; without one a class id is
    // refused.
    EXPECT_FALSE(box.SetClassId(5, 1.0f)) << "no factory yet";
    UIItemBox::SetIconFactory([](int32_t classId, float scale) -> std::unique_ptr<UIElement> {
        if (classId != 101) return nullptr;
        auto icon = std::make_unique<UIPanel>("x");
        // The width shows that the scale reached the factory: 40 times 0.5 gives the 20 checked
        // below.
        icon->SetSize(static_cast<int32_t>(40 * scale), 40);
        return icon;
    });
    EXPECT_TRUE(box.SetClassId(101, 0.5f));
    ASSERT_NE(box.GetIcon(), nullptr);
    EXPECT_EQ(box.GetIcon()->GetSize().width, 20);
    EXPECT_EQ(box.GetClassId(), 101);
    // The factory returns null for this class. The call fails, but it still removes the icon of
    // class 101, so the box does not go on showing the wrong item.
    EXPECT_FALSE(box.SetClassId(999, 1.0f));
    EXPECT_EQ(box.GetIcon(), nullptr) << "an unknown class clears the old icon";
    EXPECT_EQ(box.ChildCount(), 0u);
    // The factory would outlive this test, and the "no factory yet" check relies on there being
    // none.
    UIItemBox::SetIconFactory(nullptr);
}

// The indicator builds its bar from a template, so this test runs under UITest, which sets up a
// bundle holding the UI fixture files.
class ScrollBarTest : public UITest {};

TEST_F(ScrollBarTest, ThumbFollowsTheVerticalOffsetWithinItsTrack) {
    UIPanel parent("parent");
    auto scroll = std::make_unique<UIScrollablePanel>("spnl");
    UIScrollablePanel* list = scroll.get();
    list->SetPosition(10, 20);
    list->SetSize(100, 100);
    // Content of 400 in a panel of 100 gives a largest offset of 300.
    list->SetContentBounds(0, 0, 100, 400);
    parent.AddChild(std::move(scroll));

    ScrollBarIndicator bar(&parent, list);
    ASSERT_NE(bar.GetBar(), nullptr);
    EXPECT_EQ(bar.GetBar()->GetParent(), &parent) << "the parent owns the bar";
    // The bar stands at the list's right edge: x is 10 + 100, and y is the list's own 20.
    EXPECT_EQ(bar.GetBar()->GetPosition(), (UIPoint{110, 20}));
    // The share in view is 100 of 400, which would make the thumb 25 high; the template's 30 acts
    // as the smallest height.
    EXPECT_EQ(bar.GetThumb()->GetSize().height, 30) << "a quarter would be 25, below the template height";
    const UIElement* track = SceneManager::FindChildByName(bar.GetBar(), "img_scrollbar_track", true);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetSize().height, 100) << "the track runs the list's height, not the template's";

    struct Case {
        int32_t offset;
        int32_t thumbY;
    } cases[] = {{0, 0}, {150, 35}, {300, 70}};
    // The thumb can move 100 - 30 = 70 within the track. Offset 150 is half of the largest offset
    // and puts it at 35; offset 300 puts it at 70.
    for (const auto& c : cases) {
        list->SetScrollOffset(0, c.offset);
        bar.Update();
        EXPECT_EQ(bar.GetThumb()->GetPosition().y, c.thumbY) << c.offset;
    }

    // This panel has no content to scroll. The thumb stood at 70 for the old panel, so finding it
    // at 0 shows that the switch took effect.
    UIScrollablePanel other("other");
    other.SetSize(100, 100);
    bar.SetScrollPanel(&other);
    bar.Update();
    EXPECT_EQ(bar.GetThumb()->GetPosition().y, 0) << "content that fits leaves the thumb at the top";
    // Clear makes the indicator let go of its widgets, and a later Update must accept having none.
    // The parent still holds two children, the list and the bar.
    bar.Clear();
    bar.Update();
    EXPECT_EQ(bar.GetBar(), nullptr);
    EXPECT_EQ(parent.ChildCount(), 2u) << "clearing deletes nothing";
}

// The pressed look needs a button panel, a press that began on it and could click, and a finger
// that is still inside. Sliding out ends the look, and sliding in from outside does not start it.
TEST(WidgetTree, ButtonPanelsLookPressedOnlyWhileHeldInsideAfterAPressThatCanClick) {
    MovedClock clock;
    RecordingPanel root("root");
    auto button = Box("btn", 0, 0, 50, 50);
    UIPanel* raw = button.get();
    raw->SetButton(true);
    raw->SetSound("Sound_UI_005");
    root.AddChild(std::move(button));
    struct Step {
        UIPoint point;
        int32_t phase;
        bool pressed;
    };
    struct Case {
        const char* name;
        bool seen;  // the button had been shown one double-tap interval before the press
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"held inside, slid out, released",
         true,
         {{{10, 10}, 0, true}, {{20, 20}, 1, true}, {{80, 80}, 1, false}, {{10, 10}, 2, false}}},
        // The press sound goes with the pressed look: a press that cannot click makes neither.
        {"pressed too early", false, {{{10, 10}, 0, false}, {{20, 20}, 1, false}, {{10, 10}, 2, false}}},
        {"slid on from outside", true, {{{80, 80}, 0, false}, {{20, 20}, 1, false}, {{10, 10}, 2, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this step the button was shown at the very time of the press, which is too early
        // for a click.
        if (c.seen) clock.PassTheDoubleTapInterval();
        for (const Step& s : c.steps) {
            root.OnTouch(1, s.point, s.phase, 0);
            EXPECT_EQ(raw->IsPressed(), s.pressed) << s.point.x << "," << s.phase;
        }
        // The cases share one finger and one button, so a press still remembered from one case
        // must not reach the next.
        UIElement::ForgetPresses(1);
        // Hiding and showing the button starts its waiting interval again; this is what makes the
        // "pressed too early" row early although the clock moved on in the row before.
        raw->SetRender(false);
        raw->SetRender(true);  // shown anew for the next case
    }
    // The last round showed the button anew, so the interval has to pass once more before it can
    // click.
    clock.PassTheDoubleTapInterval();
    raw->SetButton(false);
    root.events.clear();
    root.OnTouch(1, {10, 10}, 0, 0);
    root.OnTouch(1, {10, 10}, 2, 0);
    EXPECT_FALSE(raw->IsPressed());
    EXPECT_EQ(root.events, (Names{"btn:0", "btn:2"})) << "clicks still arrive without the button flag";
}

// A name that matches no child changes nothing, as the "missing" row shows with both children
// still drawn.
TEST(WidgetTree, ShowChildIfPresentTogglesOnlyTheNamedChild) {
    struct Case {
        const char* name;
        bool shown;
        bool expectA;
        bool expectB;
    };
    const Case cases[] = {
        {"a", false, false, true},
        {"b", false, true, false},
        {"missing", false, true, true},
    };
    for (const Case& c : cases) {
        // A new root for each row starts with both children drawn, so the flags checked come from
        // this row's call.
        UIPanel root("root");
        root.AddChild(std::make_unique<UIElement>("a"));
        root.AddChild(std::make_unique<UIElement>("b"));
        ShowChildIfPresent(&root, c.name, c.shown);
        EXPECT_EQ(root.GetChild("a")->IsRender(), c.expectA) << c.name;
        EXPECT_EQ(root.GetChild("b")->IsRender(), c.expectB) << c.name;
        ShowChildIfPresent(&root, c.name, true);
        EXPECT_TRUE(root.GetChild("a")->IsRender() && root.GetChild("b")->IsRender())
            << c.name << " shown again";
    }
    // A missing parent or widget is skipped rather than dereferenced.
    ShowChildIfPresent(nullptr, "a", true);
    ShowIfPresent(nullptr, false);
}

// Two states are told apart here: IsRender is the widget's own flag, while IsShown is what a panel
// has been told about being on screen. ShowIfPresent sets the first; ShowOrHideIfPresent sets the
// first and passes the second on to the panels below.
TEST(WidgetTree, ShowOrHideIfPresentTellsThePanelsBelowWhereShowIfPresentOnlySetsTheFlag) {
    UIPanel root("root");
    auto made = std::make_unique<UIPanel>("outer");
    UIPanel* outer = made.get();
    auto inner = std::make_unique<UIPanel>("inner");
    UIPanel* innerRaw = inner.get();
    outer->AddChild(std::move(inner));
    root.AddChild(std::move(made));
    // Brings both panels into the shown state first, so that the later checks see it change or
    // stay.
    ShowOrHideIfPresent(outer, true);
    ASSERT_TRUE(outer->IsShown() && innerRaw->IsShown());

    ShowIfPresent(outer, false);
    EXPECT_FALSE(outer->IsRender());
    EXPECT_TRUE(outer->IsShown() && innerRaw->IsShown()) << "the flag alone tells no panel";

    // The flag is already off from the call before, yet the panels must still be told, so an
    // unchanged flag is no reason to stop early.
    ShowOrHideIfPresent(outer, false);
    EXPECT_FALSE(outer->IsRender());
    EXPECT_FALSE(outer->IsShown());
    EXPECT_FALSE(innerRaw->IsShown()) << "the panel below hears it was hidden";
    EXPECT_TRUE(innerRaw->IsRender()) << "only the widget named changes its own flag";

    ShowOrHideIfPresent(outer, true);
    EXPECT_TRUE(outer->IsRender() && outer->IsShown() && innerRaw->IsShown());
    // A null widget is accepted and skipped, as with ShowIfPresent.
    ShowOrHideIfPresent(nullptr, true);
}
