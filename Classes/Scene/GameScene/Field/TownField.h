#pragma once
// The town field as the other screens and their reply handlers reach it, without the field's class:
// the few calls they make on the scene itself. A part of the field (balloons, HUD, placement, quest
// moments, marks, medal, effects, dragon menu) is reached through that part's own Get().
// Every call acts on the field's one instance (SceneMainField::Get()); where a caller must not make
// or touch the field before the scene manager holds it, it asks IsHeld() first.
#include <cstdint>
#include <string>
#include <string_view>

#include "Scene/GameScene/FieldCore/FieldMode.h"

class RanchOnTileObjectManager;
class UIElement;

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
bool IsFriendFieldMode();
// The field's widget of that exact name, searched through all its children; null when missing.
UIElement* FindWidget(std::string_view name);
// A question the field asked, answered from another screen.
void OnPopupResult(const std::string& command);
// The "BackButton_FriendField" command: home from a friend's town.
void ReturnHome();
// The whole town in edit mode (an inventory item taken out to be placed).
void EnterTownEdit();
// Whether the whole town is being edited.
bool IsEditingTown();
// Whether one object or the whole town is being moved (either edit mode).
bool IsInEditMode();
// The field's mode: normal, moving one object, editing the town, or the screenshot.
FieldMode Mode();
// The camera goes back to the home spot when the field is next entered.
void ResetCameraOnEntry();
// The player's queued events, start-of-field marks and friend lists are forgotten (another
// player logs in, or this one leaves).
void ForgetAccount();

// ---- The field's objects and selection --------------------------------------------------------------
RanchOnTileObjectManager& Objects();
// The dragon's sprite object id; kNoObjectId when it has none.
uint32_t GetDragonSpriteId(int32_t dragonNo);
uint32_t SelectedObjectId();
int32_t SelectedDragonNo();
uint32_t SpreadLabId();
void SetSpreadLabId(uint32_t objectId);
void CloseObjectMenu();
void CloseDragonMenu();
// The locked land's unlock balloon closes and its land is no longer chosen.
void CloseUnlockTilePanel();
// The friend list gives way to the HUD again, as a tap on the field closes it.
void CloseFriendList();
void RemoveSoldObject(bool success, int32_t objectNo);
void UpdateCollectionNewMark();
// The rewards a screen over the field collected fly onto the field (only while it is held).
void MoveRewardsToField();

// ---- Dragons away at a tournament or a research -----------------------------------------------------
void AddTournamentDragon(int32_t dragonNo);
void RemoveTournamentDragon(int32_t dragonNo);
void ReturnDragonToSpot(int32_t dragonNo);
// Whether the own town's tournament holds the dragon (never while a friend's town is shown).
bool IsDragonInTournament(int32_t dragonNo);

// ---- HUD readouts and sub-panels ------------------------------------------------------------------
void RefreshResourcePanel();
void ShowSubPanel(int32_t index, bool show, bool animate);
bool IsSubPanelShown(int32_t index);
void RefreshHelpPanels();

// ---- Quest strip and quest information --------------------------------------------------------------
void BuildQuestScrollPanel();
void OpenQuestInfo(int32_t questId);
// The quest whose information group is open; -1 when none.
int32_t OpenQuestId();
void SetOpenQuestId(int32_t questId);
void OpenDragonNewNameAfterTalk();

// ---- Friend and visitor lists -------------------------------------------------------------------------
void BuildFriendList(bool shown);
void BuildVisitorList(bool shown);
void RebuildVisitorList();
void CloseFriendPopup();
void SetFriendListEditMode(bool on);
void LoadFriendProfileImages();
// The friend list sub-panel's widget of that name, or null.
UIElement* FindFriendListWidget(std::string_view name);
// The friend a removal reply answers, taken out of the removals waiting: the account the request
// named, else the oldest; -1 when none is waiting.
int32_t TakeAnsweredRemoval(int64_t asked);

}  // namespace TownField
