#pragma once
// The shop and the reward popups, the shop's replies and its share of an account.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/ServerMessageHandlerShop.h"
#include "Scene/GameScene/Shop/ShopAccountHooks.h"

// Every view of the field the shop screens, replies and hooks use: the sets they name, joined; each is
// handed its own.
using ShopFeatureViews = JoinedFieldViews<ShopHookViews, ShopCatalogViews, ShopReplyViews>;

void RegisterShopFeature(FeatureParts parts, const ShopFeatureViews& field);
