#pragma once
// Turns SDL mouse and finger events into touches and queues them for the scene manager.
//
// How the scene manager reads them: once per drawn frame (in its EngineHooks::handleFrameInput),
// call TouchInput::Main().TakeEvents() and handle the returned events in order. Each event names
// its finger and carries a copy of that finger's TouchState after the event. Every touch goes
// Began, then any number of Moved, then Ended or Cancelled. Several fingers can be down at once;
// their events interleave in the order they happened. The mouse counts as the finger kMouseFinger
// while its left button is held. A turn of the mouse wheel is a Wheel event of its own, at the
// pointer, outside any touch: a mouse player zooms with it where a touch player pinches.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "App/TouchState.h"

union SDL_Event;

enum class TouchPhase { Began, Moved, Ended, Cancelled, Wheel };

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    int64_t finger = 0;
    TouchState touch;
    // Wheel events only: the notches turned away from the player (negative towards).
    float wheel = 0.0f;
};

class TouchInput {
public:
    static constexpr int64_t kMouseFinger = -1;
    // Touches waiting beyond this are dropped oldest first, so a stalled reader cannot grow the queue.
    static constexpr size_t kMaxQueued = 256;

    static TouchInput& Main();

    // Positions are in engine pixels.
    void Begin(int64_t finger, int x, int y, int64_t timeMs);
    void Move(int64_t finger, int x, int y);
    void End(int64_t finger, int x, int y);
    // The wheel turned `notches` away from the player with the pointer at (x, y).
    void Wheel(int x, int y, float notches);
    // Ends every held touch as Cancelled (the application was suspended, for example).
    void CancelAll();

    // Handles one SDL event; windowWidth and windowHeight convert window points to engine pixels.
    // Returns false when the event is not a touch, mouse-button or mouse-wheel event.
    bool HandleEvent(const SDL_Event& event, int windowWidth, int windowHeight);

    // Everything queued since the last call, oldest first.
    std::vector<TouchEvent> TakeEvents();

    // The held touch of a finger, or null.
    const TouchState* Find(int64_t finger) const;
    size_t HeldCount() const { return held_.size(); }
    void Clear();

private:
    void Queue(TouchPhase phase, int64_t finger, const TouchState& touch, float wheel = 0.0f);

    std::map<int64_t, TouchState> held_;
    std::vector<TouchEvent> queued_;
};
