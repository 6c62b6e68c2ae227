#pragma once
// The town field's answers to its questions: each popup button aimed at "MainField" carries a
// command, an exact word or a prefix word, one separator and a number.
#include <string_view>

class SceneMainField;

class FieldPopupAnswers {
public:
    explicit FieldPopupAnswers(SceneMainField& field) : field_(field) {}

    // Acts on the player's answer to one of the field's questions (also a tapped friend or visitor
    // list unit, which the button handler forwards, and the store-review screen's two answers).
    // False when the command is none the field knows; a known command that finds nothing to act
    // on does nothing and still answers true.
    bool Answer(std::string_view command);

private:
    SceneMainField& field_;
};
