#pragma once
// The answers to the town field's questions, given from another screen. The field's popup answers
// implement it; each feature is handed it at registration.
#include <string_view>

class FieldAnswers {
public:
    // Acts on the player's answer to one of the field's questions. False when the command is none
    // the field knows; a known command that finds nothing to act on does nothing and still answers
    // true.
    virtual bool Answer(std::string_view command) = 0;

protected:
    // Not owned through this view.
    ~FieldAnswers() = default;
};
