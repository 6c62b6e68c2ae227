#pragma once
// The town field as its own parts and panels reach the scene, without the field's class: its mode,
// its selection, the menus and readouts a part refreshes. Every call acts on the field's one instance
// (SceneMainField::Get()); where a caller must not make or touch the field before the scene manager
// holds it, it asks IsHeld() first. Other features are handed the field's views at registration
// (FieldLinks) and do not come here.
#include <cstdint>

#include "Scene/GameScene/FieldCore/FieldMode.h"

class RanchOnTileObjectManager;

namespace TownField {

// ---- Names of widgets hung on the field and its objects ---------------------------------------------
inline constexpr const char* kEditPanelName = "EditModePanel_MainField";
// The dragon's menu balloon and the locked land's unlock panel, children of what they belong to.
inline constexpr const char* kDragonBalloonName = "DragonBalloon";
inline constexpr const char* kUnlockTilePanelName = "UnlockTilePanel";
inline constexpr const char* kCollectionBalloonName = "CollectionBalloon";

// ---- The scene ------------------------------------------------------------------------------------
// Whether the scene manager holds the field (false before its start-up).
bool IsHeld();
// Whether the field is the scene on show.
bool IsShown();
// Whether the whole town is being edited.
bool IsEditingTown();
// Whether one object or the whole town is being moved (either edit mode).
bool IsInEditMode();
// The field's mode: normal, moving one object, editing the town, or the screenshot.
FieldMode Mode();
// The player's queued events, start-of-field marks and friend lists are forgotten (another
// player logs in, or this one leaves).
void ForgetAccount();

// ---- The field's objects and selection --------------------------------------------------------------
RanchOnTileObjectManager& Objects();
// The dragon's sprite object id; kNoObjectId when it has none.
uint32_t GetDragonSpriteId(int32_t dragonNo);
uint32_t SelectedObjectId();
void UpdateCollectionNewMark();

// ---- Dragons away at a tournament or a research -----------------------------------------------------
// Whether the own town's tournament holds the dragon (never while a friend's town is shown).
bool IsDragonInTournament(int32_t dragonNo);

// ---- HUD readouts and sub-panels ------------------------------------------------------------------
void RefreshResourcePanel();
void RefreshHelpPanels();

// ---- Quest strip and quest information --------------------------------------------------------------
void BuildQuestScrollPanel();

// ---- Friend and visitor lists -------------------------------------------------------------------------
void LoadFriendProfileImages();

}  // namespace TownField
