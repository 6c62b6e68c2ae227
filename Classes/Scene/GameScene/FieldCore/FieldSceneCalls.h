#pragma once
// What the town field's parts ask of the scene that owns them, over the scene's own members alone:
// its selection, whether it is shown and whose town, the HUD's readouts, the way home from a
// friend's town, an effect played on the field, when it was entered, its zoom floor, its widgets
// found by name, its townsfolk, and the dragons' places (whether the own town's tournament holds
// one, keeping its home spot while it is away, bringing it home, seating the sprites again, where it
// is drawn). None of these calls acts through a part a stage makes, so a stage handed them reaches
// no part it was not handed; what acts through the stages' parts is FieldSceneSteps.
// The field scene implements it, so a part handed it needs not the scene's header. Each call is the
// scene's own or spans several of its parts: a part that needs what one sibling alone does is handed
// that sibling's view instead.
#include <cstdint>
#include <optional>
#include <string_view>

#include "UI/UIGeometry.h"

class DragonData;
class FieldObjectData;
class UIElement;

class FieldSceneCalls {
public:
    // The selected object changes (kNoObjectId: none); only the selected one is tinted.
    virtual void SelectObject(uint32_t objectId) = 0;
    // The HUD's level and resource readouts follow the own town.
    virtual void RefreshResourcePanel() = 0;
    // Home from a friend's town.
    virtual void ReturnHome() = 0;
    // Whether the field is the scene on show with the player's own town (not a friend's).
    virtual bool IsOwnTownOnShow() const = 0;
    // Whether the field is the scene on show, whichever town it shows; whether that is a friend's.
    virtual bool IsShown() const = 0;
    virtual bool IsFriendFieldMode() const = 0;
    // The widget of the name anywhere below the field scene; null when there is none.
    virtual UIElement* FindWidget(std::string_view name) const = 0;
    virtual void AddEffectSprite(std::string_view spriteSet, std::string_view motion, int32_t x, int32_t y,
                                 bool loop, bool flip, float scale) = 0;
    // When the field was last entered; touches right after it are ignored.
    virtual int64_t EntryTimeMs() const = 0;
    // The camera's zoom floor, set on entering for the screen's scale.
    virtual float MinimumZoom() const = 0;

    // Whether the own town's tournament holds the dragon (never while a friend's town is shown).
    virtual bool IsDragonInTournament(int32_t dragonNo) const = 0;
    // Frees the cells of the dragon's object and stands a keeper of the class on its home record's spot.
    virtual void KeepDragonSpot(const DragonData& dragon, int32_t keeperClass) = 0;
    // Every dragon of the town on show stands again where its state puts it.
    virtual void PlaceDragonSprites() = 0;
    // The keeper leaves the dragon's home spot and every dragon stands again where its state puts it.
    virtual void ReturnDragonToSpot(int32_t dragonNo) = 0;
    // The townsfolk of the town on show walk onto the field, leave it, and each say a line about a
    // dragon that gained a level.
    virtual void SpawnNPCs() = 0;
    virtual void RemoveNPCs() = 0;
    virtual void NpcsRemarkOnLevelUp(int32_t dragonNo) = 0;
    // The feed button of the dragon bar for a dragon of that level (heart price, motion, tint).
    virtual void RefreshFeedButton(int32_t dragonLevel) = 0;

    // The record of the object standing with the id; null when none stands or it has no record.
    virtual FieldObjectData* ObjectRecord(uint32_t objectId) const = 0;
    // Where the main image of the object standing for the dragon is; nothing when it has none.
    virtual std::optional<UIPoint> DragonImagePosition(int32_t dragonNo) const = 0;
    // The object of the record number loses its child of the name, when it has one.
    virtual void RemoveObjectChild(int32_t objectNo, std::string_view child) = 0;

protected:
    // Not owned through this view.
    ~FieldSceneCalls() = default;
};
