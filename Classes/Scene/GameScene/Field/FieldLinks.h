#pragma once
// What the town field hands the other features at registration, by concern: a feature's screens and
// reply handlers keep the part they use and reach the field through nothing else. Each view is found
// when called, on the field the scene manager holds then (made on first use, as a screen opened over
// it expects), so the scene or part that acts is the one that answers and one set serves every
// start-up.
class FieldFriendPanels;
class FieldMenus;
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
    FieldReadouts& (*readouts)();
    FieldMenus& (*menus)();
    FieldPlacementOrders& (*placement)();
    FieldFriendPanels& (*friends)();
    FieldQuestPanels& (*quests)();
};

class PropertyTree;
class ServerMessageHandler;

// A reply handler of a feature that reaches the field, bound to the views it was handed.
template <class Handler>
auto WithField(const FieldLinks& field, Handler handler) {
    return [&field, handler](ServerMessageHandler& replies, PropertyTree& reply) {
        return handler(field, replies, reply);
    };
}
