#pragma once
// Anything that stands on the town field (building, decoration, floor piece, lair, dragon, NPC,
// effect, a pending purchase): anchored in one cell of the isometric grid, drawn by a main image
// and an optional land image under it, carrying named child widgets (balloons, menus, arrows).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scene/GameScene/Field/IsoGrid.h"
#include "Scene/GameScene/Field/MenuPlacement.h"
#include "Scene/GameScene/FieldCore/FieldObjectId.h"
#include "UI/UIGeometry.h"

class Drawable;
class RC_TEXTURE;
class FieldObjectData;
class FieldWorldHost;
class RanchOnTileObjectManager;
class UIElement;
struct FieldObjectMasterRecord;
struct ShopMasterRecord;

class RanchOnTileObjectInstance {
public:
    RanchOnTileObjectInstance();
    // A plain object of a class, from its master row and its shop row (a default row stands in
    // when the class is not sold).
    RanchOnTileObjectInstance(const FieldObjectMasterRecord& master, const ShopMasterRecord* shop);
    // Unloads and deletes every child, deletes the pending widgets and both images.
    virtual ~RanchOnTileObjectInstance();
    RanchOnTileObjectInstance(const RanchOnTileObjectInstance&) = delete;
    RanchOnTileObjectInstance& operator=(const RanchOnTileObjectInstance&) = delete;

    // Land true draws the land image, false the main image, at offset (0, 0).
    virtual void DrawLayer(bool land);
    // The two passes over the children: the balloons and menus, then the rising figures (a gain or
    // a cost), which every balloon of the field lies under.
    enum class ChildPass { Balloons, Figures };
    // The children of the pass in name order at the balloon anchor, each then stepping its
    // animations.
    virtual void DrawChildren(ChildPass pass);
    // Whether the child is a rising figure (its widget is named after its "Eff" template).
    static bool IsRisingFigure(const UIElement& child);
    // Shows a card with a person's picture and name (a mating partner, a visiting helper): larger
    // than a balloon, and drawn over the balloons of the objects around it.
    bool CarriesCard() const;
    // How far above the balloon anchor the highest card it carries starts (0 with none shown).
    int32_t ShownCardTop() const;
    // Whether the child of that name is such a card.
    static bool IsCard(std::string_view name);
    // Offers a touch at a screen point to the children, topmost (last in name order) first, and
    // says what it met: a child that took it, a child (not a rising figure) drawn at the point
    // that did not take it, or none. A balloon drawn over whatever lies behind it hides that.
    enum class ChildTouch { None, Took, Shown };
    virtual ChildTouch TouchChildren(int32_t touchId, UIPoint point, int32_t phase, int32_t travel);
    virtual UIPoint GetBasePoint() const;
    virtual UISize GetImageSize() const;
    // (x0, y0, x1, y1), truncated; all 0 without a main image.
    struct Box {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool operator==(const Box&) const = default;
    };
    virtual Box GetImageRect() const;
    virtual void UpdateCellFromImage();
    virtual void UpdateImageFromCell();
    virtual bool HitTestImage(UIPoint world, bool land) const;
    virtual bool HitTestRect(UIPoint world, bool land) const;
    // The box of the field a tap picks the object in when nothing is selected: the picture, and
    // the ground drawn under it.
    virtual Box PickBox() const;
    // The box of what the object draws, the ground under it included: its picture's see-through
    // margin left out, where a player sees nothing of it. The picture and its ground here.
    virtual Box DrawnBox() const;
    // Top centre of the image, in screen coordinates of the field camera.
    virtual UIPoint GetBalloonAnchor() const;
    // The screen point one child widget is drawn and touched at: the balloon anchor, moved clear of
    // the HUD's shown controls where they would cover the balloon; a menu the object's tap opened is
    // kept clear of the object's own picture, below the HUD's top bar and clear of its controls
    // (MenuPlacement); the edit buttons stay inside the screen.
    UIPoint ChildAnchor(const UIElement& child, UIPoint anchor) const;
    // Whether the menu, where ChildAnchor puts it, lies clear of the object's picture (false only
    // when the picture leaves no room on the screen).
    bool MenuClearOfPicture(const UIElement& menu) const;
    // Whether the child of that name is a menu a tap on the object opens (with buttons that may pay).
    static bool IsTapMenu(std::string_view name);
    // The main picture's box on the screen (field camera).
    UIRect PictureOnScreen() const;
    // DrawnBox on the screen.
    UIRect DrawnOnScreen() const { return OnScreen(DrawnBox()); }
    // A box of the field on the screen, whole points around it.
    static UIRect OnScreen(const Box& box);
    // Where its tap menus may lie: below the top bar of its field's HUD, clear of the HUD's shown
    // controls (MenuPlacement).
    MenuPlacement::Area MenuArea() const;
    // Where the balloon hung at the anchor is drawn on the screen: its shown box, moved clear of the
    // area's controls (the HUD's) as drawing moves it.
    UIRect BalloonBoxOnScreen(const UIElement& balloon, UIPoint anchor,
                              const MenuPlacement::Area& area) const;
    // Whether the child is one of the marks over the object that the others keep clear of (a
    // balloon, a card): not a tap menu, a rising figure, the edit buttons or a walker's line.
    static bool IsMark(const UIElement& child);
    virtual void PlayTouchSound();
    virtual void OnFrame() {}
    // Child upkeep and the record's balloons, once per field update step.
    virtual void UpdateBalloons();
    // The balloons that follow the town record (harvest, transfer, help), and the edit-mode
    // visibility pass.
    void UpdateRecordBalloons();
    // One grid image per footprint cell: mode 1 a plain cell, 2 a free place, 3 a refused place;
    // any other mode draws nothing.
    void DrawFootprintGrid(int32_t mode) const;
    // The grid picture of a mode and the picture that sizes it; null pieces when the mode is
    // unknown or the pictures are not loaded. Town edit finds them once for every object's grid.
    struct FootprintPieces {
        const RC_TEXTURE* piece = nullptr;
        const RC_TEXTURE* sizing = nullptr;
    };
    static FootprintPieces FindFootprintPieces(int32_t mode);
    void DrawFootprintGrid(const FootprintPieces& pieces) const;
    // The piece once per cell of the block of `size` cells from `first`, each placed as the sizing
    // picture centred on its cell, row by row (y outer) or column by column; overlapping edges
    // blend in that order. A block wholly outside the view queues nothing.
    enum class CellOrder { Rows, Columns };
    static void DrawCellGrid(GridCell first, GridSize size, const FootprintPieces& pieces,
                             CellOrder order = CellOrder::Rows);
    // The texture piece of an image name ("name" + ".png"), loading its folder's set when needed;
    // null for names of 4 characters or fewer and for pictures that cannot be found.
    static const RC_TEXTURE* FindImagePiece(std::string_view name);
    // A balloon's "profile_image" shows the account's picture (the stored name, else the stock
    // picture) and, when asked, its "friend_name" the account's nickname.
    static void ShowProfile(const UIElement* widget, int32_t account, const std::string& picture,
                            bool withName);
    // The plate behind "friend_name" grows around a long name, centred, and never shrinks.
    static void LayOutNamePlate(const UIElement* widget);

