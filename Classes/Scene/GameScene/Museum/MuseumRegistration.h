#pragma once
// The museum, the parts transfer and their replies.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Museum/SceneCollection.h"
#include "Scene/GameScene/Museum/SceneMuseum.h"
#include "Scene/GameScene/Museum/SceneMuseumInfo.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "Scene/GameScene/Museum/ServerMessageHandlerTransfer.h"

// Every view of the field the museum screens, replies and hooks use: the sets they name, joined; each is
// handed its own.
using MuseumFeatureViews =
    JoinedFieldViews<MuseumViews, MuseumInfoViews, CollectionViews, PartsTransferViews, TransferReplyViews>;

void RegisterMuseumFeature(FeatureParts parts, const MuseumFeatureViews& field);
