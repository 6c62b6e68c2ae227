#pragma once
// The town field's views as the game's registration hands them to the features, for tests that
// register a feature's screens or reply handlers alone or call a handler directly: the whole set,
// which hands each feature the smaller set it names.
#include "Scene/GameScene/Field/AllFieldViews.h"

const AllFieldViews& TestAllFieldViews();
