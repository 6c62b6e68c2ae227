#pragma once
// What the town field hands the other features at registration, by concern: a feature's screens and
// reply handlers keep the part they use and reach the field through nothing else. Each view is found
// when called, on the field the scene manager holds then (made on first use, as a screen opened over
// it expects), so the scene or part that acts is the one that answers and one set serves every
// start-up.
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
    // The friend list sub-panel, its visitor tab and the profile pictures shown on them.
    FriendListView& (*friendList)();
    VisitorListView& (*visitorList)();
    const ProfileImagesView& (*profileImages)();
    // The own town's quest strip, the quest information group, and the quests' start on the field.
    QuestStripView& (*questStrip)();
    QuestInfoView& (*questInfo)();
    QuestStartView& (*questStart)();
    // The effects played over the field's buildings and dragons.
    FieldEffectsView& (*effects)();
    // The events the field plays when the player is next on it, and the screens its next entry opens.
    FieldEventQueue& (*events)();
    StartOfFieldFlags& (*startFlags)();
    // Which object stands for which dragon, and the object and dragon picked on the field.
    const FieldDragonSprites& (*dragonSprites)();
    const FieldSelection& (*selection)();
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
