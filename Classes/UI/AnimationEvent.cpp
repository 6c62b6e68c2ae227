/*
 * Changes one property of a drawable over time. FromTree turns the names in a data entry into enum
 * values and fills in the settings; after that the event is driven by repeated Advance calls. Once
 * the delay is over, Begin records the drawable's state, and each step sets a value computed from
 * that record and the eased progress. Finish sets the end state, after which the event ignores
 * further calls. The field a_ is shared between kinds as offset, end point or end size, so the
 * setters that write it overwrite one another.
 */
#include "UI/AnimationEvent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "App/Log.h"
#include "App/PropertyTree.h"
#include "UI/Drawable.h"

namespace {
struct KindName {
    const char* name;
    AnimationKind kind;
};
constexpr KindName kKinds[] = {
    {"move", AnimationKind::Move},
    {"pingpong", AnimationKind::PingPong},
    {"accelerate", AnimationKind::Accelerate},
    {"render", AnimationKind::Render},
    {"color", AnimationKind::Color},
    {"size", AnimationKind::Size},
    {"scale", AnimationKind::Scale},
    {"position", AnimationKind::Position},
    {"untouchable", AnimationKind::Untouchable},
};

struct EasingName {
    const char* name;
    Easing easing;
};
constexpr EasingName kEasings[] = {
    {"linear", Easing::Linear},       {"easeIn", Easing::EaseIn},   {"easeOut", Easing::EaseOut},
    {"easeInOut", Easing::EaseInOut}, {"backOut", Easing::BackOut},
};

// Progress may exceed 1 with BackOut, and the result then passes `to`: 0 to 100 at 1.08 gives 108.
int32_t Lerp(int32_t from, int32_t to, float t) {
    return from + static_cast<int32_t>(std::lround(static_cast<float>(to - from) * t));
}

uint8_t LerpByte(uint8_t from, uint8_t to, float t) {
    // The clamp is needed for such an overshoot: 0 to 250 at 1.08 gives 270, which would wrap to
    // 14 in a byte.
    return static_cast<uint8_t>(std::clamp(Lerp(from, to, t), 0, 255));
}

UIColor ReadColor(const PropertyTree& tree, std::string_view key, UIColor fallback) {
    // Anything but exactly four channels falls back as a whole; no partial colour is read.
    if (tree.GetArraySize(key) != 4) return fallback;
    auto channel = [&](int i) { return static_cast<uint8_t>(std::clamp(tree.GetInt(key, i), 0, 255)); };
    return {channel(0), channel(1), channel(2), channel(3)};
}

float ReadFloat(const PropertyTree& tree, std::string_view key, float fallback) {
    return tree.HasKey(key) ? static_cast<float>(tree.GetDouble(key)) : fallback;
}

int32_t ReadInt(const PropertyTree& tree, std::string_view key, int32_t fallback) {
    return tree.HasKey(key) ? tree.GetInt(key) : fallback;
}
}  // namespace

AnimationEvent::AnimationEvent(AnimationKind kind, int32_t delayMs, int32_t durationMs, Easing easing)
    : kind_(kind), easing_(easing), delayMs_(std::max(0, delayMs)), durationMs_(std::max(0, durationMs)) {
    // Accelerate is a Move whose curve is fixed, so the easing passed in is ignored.
    if (kind_ == AnimationKind::Accelerate) easing_ = Easing::EaseIn;
}