    GridSize GetFootprint() const;
    GridCell GetFootprintCentre() const;
    bool IsMirrored() const;
    bool IsPlacementType1() const;
    bool IsPlacementType2() const;
    bool IsPlacementType3() const;

    // False (the widget stays the caller's) when a child of that name exists.
    bool AddChildElement(std::unique_ptr<UIElement>& widget);
    void RemoveChildElement(std::string_view name);
    // Marks every child for removal (they go on the following steps).
    void RemoveAllChildElements();
    void DeleteChildElement(std::string_view name);
    void QueueChildElement(std::unique_ptr<UIElement> widget);
    // A live child: present, whatever its removal mark.
    UIElement* GetChildElement(std::string_view name) const;
    bool HasChildElement(std::string_view name) const { return GetChildElement(name) != nullptr; }
    // Whether its field is shown moving or editing objects (FieldMode 1 or 2) with this object
    // selected: its touch rectangle then grows, and picking tries it first.
    bool IsSelectedForEditing() const;
    const std::map<std::string, std::unique_ptr<UIElement>, std::less<>>& Children() const {
        return children_;
    }
    void DeleteAllChildren();

    uint32_t id = kNoObjectId;
    int32_t iconOffsetX = 0;
    int32_t iconOffsetY = 0;
    GridCell cell;
    int32_t classId = -1;
    FieldObjectData* record = nullptr;  // not owned
    // The field it stands on, handed by the manager that takes it in; null for an object of no field.
    const FieldWorldHost* field = nullptr;
    // The manager that took it in, which holds the objects beside it; null before.
    const RanchOnTileObjectManager* neighbours = nullptr;
    float iconScale = 100.0f;
    GridSize footprint{1, 1};
    GridSize imageRect{1, 1};
    int32_t baseOffsetU = 0;
    int32_t baseOffsetV = 0;
    std::string touchSound;
    std::string imageName;
    std::string mirrorImageName;
    std::string landImageName;
    std::unique_ptr<Drawable> mainImage;
    std::unique_ptr<Drawable> landImage;
    bool removalFlag = false;

protected:
    // The classes exempt from image hit tests (and from placement tests).
    bool IsUnpickable() const;
    // The rectangle test of HitTestRect: edges included, 50 points wider while this object is
    // the one being moved or edited.
    bool RectHit(Box box, UIPoint world) const;
    // Deletes the first expired or marked child (at most one per step), then adds the pending
    // widgets whose names are free.
    void UpdateChildWidgets();
    void UpdateOwnTownBalloons();
    void UpdateFriendTownBalloons();
    void UpdateChildVisibility();
    // Where a balloon (a mark over the object) hung at the anchor is drawn: moved clear of the HUD's
    // shown controls when they would cover a part of it.
    UIPoint BalloonAnchor(const UIElement& balloon, UIPoint anchor) const;
    UIPoint BalloonAnchor(const UIElement& balloon, UIPoint anchor, const MenuPlacement::Area& area) const;

    std::map<std::string, std::unique_ptr<UIElement>, std::less<>> children_;
    std::map<std::string, std::unique_ptr<UIElement>, std::less<>> pendingChildren_;

private:
    // Where a shown tap menu was placed, and what for. It stays there while the object's place on
    // the screen, the menu and the HUD stay as they were, whatever the marks around it do: a balloon
    // that appears, goes or bobs beside an open menu never moves it from under the player's finger.
    struct MenuSpot {
        const UIElement* menu = nullptr;
        UIPoint anchor;
        // Every picture of the object seen while the menu was open there.
        UIRect picture;
        UIRect menuBox;
        UIRect screen;
        std::vector<UIRect> controls;
        MenuPlacement::Placed placed;
    };
    MenuPlacement::Placed PlaceMenu(const UIElement& menu, UIPoint anchor) const;
    void ForgetMenuSpot(const UIElement* menu);

    mutable std::vector<MenuSpot> menuSpots_;
};

// A new object of the class, not placed: null when the class has no master row. Plain objects
// unless the class names a sprite or a land sprite.
std::unique_ptr<RanchOnTileObjectInstance> CreateOnTileObject(int32_t classId);
