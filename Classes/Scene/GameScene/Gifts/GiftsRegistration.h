#pragma once
// The gift box, the money tree, the ruby gifts and the message wall, their replies and the gift
// box's share of an account.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Gifts/SceneMessageWall.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerGiftbox.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerMessageWall.h"

// Every view of the field the gift screens, replies and hooks use: the sets they name, joined; each is
// handed its own.
using GiftsFeatureViews = JoinedFieldViews<MessageWallViews, GiftboxReplyViews, MessageWallReplyViews>;

void RegisterGiftsFeature(FeatureParts parts, const GiftsFeatureViews& field);
