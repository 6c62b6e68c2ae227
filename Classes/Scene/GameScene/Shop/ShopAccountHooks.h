#pragma once
// The shop's share of the login reply: the daily-bonus calendar and the discount offer of
// "D"."EVENTS", and the field's marks that open them.
class PropertyTree;

void RegisterShopAccountHooks();
// Reads the events of "D": the calendar's days and the offer, each marked for the field to open.
void LoadLoginEvents(const PropertyTree& data);
