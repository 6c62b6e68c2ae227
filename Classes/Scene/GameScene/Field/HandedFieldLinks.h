#pragma once
// The field's views as a feature's screen keeps them from its registration on. A screen that
// reaches the field before its feature registered (a test or tool that opens it without
// RegisterFeatures) is a fault of the program, not of the game's data: its first reach names the
// screen and what is missing in the log and stops the program there, rather than following a null
// pointer to a crash that says nothing.
#include "Scene/GameScene/Field/FieldLinks.h"

class HandedFieldLinks {
public:
    explicit constexpr HandedFieldLinks(const char* screen) : screen_(screen) {}

    // Called by the screen's registration with the views the field hands its feature.
    void Keep(const FieldLinks& field) { field_ = &field; }

    // The kept views; stops the program with a message naming the screen when none were kept.
    const FieldLinks* operator->() const;

private:
    const char* screen_;
    const FieldLinks* field_ = nullptr;
};
