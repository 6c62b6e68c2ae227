/*
 * These members have empty bodies, so a call such as CloseObjectMenu from the edit code returns at
 * once and leaves menus, balloons, sprites and floor images as they were.
 */
#include "Scene/GameScene/Field/SceneMainField.h"

// PLACEHOLDER: filled by the fieldballoons branch.
void SceneMainField::RefreshLairBalloon() {}
void SceneMainField::CreateCollectionBalloon() {}
void SceneMainField::ParkTournamentDragonSprite() {}
void SceneMainField::RefreshTournamentBalloon() {}
void SceneMainField::RefreshTournamentProgressText() {}
void SceneMainField::ReopenCollectionPopup() {}
void SceneMainField::CloseObjectMenu() {}
void SceneMainField::CloseDragonMenu() {}
void SceneMainField::ApplyFloorImage(RanchOnTileObjectInstance*, int32_t, GridCell, const GridCell*) {}
