/*
 * Looks up named entries in a property tree and hands them to WidgetFactory to apply. The tree is
 * loaded at the first look-up, and again at the first one after Clear.
 */
#include "UI/AnimationLibrary.h"

#include <string>

#include "App/Log.h"
#include "App/PropertyTree.h"
#include "UI/Drawable.h"
#include "UI/WidgetFactory.h"

AnimationLibrary& AnimationLibrary::Get() {
    static AnimationLibrary library;
    return library;
}

bool AnimationLibrary::Load() {
    // The tree exists before the file is read, so after a failed load Entries still has one to
    // return and doesn't try the file again at each look-up.
    entries_ = std::make_unique<PropertyTree>();
    const bool ok = entries_->LoadFile(kFile);
    if (!ok) LogPrintf("Error : %s missing or damaged\n", kFile);
    return ok;
}

void AnimationLibrary::Clear() { entries_.reset(); }

const PropertyTree& AnimationLibrary::Entries() {
    if (!entries_) Load();
    return *entries_;
}

bool AnimationLibrary::HasAnimation(std::string_view name) { return Entries().GetObject(name) != nullptr; }

void AnimationLibrary::ApplyNamedAnimation(Drawable* drawable, std::string_view name) {
    if (drawable == nullptr) return;
    const PropertyTree* entry = Get().Entries().GetObject(name);
    if (entry == nullptr) {
        LogPrintf("Error : unknown animation %s\n", std::string(name).c_str());
        return;
    }
    WidgetFactory::ApplyProperties(*drawable, *entry);
}