bool AnimationEvent::ParseKind(std::string_view name, AnimationKind& kind) {
    for (const auto& k : kKinds) {
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

// An empty name counts as linear. An unknown one returns false and leaves `easing` unset, so
// callers must check the result.
bool AnimationEvent::ParseEasing(std::string_view name, Easing& easing) {
    if (name.empty()) {
        easing = Easing::Linear;
        return true;
    }
    for (const auto& e : kEasings) {
        if (name == e.name) {
            easing = e.easing;
            return true;
        }
    }
    return false;
}

float AnimationEvent::Ease(Easing easing, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (easing) {
        case Easing::Linear:
            return t;
        case Easing::EaseIn:
            return t * t;
        case Easing::EaseOut:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Easing::EaseInOut:
            // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Easing::BackOut: {
            // Overshoots a little past the end and settles, the usual "pop" of a popup.
            constexpr float s = 1.70158f;
            const float u = t - 1.0f;
            // At t = 0, u is -1 and the terms cancel to 0; at t = 0.5 the result is already about
            // 1.088, and it returns to 1 at the end.
            return 1.0f + u * u * ((s + 1.0f) * u + s);
        }
    }
    return t;
}

std::unique_ptr<AnimationEvent> AnimationEvent::FromTree(const PropertyTree& tree) {
    AnimationKind kind;
    const std::string type = tree.GetString("type");
    if (!ParseKind(type, kind)) {
        LogPrintf("Error : unknown animation type - %s\n", type.c_str());
        return nullptr;
    }
    Easing easing;
    const std::string easingName = tree.GetString("easing");
    if (!ParseEasing(easingName, easing)) {
        LogPrintf("Error : unknown animation easing - %s\n", easingName.c_str());
        return nullptr;
    }
    const int32_t delay = ReadInt(tree, "delay", 0);
    const int32_t duration = ReadInt(tree, "duration", 0);
    // Refused here because the constructor would quietly turn a negative time into 0.
    if (delay < 0 || duration < 0) {
        LogPrintf("Error : animation %s with a negative time\n", type.c_str());
        return nullptr;
    }
    auto event = std::make_unique<AnimationEvent>(kind, delay, duration, easing);
    event->SetDelta(ReadInt(tree, "dx", 0), ReadInt(tree, "dy", 0));
    if (kind == AnimationKind::Position) {
        // One of the two keys is enough to fix the start, the other counting as 0. With neither,
        // Begin starts from where the drawable stands.
        if (tree.HasKey("fromX") || tree.HasKey("fromY"))
            event->SetFrom(ReadInt(tree, "fromX", 0), ReadInt(tree, "fromY", 0));
        // Replaces the dx, dy offset set above, so it has to come after it.
        event->SetDelta(ReadInt(tree, "x", 0), ReadInt(tree, "y", 0));
    }
    if (kind == AnimationKind::Size)
        event->SetTargetSize(ReadInt(tree, "width", 0), ReadInt(tree, "height", 0));
    event->SetScale(ReadFloat(tree, "from", 1.0f), ReadFloat(tree, "to", 1.0f));
    if (kind == AnimationKind::Color) {
        const UIColor to = ReadColor(tree, "to", UIColor{});
        if (tree.HasKey("from")) {
            event->SetColors(ReadColor(tree, "from", UIColor{}), to);
        } else {
            // Leaves hasFrom_ false, so Begin takes the drawable's tint at that moment as the
            // start.
            event->SetTargetColor(to);
        }
    }
    event->SetRenderValue(tree.HasKey("value") ? tree.GetBool("value") : true);
    event->SetRepeat(ReadInt(tree, "repeat", 1));
    return event;
}

// Runs once, when the delay has passed or the event is finished early, so a delayed event starts
// from the state that earlier ones left behind.
void AnimationEvent::Begin(Drawable& target) {
    begun_ = true;
    basePosition_ = target.GetPosition();
    baseSize_ = target.GetSize();
    baseTouchable_ = target.IsTouchable();
    if (!hasFrom_) {
        from_ = basePosition_;
        colorFrom_ = target.GetColor();
    }
    // Must follow the reading of baseTouchable_, or ApplyEnd would restore the blocked state.
    if (kind_ == AnimationKind::Untouchable) target.SetTouchable(false);
}

// An offset may be negative, hence the min and max: base (10, 20) with offset (-5, 8) gives low
// (5, 20) and high (10, 28).
bool AnimationEvent::SwingSpan(UIPoint now, UIPoint& low, UIPoint& high) const {
    if (kind_ != AnimationKind::PingPong || finished_) return false;
    const UIPoint base = begun_ ? basePosition_ : now;
    const UIPoint end{base.x + a_.x, base.y + a_.y};
    low = {std::min(base.x, end.x), std::min(base.y, end.y)};
    high = {std::max(base.x, end.x), std::max(base.y, end.y)};
    return true;
}

void AnimationEvent::Advance(Drawable& target, int64_t nowMs) {
    if (finished_) return;
    // The delay counts from the first Advance, not from the event's creation.
    if (!started_) {
        started_ = true;
        startMs_ = nowMs;
    }
    const int64_t elapsed = nowMs - startMs_ - delayMs_;
    if (elapsed < 0) return;
    if (!begun_) Begin(target);
    if (kind_ == AnimationKind::PingPong && durationMs_ > 0) {
        // A cycle is one way out and back, two durations long. With a duration of 200, elapsed 700
        // is cycle 1 with p = 300 / 200 = 1.5, which folds to 0.5 on the way back.
        const int64_t cycle = elapsed / (2LL * durationMs_);
        // A negative repeat never ends the swing; 0 ends it at the first step after the delay.
        if (repeat_ >= 0 && cycle >= repeat_) {
            Finish(target);
            return;
        }
        const float p = static_cast<float>(elapsed % (2LL * durationMs_)) / static_cast<float>(durationMs_);
        Apply(target, Ease(easing_, p <= 1.0f ? p : 2.0f - p));
        return;
    }
    // A late step ends exactly on the end state, and a zero duration, including a swing's,
    // finishes at once without dividing by 0.
    if (durationMs_ == 0 || elapsed >= durationMs_) {
        Finish(target);
        return;
    }
    Apply(target, Ease(easing_, static_cast<float>(elapsed) / static_cast<float>(durationMs_)));
}

void AnimationEvent::Finish(Drawable& target) {
    if (finished_) return;
    // An event finished during its delay has no recorded state yet, and ApplyEnd needs it.
    if (!begun_) Begin(target);
    ApplyEnd(target);
    finished_ = true;
}

// A swing ends where it began and a touch block gives back the earlier flag; the other kinds end
// at full progress.
void AnimationEvent::ApplyEnd(Drawable& target) {
    switch (kind_) {
        case AnimationKind::PingPong:
            target.SetPosition(basePosition_.x, basePosition_.y);
            break;
        case AnimationKind::Untouchable:
            target.SetTouchable(baseTouchable_);
            break;
        default:
            Apply(target, 1.0f);
            break;
    }
}

void AnimationEvent::Apply(Drawable& target, float t) {
    switch (kind_) {
        case AnimationKind::Move:
        case AnimationKind::Accelerate:
        case AnimationKind::PingPong:
            // Computed from the recorded start, not the current position, so rounding doesn't add
            // up over the steps. Two such events running together overwrite each other rather than
            // adding.
            target.SetPosition(basePosition_.x + Lerp(0, a_.x, t), basePosition_.y + Lerp(0, a_.y, t));
            break;
        case AnimationKind::Position:
            target.SetPosition(Lerp(from_.x, a_.x, t), Lerp(from_.y, a_.y, t));
            break;
        case AnimationKind::Size:
            target.SetSize(Lerp(baseSize_.width, a_.x, t), Lerp(baseSize_.height, a_.y, t));
            break;
        case AnimationKind::Scale:
            // Drawn scaled about its centre, children and all: a popup grows whole from its middle
            // instead of its frame widening from the top-left under texts already in place.
            target.SetDrawScale(scaleFrom_ + (scaleTo_ - scaleFrom_) * t);
            break;
        case AnimationKind::Color:
            target.SetColor(LerpByte(colorFrom_.r, colorTo_.r, t), LerpByte(colorFrom_.g, colorTo_.g, t),
                            LerpByte(colorFrom_.b, colorTo_.b, t), LerpByte(colorFrom_.a, colorTo_.a, t));
            break;
        case AnimationKind::Render:
            target.SetRender(renderValue_);
            break;
        // Nothing to do per step: Begin blocks the touches and ApplyEnd restores them.
        case AnimationKind::Untouchable:
            break;
    }
}
