#pragma once
// The town field's answers to its questions: each popup button aimed at "MainField" carries a
// command, an exact word or a prefix word, one separator and a number.
#include <cstdint>
#include <string_view>

#include "Scene/GameScene/FieldCore/FieldAnswers.h"

class FieldFriendList;
class FieldHud;
class FieldMenuRequests;
class FieldQuestInfo;
class FieldSceneCalls;
class FieldSelection;
class FieldSidePanels;

class FieldPopupAnswers final : public FieldAnswers {
public:
    // What the answers act on: the scene (the field's objects) and its selections (read as an
    // answer arrives, so they are held by reference), the HUD, the menus' requests, the friend list
    // and the quest and help panels.
    struct Targets {
        FieldSceneCalls& scene;
        const FieldSelection& selection;
        FieldHud& hud;
        FieldMenuRequests& menuRequests;
        FieldFriendList& friendList;
        FieldQuestInfo& questInfo;
        FieldSidePanels& sidePanels;
    };

    explicit FieldPopupAnswers(const Targets& targets) : targets_(targets) {}

    // Acts on the player's answer to one of the field's questions (also a tapped friend or visitor
    // list unit, which the button handler forwards, and the store-review screen's two answers).
    // False when the command is none the field knows; a known command that finds nothing to act
    // on does nothing and still answers true.
    bool Answer(std::string_view command) override;

private:
    Targets targets_;
};
