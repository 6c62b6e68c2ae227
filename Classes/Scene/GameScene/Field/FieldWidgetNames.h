#pragma once
// Names of the widgets the town field hangs on itself and on its objects, for the parts and the
// objects that hang, find or keep them.
namespace field_widgets {

inline constexpr const char* kEditPanelName = "EditModePanel_MainField";
// The dragon's menu balloon and the locked land's unlock panel, children of what they belong to.
inline constexpr const char* kDragonBalloonName = "DragonBalloon";
inline constexpr const char* kUnlockTilePanelName = "UnlockTilePanel";
inline constexpr const char* kCollectionBalloonName = "CollectionBalloon";

}  // namespace field_widgets
