#pragma once
// The field's views as a feature's screen keeps them from its registration on: a copy of the set
// the screen names, a few function pointers. A screen that reaches the field before its feature
// registered (a test or tool that opens it without RegisterFeatures) is a fault of the program, not
// of the game's data: its first reach names the screen and what is missing in the log and stops the
// program there, rather than following a null pointer to a crash that says nothing.
#include "Scene/GameScene/Field/FieldViews.h"

// Logs that the screen reached the field before registration and stops the program.
[[noreturn]] void StopUnhandedFieldViews(const char* screen);

template <class Views>
class HandedFieldViews {
public:
    explicit constexpr HandedFieldViews(const char* screen) : screen_(screen) {}

    // Called by the screen's registration with the views the field hands its feature.
    void Keep(const Views& views) {
        views_ = views;
        kept_ = true;
    }

    // The kept views; stops the program with a message naming the screen when none were kept.
    const Views* operator->() const {
        if (!kept_) StopUnhandedFieldViews(screen_);
        return &views_;
    }

private:
    const char* screen_;
    Views views_{};
    bool kept_ = false;
};
