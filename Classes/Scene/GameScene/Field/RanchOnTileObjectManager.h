#pragma once
// Owner of every object standing on the town field: gives each a numeric id, keeps the cells they
// take, decides whether an object may stand at a place, draws them in depth order and answers
// which object lies under a touch.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "Scene/GameScene/Field/IsoGrid.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"

class DragonSprite;
class NPCSprite;
class EffectSprite;
class FieldWorldHost;

class RanchOnTileObjectManager {
public:
    // The objects it takes in stand on the field (its mode, selection and tournament); a manager
    // handed none (tests) keeps objects of no field.
    explicit RanchOnTileObjectManager(const FieldWorldHost* field = nullptr);
    virtual ~RanchOnTileObjectManager();
    RanchOnTileObjectManager(const RanchOnTileObjectManager&) = delete;
    RanchOnTileObjectManager& operator=(const RanchOnTileObjectManager&) = delete;

    // Sets the grid origin to (width / 2 + 9, 12 - height / 2) and places every object again.
    void SetGridSize(int32_t width, int32_t height);
    GridSize GetGridSize() const { return gridSize_; }

    // The new id, or kNoObjectId when the class is unknown or the place is refused.
    uint32_t AddObject(int32_t classId, GridCell cell, bool mirrored, bool skipPlacing, bool strict);
    bool CanPlaceObject(uint32_t id, GridCell cell, bool mirrored, bool strict) const;
    bool CanPlaceFootprint(GridCell cell, GridSize size, bool blocking, bool unlocked) const;
    // Sets the cell, places the images and marks the cells; tests nothing.
    void PlaceObject(GridCell cell, RanchOnTileObjectInstance* object);
    void MarkBlockingCells(GridCell cell, GridSize size, bool set);
    // Marks the object's cells at cell (size: its footprint), replacing what it marked before, or with
    // set false takes away what it marked, wherever that was. Placement type 1 blocks its footprint and
    // occupies its centre; any other type occupies its footprint. An object with a record stands on
    // the cells it occupies unless its placement type is 2 or 3.
    void MarkOccupiedCells(const RanchOnTileObjectInstance* object, GridCell cell, GridSize size, bool set);
    bool TryMoveObject(uint32_t id, GridCell cell);
    bool SetObjectMirrored(uint32_t id, bool mirrored);
    // Town edit: the object's cells are freed while the player moves it, so it cannot collide
    // with itself; placing it again (PlaceObject, TryMoveObject) marks them anew.
    void LiftObject(uint32_t id);
    // Turns the object's pictures without a check and without touching the occupancy sets.
    void TurnObject(uint32_t id, bool mirrored);
    bool RemoveObject(uint32_t id, bool immediate);
    void RemoveAllObjects();
    // The town's records are about to be replaced: no object keeps pointing at one. The objects
    // stand on without balloons until the field is built again from the new records.
    void ReleaseRecords();
    void UpdateObjects();
    // The record balloons of every object at once, without the step's sprite and child upkeep.
    void RefreshRecordBalloons();
    void RebuildOccupancy();
    void ReplaceAllObjects();

    RanchOnTileObjectInstance* GetObjectById(uint32_t id) const;
    RanchOnTileObjectInstance* FindObjectByRecordNo(int32_t objectNo) const;
    bool IsObjectInGrid(uint32_t id) const;
    bool IsAreaWalkable(GridCell cell, GridSize size) const;
    bool IsOccupiedCell(GridCell cell) const;
    bool IsBlockingCell(GridCell cell) const;
    bool IsStandingCell(GridCell cell) const;
    // Every object with its id, in ascending id order. Kept in one array rather than a tree: the
    // frame walks all of them in the update and again in each drawing pass.
    using ObjectList = std::vector<std::pair<uint32_t, std::unique_ptr<RanchOnTileObjectInstance>>>;
    size_t ObjectCount() const;
    const ObjectList& Objects() const { return objects_; }

