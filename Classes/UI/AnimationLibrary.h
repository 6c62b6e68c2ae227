#pragma once
// Named animations of Animations.json: an object of entries, each a set of template keys
// (position, size, colour, render…) and an "animations" array of events. Applying an entry
// writes its keys into the drawable and starts its events.
#include <memory>
#include <string_view>

class Drawable;
class PropertyTree;

class AnimationLibrary {
public:
    static constexpr const char* kFile = "Animations.json";

    static AnimationLibrary& Get();

    bool Load();
    void Clear();
    bool HasAnimation(std::string_view name);

    // Nothing for a null drawable or an unknown name (logged).
    static void ApplyNamedAnimation(Drawable* drawable, std::string_view name);

private:
    const PropertyTree& Entries();

    std::unique_ptr<PropertyTree> entries_;
};
