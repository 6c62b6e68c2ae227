#pragma once
// The friend screens, the portraits, the friend replies and the friends' share of an account.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"

// Every view of the field the friend screens, replies and hooks use; each is handed the
// smaller set it names.
using FriendsFeatureViews =
    FieldViews<FieldLink::Held, FieldLink::Town, FieldLink::Readouts, FieldLink::Menus, FieldLink::HelpPanels,
               FieldLink::Balloons, FieldLink::FriendList, FieldLink::VisitorList, FieldLink::ProfileImages>;

void RegisterFriendsFeature(FeatureParts parts, const FriendsFeatureViews& field);
