#pragma once
// The friend screens, the portraits, the friend replies and the friends' share of an account.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Friends/ServerMessageHandlerFriend.h"

// Every view of the field the friend screens, replies and hooks use: the sets they name, joined; each is
// handed its own.
using FriendsFeatureViews = JoinedFieldViews<KakaoFriendViews, FriendReplyViews>;

void RegisterFriendsFeature(FeatureParts parts, const FriendsFeatureViews& field);
