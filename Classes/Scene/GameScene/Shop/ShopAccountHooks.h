#pragma once
#include "Scene/GameScene/Field/FieldViews.h"
// The shop's share of the login reply: the daily-bonus calendar and the discount offer of
// "D"."EVENTS", and the field's marks that open them; the limited purchases the shop counted are
// forgotten with the account.
// The hooks last the whole run and look the field up on each call.
class PropertyTree;
class StartOfFieldFlags;

// The views of the field the shop's account hooks use.
using ShopHookViews = FieldViews<FieldLink::StartFlags>;

void RegisterShopAccountHooks(const ShopHookViews& field);
// Reads the events of "D": the calendar's days and the offer, each marked for the field to open.
void LoadLoginEvents(StartOfFieldFlags& flags, const PropertyTree& data);
