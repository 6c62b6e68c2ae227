#pragma once
// The town field's views, one link each, and the sets of them the other features name. A feature's
// screen or reply handlers declare the set they use (FieldViews<FieldLink::Town, ...>) in their
// header, so what a feature needs of the field is read there, and they reach nothing else: the set
// the field hands out whole (AllFieldViews) is named only where features are registered. A set hands
// on any smaller set it holds, so a feature passes a callee the views the callee names. Each link
// finds its view when called, on the field the scene manager holds then, so the part that acts is
// the one that answers. Every lookup but one makes the field when none is held yet (as a screen
// opened over it expects): only FieldLink::Held answers without making it, so a caller that must
// not make the field asks held() first. A test hands a feature stand-in views instead.
#include <type_traits>

class FieldAnswers;
class FieldDragonMenuOpener;
class FieldHelpPanels;
class FieldHudReadouts;
class FieldHudSubPanels;
class FieldMedalReward;
class FieldMenus;
class FieldObjectBalloons;
class FieldPlacementOrders;
class FieldReadouts;
class TownOnShow;
class FriendListView;
class VisitorListView;
class ProfileImagesView;
class QuestStripView;
class QuestInfoView;
class QuestStartView;
class FieldEffectsView;
class FieldEventQueue;
class StartOfFieldFlags;
class FieldDragonSprites;
class FieldSelection;
class PropertyTree;
class ServerMessageHandler;

namespace FieldLink {
// Whether the scene manager holds the field (false before its start-up), answered without making
// it: a caller that must not make the field, or acts on it only while it is held, asks this before
// it looks a view up.
struct Held {
    bool (*held)() = nullptr;
};
struct Town {
    TownOnShow& (*town)() = nullptr;
};
// The scene's own: what spans several of its parts.
struct Readouts {
    FieldReadouts& (*readouts)() = nullptr;
};
struct Menus {
    FieldMenus& (*menus)() = nullptr;
};
// Each answered by the part that acts: the HUD, its sub-panel slots, the side panels, the objects'
// balloons, the medal panel, the dragon's balloon menu and the answers to the field's questions.
struct Hud {
    FieldHudReadouts& (*hud)() = nullptr;
};
struct SubPanels {
    FieldHudSubPanels& (*subPanels)() = nullptr;
};
struct HelpPanels {
    FieldHelpPanels& (*helpPanels)() = nullptr;
};
struct Balloons {
    FieldObjectBalloons& (*balloons)() = nullptr;
};
struct Medal {
    FieldMedalReward& (*medal)() = nullptr;
};
struct DragonMenu {
    FieldDragonMenuOpener& (*dragonMenu)() = nullptr;
};
struct Answers {
    FieldAnswers& (*answers)() = nullptr;
};
struct Placement {
    FieldPlacementOrders& (*placement)() = nullptr;
};
// The friend list sub-panel, its visitor tab and the profile pictures shown on them.
struct FriendList {
    FriendListView& (*friendList)() = nullptr;
};
struct VisitorList {
    VisitorListView& (*visitorList)() = nullptr;
};
struct ProfileImages {
    const ProfileImagesView& (*profileImages)() = nullptr;
};
// The own town's quest strip, the quest information group, and the quests' start on the field.
struct QuestStrip {
    QuestStripView& (*questStrip)() = nullptr;
};
struct QuestInfo {
    QuestInfoView& (*questInfo)() = nullptr;
};
struct QuestStart {
    QuestStartView& (*questStart)() = nullptr;
};
// The effects played over the field's buildings and dragons.
struct Effects {
    FieldEffectsView& (*effects)() = nullptr;
};
// The events the field plays when the player is next on it, and the screens its next entry opens.
struct Events {
    FieldEventQueue& (*events)() = nullptr;
};
struct StartFlags {
    StartOfFieldFlags& (*startFlags)() = nullptr;
};
// Which object stands for which dragon, and the object and dragon picked on the field.
struct DragonSprites {
    const FieldDragonSprites& (*dragonSprites)() = nullptr;
};
struct Selection {
    const FieldSelection& (*selection)() = nullptr;
};
}  // namespace FieldLink

template <class... Links>
struct FieldViews : Links... {
    // Hands on the smaller set a callee names, when this set holds every view of it.
    template <class... Fewer>
    requires(std::is_base_of_v<Fewer, FieldViews>&&...) operator FieldViews<Fewer...>()
        const {  // NOLINT(google-explicit-constructor): a set narrows silently
        return {static_cast<const Fewer&>(*this)...};
    }
};

namespace field_views_join {
// The set with each link of Links it does not list yet added after its own.
template <class Set, class... Links>
struct Add {
    using type = Set;
};
template <class... Have, class Link, class... Rest>
struct Add<FieldViews<Have...>, Link, Rest...>
    : Add<std::conditional_t<(std::is_same_v<Link, Have> || ...), FieldViews<Have...>,
                             FieldViews<Have..., Link>>,
          Rest...> {};
template <class Joined, class... Sets>
struct Join {
    using type = Joined;
};
template <class Joined, class... Links, class... Rest>
struct Join<Joined, FieldViews<Links...>, Rest...> : Join<typename Add<Joined, Links...>::type, Rest...> {};
}  // namespace field_views_join

// The views of the sets given, each once: the set a feature's registration is handed is the join
// of the sets its screens, replies and hooks name, so it holds no view that none of them takes.
template <class... Sets>
using JoinedFieldViews = typename field_views_join::Join<FieldViews<>, Sets...>::type;

// A reply handler that reaches the field, bound to the views it was handed (or the finder of what
// outlives one field scene); it keeps its own copy of them, a few function pointers.
template <class Lookups, class Handler>
auto WithField(const Lookups& field, Handler handler) {
    return [field, handler](ServerMessageHandler& replies, PropertyTree& reply) {
        return handler(field, replies, reply);
    };
}
