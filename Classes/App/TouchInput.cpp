/*
 * Converts SDL mouse, wheel and finger events to engine pixels and queues them as touch events.
 * HandleEvent picks the handler: Begin adds the finger to held_, Move and End act only on a finger
 * found there, and End removes it. Events carry a copy of the held state, so each keeps its own
 * snapshot while the touch moves on. The queue and held_ are separate: TakeEvents empties the one
 * and leaves held touches alone.
 */
#include "App/TouchInput.h"

#include <SDL_events.h>

#include <cmath>

#include "App/Clock.h"
#include "App/ScreenMetrics.h"

namespace {
// A window without a size has no scale, so it gives 0. With a 1600 pixel screen and an 800 point
// window, 100 becomes 200.
int ToEngineX(float windowX, int windowWidth) {
    return windowWidth > 0 ? static_cast<int>(std::lround(windowX * ScreenWidth() / windowWidth)) : 0;
}
int ToEngineY(float windowY, int windowHeight) {
    return windowHeight > 0 ? static_cast<int>(std::lround(windowY * ScreenHeight() / windowHeight)) : 0;
}
}  // namespace

TouchInput& TouchInput::Main() {
    static TouchInput input;
    return input;
}

void TouchInput::Queue(TouchPhase phase, int64_t finger, const TouchState& touch, float wheel) {
    // Dropping the oldest can remove a Began whose Moved and Ended stay queued, so a reader may
    // meet a finger it has not seen begin.
    if (queued_.size() >= kMaxQueued) queued_.erase(queued_.begin());
    queued_.push_back({phase, finger, touch, wheel});
}

void TouchInput::Begin(int64_t finger, int x, int y, int64_t timeMs) {
    // A finger that starts again without having ended lost its end event: close it first.
    if (auto it = held_.find(finger); it != held_.end()) {
        Queue(TouchPhase::Cancelled, finger, it->second);
        held_.erase(it);
    }
    const TouchState& touch = held_[finger] = TouchState(x, y, timeMs);
    Queue(TouchPhase::Began, finger, touch);
}

void TouchInput::Move(int64_t finger, int x, int y) {
    auto it = held_.find(finger);
    // Mouse motion with no button held ends here, as there is no held touch.
    if (it == held_.end()) return;
    it->second.MoveTo(x, y);
    Queue(TouchPhase::Moved, finger, it->second);
}

void TouchInput::End(int64_t finger, int x, int y) {
    auto it = held_.find(finger);
    if (it == held_.end()) return;
    // A release at the current point skips MoveTo, which would overwrite the previous position:
    // after a move from 10 to 14, PrevX stays 10.
    if (x != it->second.X() || y != it->second.Y()) it->second.MoveTo(x, y);
    Queue(TouchPhase::Ended, finger, it->second);
    held_.erase(it);
}

void TouchInput::Wheel(int x, int y, float notches) {
    if (notches == 0.0f || !std::isfinite(notches)) return;
    // Uses a throwaway TouchState and leaves held_ alone, so turning the wheel during a mouse drag
    // does not disturb the drag.
    Queue(TouchPhase::Wheel, kMouseFinger, TouchState(x, y, GetSteadyTimeMs()), notches);
}

void TouchInput::CancelAll() {
    for (const auto& [finger, touch] : held_) Queue(TouchPhase::Cancelled, finger, touch);
    held_.clear();
}

bool TouchInput::HandleEvent(const SDL_Event& event, int windowWidth, int windowHeight) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events synthesised from fingers would count every touch twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return true;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                Begin(kMouseFinger, ToEngineX(event.button.x, windowWidth),
                      ToEngineY(event.button.y, windowHeight), GetSteadyTimeMs());
            } else {
                End(kMouseFinger, ToEngineX(event.button.x, windowWidth),
                    ToEngineY(event.button.y, windowHeight));
            }
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            Move(kMouseFinger, ToEngineX(event.motion.x, windowWidth),
                 ToEngineY(event.motion.y, windowHeight));
            return true;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // SDL reports flipped scrolling with the sign reversed; negating it keeps positive as
            // away from the player.
            const float notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                                  : event.wheel.preciseY;
            Wheel(ToEngineX(static_cast<float>(event.wheel.mouseX), windowWidth),
                  ToEngineY(static_cast<float>(event.wheel.mouseY), windowHeight), notches);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are normalised to 0..1 across the window.
            const int x = static_cast<int>(std::lround(event.tfinger.x * ScreenWidth()));
            const int y = static_cast<int>(std::lround(event.tfinger.y * ScreenHeight()));
            const int64_t finger = event.tfinger.fingerId;
            if (event.type == SDL_FINGERDOWN)
                Begin(finger, x, y, GetSteadyTimeMs());
            else if (event.type == SDL_FINGERMOTION)
                Move(finger, x, y);
            else
                End(finger, x, y);
            return true;
        }
        default:
            return false;
    }
}

std::vector<TouchEvent> TouchInput::TakeEvents() {
    std::vector<TouchEvent> events;
    events.swap(queued_);
    return events;
}

// The pointer is good only until that touch ends, is cancelled, is cleared or begins again.
const TouchState* TouchInput::Find(int64_t finger) const {
    auto it = held_.find(finger);
    return it == held_.end() ? nullptr : &it->second;
}

// Unlike CancelAll, this queues no Cancelled events, so a reader is not told that its touches are
// gone.
void TouchInput::Clear() {
    held_.clear();
    queued_.clear();
}
