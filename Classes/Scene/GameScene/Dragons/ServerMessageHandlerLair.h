#pragma once
// Reply handler of the lair request of the dragons' side, placing a hatched dragon (the hatchery's
// own replies, its list, drop, hatch and expansion, are the breeding screens'), and the lair and
// dragon replies' shared helpers.
#include <cstdint>
#include <string>

#include "Scene/GameScene/Field/FieldViews.h"

class FieldObjectData;
class PropertyTree;
class ServerMessageHandler;
class TownObject;

// The views of the field a placed dragon's record is filed with: the placement's cell and facing.
using PlacedDragonViews = FieldViews<FieldLink::Town, FieldLink::Placement>;

// The views of the field the lair replies call themselves, and with them the views of the placed
// dragon's record they file: the compiler holds that the set lists no other.
using LairReplyCalls = FieldViews<FieldLink::Hud, FieldLink::Placement>;
using LairReplyViews = JoinedFieldViews<LairReplyCalls, PlacedDragonViews>;

int HandleLairPlace(const LairReplyViews& field, ServerMessageHandler& handler,
                    PropertyTree& reply);  // lair/place

// The occupied count drops with a lair that really left the town, and never below none.
void TakeOccupiedLair(TownObject& own);

// A dragon the server placed for the town field's pending placement: its field-object row read
// from the reply, marked as that dragon's record at the placement's cell and facing, filed in the
// own town under its number. Null when the row carries no valid number (nothing is filed).
FieldObjectData* FilePlacedDragonRecord(const PlacedDragonViews& field, TownObject& own,
                                        const PropertyTree& objectRow, int32_t dragonNo);

// The town XP a placement reply credits: its REWARD_TOWN_XP, or `absent` without the key. False
// when the value is past what a placement can give (a damaged reply: nothing may be credited).
bool ReadPlacementTownXp(const PropertyTree& data, int32_t absent, int32_t& townXp);

// The dragon and lair replies' own texts (text keys ServerMessageHandlerDragon), and their
// one-button message, cut to the 255 bytes its buffer held.
std::string DragonReplyText(int index);
void ShowDragonReplyMessage(const std::string& text);

void RegisterLairReplyHandlers(const LairReplyViews& field);