    // A dragon's sprite on the manager's field, not yet added: its status balloon, set before it is
    // added, already reads the field (a dragon at a tournament keeps its mating results back).
    std::unique_ptr<DragonSprite> CreateDragonSprite(int32_t race, bool hatchling, bool cloud) const;
    DragonSprite* AddDragonSprite(GridCell cell, std::unique_ptr<DragonSprite> sprite, bool unused1,
                                  bool unused2, bool mirrored, bool skipPlacing);
    NPCSprite* AddNPCSprite(int32_t npcClassId);
    EffectSprite* AddEffectSprite(std::string_view spriteSet, std::string_view motion, UIPoint position,
                                  bool loop, bool mirrored, float scale);

    // Drawing and touching share one order, the field's layers back to front: every land picture,
    // every main picture, then the objects' child widgets (buildings', dragons', land pieces', and
    // last those of the object on top, the selected one). Drawing walks the layers forwards and
    // touching backwards, so a touch goes to what is drawn on top under the finger.
    enum class Layer { Land, Picture, Children };
    struct DrawnLayer {
        Layer layer;
        uint32_t id;
        bool operator==(const DrawnLayer&) const = default;
    };
    // Sorts the objects by depth and lays out the layers, with the children of onTopId last.
    void RebuildDrawOrder(uint32_t onTopId = kNoObjectId);
    const std::vector<DrawnLayer>& Layers() const { return layers_; }
    // The object the player holds (the selected one while placing or editing the town), whose
    // picture the layers draw over the town; kNoObjectId when nothing is held.
    uint32_t HeldObjectId() const;
    void DrawObjects();
    // Both passes over the children (balloons and menus, then the rising figures), those of lastId
    // on top.
    virtual void DrawAllChildren(uint32_t lastId);
    // The object whose picture is drawn on top at the point (exact hits over every picture before
    // rectangle hits), not counting child widgets.
    uint32_t PickObjectAt(UIPoint world) const;
    // What a touch meets first, front to back: a child widget that takes it, a child widget drawn
    // there (a balloon or card stands for its object), or else the picture PickObjectAt finds.
    // The point is on the screen (hud) for the widgets and on the field (world) for the pictures.
    enum class Met { Picture, WidgetTook, WidgetShown };
    struct TouchTarget {
        uint32_t id = kNoObjectId;
        Met met = Met::Picture;
    };
    TouchTarget TouchLayers(int32_t touchId, UIPoint hud, UIPoint world, int32_t phase, int32_t travel);
    // The ids of the main pictures in the order they were last drawn, back to front.
    std::vector<uint32_t> GetDrawOrder() const;
    // The screen boxes of the marks (balloons, cards) the objects other than exceptId show now, where
    // they are drawn with the HUD's controls of the area, each over its whole bob; a menu or a
    // walker's line keeps clear of them, and so stays put while a balloon bobs beside it.
    std::vector<UIRect> ShownMarks(uint32_t exceptId, const MenuPlacement::Area& area) const;
    // A mark (a balloon or a card) an object shows, where it is drawn.
    struct PlacedMark {
        uint32_t owner = kNoObjectId;
        const UIElement* mark = nullptr;
        UIPoint anchor;
        UIRect box;
        // The box over every place the mark's bob takes it.
        UIRect reach;
    };
    // Where every object's marks are drawn: the cards where they hang; each balloon, in the objects'
    // order, moved clear of the area's controls, of the cards and of the balloons placed before it,
    // as the menus are kept clear of the balloons (its place clear of the HUD's controls alone when
    // no move clears them all). Worked out once for a whole draw of the children, afresh otherwise.
    std::vector<PlacedMark> PlacedMarks(const MenuPlacement::Area& area) const;
    // Where the objects' tap menus may lie now (below the HUD's top bar, clear of its shown
    // controls). Worked out once for a whole draw of the children: every balloon asks for it,
    // finding the HUD's panels means searching the scene's widgets, and the HUD moves nothing
    // while the field draws; out of a draw it is worked out afresh at each call.
    MenuPlacement::Area MenuArea() const;

private:
    // What one object marked, so that unmarking takes away exactly its own marks even when its
    // record, direction or class changed since.
    struct Marking {
        GridCell cell;
        GridSize size;
        bool anchored = false;  // placement type 1: footprint blocking, centre occupied
        bool standing = false;
    };

