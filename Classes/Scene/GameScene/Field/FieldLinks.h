#pragma once
// What the town field hands the other features at registration, by concern: a feature's screens and
// reply handlers keep the part they use and reach the field through nothing else. Each view is found
// when called, on the field the scene manager holds then (made on first use, as a screen opened over
// it expects), so the scene or part that acts is the one that answers and one set serves every
// start-up.
class FieldAnswers;
class FieldDragonMenuOpener;
class FieldFriendPanels;
class FieldHelpPanels;
class FieldHudReadouts;
class FieldHudSubPanels;
class FieldMedalReward;
class FieldMenus;
class FieldObjectBalloons;
class FieldPlacementOrders;
class FieldQuestPanels;
class FieldReadouts;
class TownOnShow;

struct FieldLinks {
    // Whether the scene manager holds the field (false before its start-up), answered without making
    // it: a caller that must not make the field, or acts on it only while it is held, asks this
    // before it looks a view up.
    bool (*held)();
    TownOnShow& (*town)();
    // The scene's own: what spans several of its parts.
    FieldReadouts& (*readouts)();
    FieldMenus& (*menus)();
    // Each answered by the part that acts: the HUD, its sub-panel slots, the side panels, the
    // objects' balloons, the medal panel, the dragon's balloon menu and the answers to the field's
    // questions.
    FieldHudReadouts& (*hud)();
    FieldHudSubPanels& (*subPanels)();
    FieldHelpPanels& (*helpPanels)();
    FieldObjectBalloons& (*balloons)();
    FieldMedalReward& (*medal)();
    FieldDragonMenuOpener& (*dragonMenu)();
    FieldAnswers& (*answers)();
    FieldPlacementOrders& (*placement)();
    FieldFriendPanels& (*friends)();
    FieldQuestPanels& (*quests)();
};

class PropertyTree;
class ServerMessageHandler;

// A reply handler that reaches the field, bound to the lookups it was handed (the views, or the
// finder of what outlives one field scene); it keeps its own copy of them, a few function pointers.
template <class Lookups, class Handler>
auto WithField(const Lookups& field, Handler handler) {
    return [field, handler](ServerMessageHandler& replies, PropertyTree& reply) {
        return handler(field, replies, reply);
    };
}
