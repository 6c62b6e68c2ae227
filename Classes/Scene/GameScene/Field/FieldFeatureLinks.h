#pragma once
// The town field's side of what it hands the other features: Links() finds each view, when called,
// on the field the scene manager holds then; the scene implements the views that span several of
// its parts, and each other view is implemented by the part that acts (the placement orders by the
// placement, the HUD's readouts and sub-panels by the HUD, and so on). Whether the field is held is
// answered without making it. The feature registration hands out Links(); the field's own
// registration hands Finder(), the held and the made field themselves, to its reply handlers, the
// tutorial's arrow hider and the town screen calls.
#include "Scene/GameScene/Field/AllFieldViews.h"
#include "Scene/GameScene/Field/FieldFinder.h"

class FieldFeatureLinks final {
public:
    static AllFieldViews Links();
    static FieldFinder Finder();
};
