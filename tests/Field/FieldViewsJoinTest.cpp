// The set a feature's registration is handed is the join of the sets its screens, replies and hooks
// name: each of their views once, in the order first named, and each of them is handed its own
// set out of it, with the lookups the join was given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <type_traits>

#include "Scene/GameScene/Field/FieldViews.h"

namespace field_views_join_test {

using Held = FieldLink::Held;
using Town = FieldLink::Town;
using Menus = FieldLink::Menus;
using Balloons = FieldLink::Balloons;

static_assert(std::is_same_v<JoinedFieldViews<FieldViews<Held, Town>>, FieldViews<Held, Town>>);
static_assert(std::is_same_v<JoinedFieldViews<FieldViews<Held, Town>, FieldViews<Town, Menus>>,
                             FieldViews<Held, Town, Menus>>);
static_assert(std::is_same_v<JoinedFieldViews<FieldViews<Menus>, FieldViews<Held, Menus>, FieldViews<Held>>,
                             FieldViews<Menus, Held>>);
static_assert(std::is_same_v<JoinedFieldViews<FieldViews<Town>, FieldViews<>, FieldViews<Balloons, Town>>,
                             FieldViews<Town, Balloons>>);
// A screen's set is handed out of the join; a set with a view the join lacks is not.
static_assert(
    std::is_convertible_v<JoinedFieldViews<FieldViews<Held>, FieldViews<Town>>, FieldViews<Town, Held>>);
static_assert(
    !std::is_convertible_v<JoinedFieldViews<FieldViews<Held>, FieldViews<Town>>, FieldViews<Town, Menus>>);

bool HeldAnswer() { return true; }
TownOnShow& NoTown() { std::abort(); }
FieldMenus& NoMenus() { std::abort(); }
FieldObjectBalloons& NoBalloons() { std::abort(); }

TEST(JoinedFieldViews, HandsEachJoinedSetTheLookupsTheJoinWasGiven) {
    using ListViews = FieldViews<Held, Balloons>;
    using ReplyViews = FieldViews<Town, Menus, Held>;
    JoinedFieldViews<ListViews, ReplyViews> joined;
    joined.held = &HeldAnswer;
    joined.town = &NoTown;
    joined.menus = &NoMenus;
    joined.balloons = &NoBalloons;

    const ListViews list = joined;
    const ReplyViews replies = joined;

    EXPECT_EQ(list.held, &HeldAnswer);
    EXPECT_EQ(list.balloons, &NoBalloons);
    EXPECT_EQ(replies.town, &NoTown);
    EXPECT_EQ(replies.menus, &NoMenus);
    EXPECT_EQ(replies.held, &HeldAnswer);
    EXPECT_TRUE(replies.held());
}

}  // namespace field_views_join_test
