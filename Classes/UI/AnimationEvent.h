#pragma once
// One timed animation of a drawable: after a delay it moves, swings, tints, resizes, scales,
// shows/hides or blocks touches over a duration, following an easing curve. The drawable owns it.
#include <cstdint>
#include <memory>
#include <string_view>

#include "UI/UIGeometry.h"

class Drawable;
class PropertyTree;

enum class AnimationKind { Move, PingPong, Accelerate, Render, Color, Size, Scale, Position, Untouchable };
enum class Easing { Linear, EaseIn, EaseOut, EaseInOut, BackOut };

class AnimationEvent {
public:
    AnimationEvent(AnimationKind kind, int32_t delayMs, int32_t durationMs, Easing easing = Easing::Linear);

    // Reads one event of an Animations.json or template entry; null (with a log line) when its
    // "type" or "easing" is unknown or the times are negative.
    static std::unique_ptr<AnimationEvent> FromTree(const PropertyTree& tree);
    static bool ParseKind(std::string_view name, AnimationKind& kind);
    static bool ParseEasing(std::string_view name, Easing& easing);
    // The eased progress for a linear progress t in [0, 1]; 0 and 1 map to themselves.
    static float Ease(Easing easing, float t);

    // Move, Accelerate, PingPong: the offset travelled. Position: the end point (start: SetFrom).
    void SetDelta(int32_t dx, int32_t dy) { a_ = {dx, dy}; }
    void SetFrom(int32_t x, int32_t y) {
        from_ = {x, y};
        hasFrom_ = true;
    }
    // Size: the end size; Scale: from and to factors of the draw scale (about the drawable's
    // centre, its children with it; the size stays); Color: end tint; Render: the flag set.
    void SetTargetSize(int32_t width, int32_t height) { a_ = {width, height}; }
    void SetScale(float from, float to) {
        scaleFrom_ = from;
        scaleTo_ = to;
    }
    void SetColors(UIColor from, UIColor to) {
        colorFrom_ = from;
        colorTo_ = to;
        hasFrom_ = true;
    }
    void SetTargetColor(UIColor to) { colorTo_ = to; }
    void SetRenderValue(bool value) { renderValue_ = value; }
    // PingPong: the number of out-and-back swings, -1 for ever.
    void SetRepeat(int32_t count) { repeat_ = count; }

    AnimationKind Kind() const { return kind_; }
    bool IsFinished() const { return finished_; }
    // A swing (PingPong) not yet finished: the lowest and the highest positions it takes its
    // drawable to, from where it began (from `now`, the drawable's position, before it begins).
    bool SwingSpan(UIPoint now, UIPoint& low, UIPoint& high) const;

    // Applies the state at that time of the steady clock; the first call sets the start.
    void Advance(Drawable& target, int64_t nowMs);
    // Applies the end state at once and finishes.
    void Finish(Drawable& target);

private:
    void Begin(Drawable& target);
    void Apply(Drawable& target, float t);
    void ApplyEnd(Drawable& target);

    AnimationKind kind_;
    Easing easing_;
    int32_t delayMs_;
    int32_t durationMs_;
    int32_t repeat_ = 1;
    UIPoint a_;
    UIPoint from_;
    bool hasFrom_ = false;
    float scaleFrom_ = 1.0f;
    float scaleTo_ = 1.0f;
    UIColor colorFrom_;
    UIColor colorTo_;
    bool renderValue_ = true;

    bool started_ = false;
    bool begun_ = false;
    bool finished_ = false;
    int64_t startMs_ = 0;
    UIPoint basePosition_;
    UISize baseSize_;
    bool baseTouchable_ = true;
};
