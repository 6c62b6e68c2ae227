#pragma once
// The options screen and the developer screens and requests.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Option/SceneOption.h"
#include "Scene/GameScene/Option/SceneReview.h"
#include "Scene/GameScene/Option/ServerMessageHandlerDev.h"

// Every view of the field the options screens, replies and hooks use: the sets they name, joined; each is
// handed its own.
using OptionFeatureViews = JoinedFieldViews<OptionViews, ReviewViews, DevReplyViews>;

void RegisterOptionFeature(FeatureParts parts, const OptionFeatureViews& field);