    // Files the object under a new id; its menus keep clear of the HUD's top bar.
    uint32_t Enter(std::unique_ptr<RanchOnTileObjectInstance> object);
    void Unmark(const RanchOnTileObjectInstance* object);
    void ApplyMarking(const Marking& marking, bool set);
    // The main picture of the direction (the mirror picture when mirrored) and the flip.
    static void TurnMainImage(RanchOnTileObjectInstance* object, bool mirrored);
    void EraseObject(uint32_t id);
    // Whether the dragon filter of picking skips the object (a dragon away at research while
    // the town is edited).
    bool SkipsDragonAtResearch(const RanchOnTileObjectInstance* object) const;
    // Depth key and id, back to front (equal keys by id). Kept between frames: a frame refills the
    // keys in place and sorts only when an object moved past another.
    using DrawList = std::vector<std::pair<float, uint32_t>>;
    static void SortDrawList(DrawList& list);
    // The object's depth key in the land or the object pass; none without that pass's picture.
    static std::optional<float> DrawKey(const RanchOnTileObjectInstance& object, bool land);
    void RefillDrawList(DrawList& list, bool land);
    // Whether the object's children were listed already by this ArrangeLayers.
    bool MarkChildrenListed(uint32_t id);
    // The order in which objects' children are listed: those without a card before those with one,
    // and in each, the other objects before the dragons (0 to 3); kNoChildGroup for no object.
    static constexpr uint8_t kChildGroups = 4;
    static constexpr uint8_t kNoChildGroup = 0xFF;
    static uint8_t ChildGroupOf(const RanchOnTileObjectInstance* object);
    // Fills layers_ from the two depth lists.
    void ArrangeLayers(uint32_t onTopId);
    using ChildPass = RanchOnTileObjectInstance::ChildPass;
    void DrawChildPass(ChildPass pass);

    DrawList objectDrawList_;
    DrawList landDrawList_;
    GridSize gridSize_;
    // Occupied and standing cells count their marking objects, so that removing one object
    // never frees a cell another still takes; blocking cells likewise.
    std::map<GridCell, int32_t> occupied_;
    std::map<GridCell, int32_t> blocking_;
    std::map<GridCell, int32_t> standing_;
    std::map<const RanchOnTileObjectInstance*, Marking> marks_;
    // The entry of the id (ids only grow, so the list is sorted by appending), or end().
    ObjectList::iterator FindEntry(uint32_t id);
    ObjectList::const_iterator FindEntry(uint32_t id) const;

    const FieldWorldHost* field_;
    // The menus' area for the draw of the children under way; none out of one.
    std::optional<MenuPlacement::Area> drawnArea_;
    // The marks' places for that draw.
    std::optional<std::vector<PlacedMark>> drawnMarks_;
    ObjectList objects_;
    std::vector<DrawnLayer> layers_;
    std::vector<uint8_t> childGroups_;  // ArrangeLayers' group of each entry of objectDrawList_
    uint32_t layersOnTopId_ = kNoObjectId;
    std::vector<uint32_t> childrenListedStamp_;  // by id: the ArrangeLayers that listed their children
    uint32_t childrenListCall_ = 0;
    std::vector<uint32_t> drawListedStamp_;  // by id: the RefillDrawList call that listed them
    uint32_t drawListStamp_ = 0;
    uint32_t nextId_ = 0;
};
