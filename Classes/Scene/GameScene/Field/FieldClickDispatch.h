#pragma once
// The town field's widget event dispatch: every widget of the field reports its events here by
// name. Moves over the side lists remember their scroll offsets, every click first closes the HUD
// tooltip, the tutorial may refuse a click, and the rest go by name to one handler each, kept in
// the button groups: the menus and quests, the friends, and the dragons and buildings.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "Scene/GameScene/Field/FieldDragonButtons.h"
#include "Scene/GameScene/Field/FieldMenuButtons.h"
#include "Scene/GameScene/FieldHud/FieldFriendButtons.h"

class FieldFriendList;
class FieldHud;
class FieldSceneStepsHandle;
class FieldVisitorList;
class LockedLandTaps;
class ResearchListPanel;

class FieldClickDispatch {
public:
    // A click handler: the widget's name and the number a numbered name carries (0 for the others).
    using Handler = void (*)(FieldClickDispatch& dispatch, const std::string& name, int32_t number);

    // What the menu and dragon button groups act on, the friend and visitor lists, and the locked
    // land's unlock balloon; the friend buttons act on the menus' HUD, marks, scene, selection,
    // balloons and popup answers, on the friend list and on the unlock balloon, and close the
    // field's menus through the scene's steps. The dispatch itself
    // closes the HUD's tooltip and notes the side lists' scroll offsets.
    struct Targets {
        FieldMenuButtons::Targets menus;
        FieldDragonButtons::Targets dragons;
        FieldFriendList& friendList;
        FieldVisitorList& visitorList;
        LockedLandTaps& lockedLand;
        const FieldSceneStepsHandle& steps;
    };
    explicit FieldClickDispatch(const Targets& targets);

    // The scene's widget event hook: 1 when the event is taken.
    int32_t OnWidgetEvent(const std::string& name, int32_t event);
    // The handler a click on the name runs, with the number read from a numbered name; null when
    // no rule matches.
    static Handler FindHandler(std::string_view name, int32_t& number);
    // The handler that runs the button group's member.
    template <auto Member>
    static void Run(FieldClickDispatch& dispatch, const std::string& name, int32_t number) {
        (std::get<typename GroupOf<decltype(Member)>::type>(dispatch.groups_).*Member)(name, number);
    }
    // Clicks that are only taken.
    static void TakeClick(FieldClickDispatch& dispatch, const std::string& name, int32_t number);

    FieldMenuButtons& Menus() { return std::get<FieldMenuButtons>(groups_); }
    FieldFriendButtons& Friends() { return std::get<FieldFriendButtons>(groups_); }
    FieldDragonButtons& Dragons() { return std::get<FieldDragonButtons>(groups_); }

private:
    template <typename>
    struct GroupOf;
    template <typename Group>
    struct GroupOf<void (Group::*)(const std::string&, int32_t)> {
        using type = Group;
    };

    FieldHud& hud_;
    FieldFriendList& friendList_;
    FieldVisitorList& visitorList_;
    ResearchListPanel& researchList_;
    std::tuple<FieldMenuButtons, FieldFriendButtons, FieldDragonButtons> groups_;
};
