#pragma once
// The steps of the login reply that prepare what the player sees first: the account state, the
// parts-grade popup, the daily bonus and discount offer, the feature flags and event presents.
class PropertyTree;

// Rebuilds the own town and everything around it from the login reply's "D".
void LoadLoginAccountState(const PropertyTree& reply, const PropertyTree& data);
// The daily-bonus calendar and the discount offer from "D"."EVENTS".
void LoadLoginEvents(const PropertyTree& data);
// The list flags, server switches and the lair expansion step.
void LoadLoginFeatureFlags(const PropertyTree& data);
// Event presents as field events, or the new-present mark when the present inventory is on.
void LoadLoginEventPresents(const PropertyTree& data);
