#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/FieldWidgetNames.h"
#include "Scene/GameScene/Field/FieldWorldHost.h"
#include "Scene/GameScene/Field/MenuPlacement.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/ScreenFit.h"
#include "Scene/GameScene/Field/SpritedObject.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "State/MasterRows.h"
#include "UI/Drawable.h"
#include "UI/TextureImage.h"
#include "UI/UIElement.h"

namespace {

// The children that show a person's card.
constexpr std::string_view kCards[] = {"MatingReceipt", "ArbeitHarvest"};
// A walker's line: it moves aside for the marks over the objects rather than they for it.
constexpr std::string_view kWalkersLine = "NPCTell";

const FieldObjectMasterRecord* FindObjectRow(int32_t classId) {
    return FindMasterRow(&DataManager::fieldObjects, classId);
}

const FieldObjectLayerMasterRecord* FindLayerRow(int32_t classId) {
    return FindMasterRow(&DataManager::fieldObjectLayers, classId);
}

const ShopMasterRecord* FindShopRow(int32_t classId) {
    const DataManager* store = GetDataManager();
    if (store == nullptr) return nullptr;
    const int32_t shopId = store->FindShopIdByObjectId(classId);
    const auto found = store->shopItems.find(shopId);
    return found != store->shopItems.end() ? &found->second : nullptr;
}

// Sets the piece of the image name on a fresh texture image; the name kept when found.
std::unique_ptr<TextureImage> MakeImage(std::string_view name, std::string& keptName) {
    auto image = std::make_unique<TextureImage>();
    if (const RC_TEXTURE* piece = RanchOnTileObjectInstance::FindImagePiece(name)) {
        image->SetTexture(piece);
        keptName = std::string(name) + ".png";
    }
    return image;
}

RanchOnTileObjectInstance::Box ToBox(UIRect rect) {
    return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

}  // namespace

bool RanchOnTileObjectInstance::IsSelectedForEditing() const {
    if (id == kNoObjectId || field == nullptr || !field->IsShown()) return false;
    const FieldSelection& selection = field->Selection();
    return selection.InEditMode() && selection.ObjectId() == id;
}

const RC_TEXTURE* RanchOnTileObjectInstance::FindImagePiece(std::string_view name) {
    if (name.size() <= 4) return nullptr;
    const std::string file = std::string(name) + ".png";
    if (const RC_TEXTURE* piece = TextureManager::GetTexture(file)) return piece;
    TextureManager::GetSpriteTexture(file);
    return TextureManager::GetTexture(file);
}

RanchOnTileObjectInstance::RanchOnTileObjectInstance() = default;

RanchOnTileObjectInstance::RanchOnTileObjectInstance(const FieldObjectMasterRecord& master,
                                                     const ShopMasterRecord* shop)
    : iconOffsetX(shop ? shop->offset_x : 0),
      iconOffsetY(shop ? shop->offset_y : 0),
      classId(master.id),
      iconScale(shop ? static_cast<float>(shop->scale) : 100.0f),
      footprint{master.width, master.height},
      imageRect{master.width, master.height},
      touchSound(master.picking_sound) {
    if (master.overlap == 2) {
        imageRect = {3, 1};
        baseOffsetU = -1;
    } else if (master.id == 205 || master.id == 209) {
        imageRect = {1, 1};
    }
    auto main = MakeImage(master.image, imageName);
    if (FindImagePiece(master.image_flip) != nullptr) {
        mirrorImageName = master.image_flip + ".png";
        // The object swaps to its mirror picture instead of mirroring the main one.
        main->SetFlipY(true);
    }
    mainImage = std::move(main);
    const FieldObjectLayerMasterRecord* layer = FindLayerRow(master.id);
    if (layer != nullptr && layer->land_image_name.size() > 4) {
        landImage = MakeImage(layer->land_image_name, landImageName);
    }
}

RanchOnTileObjectInstance::~RanchOnTileObjectInstance() {
    DeleteAllChildren();
    pendingChildren_.clear();
}

void RanchOnTileObjectInstance::DrawLayer(bool land) {
    Drawable* image = land ? landImage.get() : mainImage.get();
    if (image != nullptr) image->Draw({0, 0});
}

bool RanchOnTileObjectInstance::IsRisingFigure(const UIElement& child) {
    return child.GetName().starts_with("Eff");
}

bool RanchOnTileObjectInstance::IsCard(std::string_view name) {
    return std::find(std::begin(kCards), std::end(kCards), name) != std::end(kCards);
}

bool RanchOnTileObjectInstance::CarriesCard() const {
    for (const std::string_view card : kCards) {
        const UIElement* shown = GetChildElement(card);
        if (shown != nullptr && shown->IsRender()) return true;
    }
    return false;
}

int32_t RanchOnTileObjectInstance::ShownCardTop() const {
    int32_t top = 0;
    for (const std::string_view card : kCards) {
        const UIElement* shown = GetChildElement(card);
        if (shown != nullptr && shown->IsRender()) top = std::min(top, shown->GetPosition().y);
    }
    return top;
}

void RanchOnTileObjectInstance::DrawChildren(ChildPass pass) {
    // Most objects carry no balloon; their anchor is not worth working out.
    if (children_.empty()) return;
    const UIPoint anchor = GetBalloonAnchor();
    for (auto& [name, child] : children_) {
        if (IsRisingFigure(*child) != (pass == ChildPass::Figures)) continue;
        child->Draw(ChildAnchor(*child, anchor));
        child->UpdateAnimations();
    }
}

RanchOnTileObjectInstance::ChildTouch RanchOnTileObjectInstance::TouchChildren(int32_t touchId, UIPoint point,
                                                                               int32_t phase,
                                                                               int32_t travel) {
    if (children_.empty()) return ChildTouch::None;
    const UIPoint anchor = GetBalloonAnchor();
    for (auto entry = children_.rbegin(); entry != children_.rend(); ++entry) {
        UIElement& child = *entry->second;
        const UIPoint at = ChildAnchor(child, anchor);
        const UIPoint local{point.x - at.x, point.y - at.y};
        if ((child.OnTouch(touchId, local, phase, travel) & 1) != 0) return ChildTouch::Took;
        // A gain or cost rising past is no part of what the player taps.
        if (!IsRisingFigure(child) && child.ShowsAt(local)) return ChildTouch::Shown;
    }
    return ChildTouch::None;
}

bool RanchOnTileObjectInstance::IsTapMenu(std::string_view name) {
    for (const char* menu :
         {"ObjectBalloon", "SimpleObjectBalloon", "TransferUnlockBalloon", field_widgets::kDragonBalloonName})
        if (name == menu) return true;
    return false;
}

UIRect RanchOnTileObjectInstance::PictureOnScreen() const { return OnScreen(GetImageRect()); }

UIRect RanchOnTileObjectInstance::OnScreen(const Box& box) {
    const Camera& camera = GetFieldCamera();
    const FloatPoint a = camera.WorldToScreen(IntPoint{box.x0, box.y0});
    const FloatPoint b = camera.WorldToScreen(IntPoint{box.x1, box.y1});
    const auto x0 = static_cast<int32_t>(std::floor(std::min(a.x, b.x)));
    const auto y0 = static_cast<int32_t>(std::floor(std::min(a.y, b.y)));
    const auto x1 = static_cast<int32_t>(std::ceil(std::max(a.x, b.x)));
    const auto y1 = static_cast<int32_t>(std::ceil(std::max(a.y, b.y)));
    return {x0, y0, x1 - x0, y1 - y0};
}

MenuPlacement::Area RanchOnTileObjectInstance::MenuArea() const {
    if (neighbours != nullptr) return neighbours->MenuArea();
    return MenuPlacement::ScreenArea(field != nullptr ? field->MenuHud() : nullptr);
}

bool RanchOnTileObjectInstance::IsMark(const UIElement& child) {
    const std::string& name = child.GetName();
    return !IsTapMenu(name) && !IsRisingFigure(child) && name != field_widgets::kEditPanelName &&
           name != kWalkersLine;
}

bool RanchOnTileObjectInstance::MenuClearOfPicture(const UIElement& menu) const {
    return PlaceMenu(menu, GetBalloonAnchor()).clearOfPicture;
}

MenuPlacement::Placed RanchOnTileObjectInstance::PlaceMenu(const UIElement& menu, UIPoint anchor) const {
    MenuPlacement::Area area = MenuArea();
    // Over the menu's own bobs too, so that a bobbing part of it does not move it either.
    const UIRect menuBox = menu.ReachBounds();
    const auto kept = std::find_if(menuSpots_.begin(), menuSpots_.end(),
                                   [&](const MenuSpot& spot) { return spot.menu == &menu; });
    // An open menu stays where it opened while its object stays where it is on the screen (its
    // anchor; a dragon's picture changes with every frame of its animation) and the HUD shows the
    // same controls (each over its whole bob): a balloon appearing, going or bobbing beside it never
    // moves it from under the finger. Only a picture grown into the menu (a building drawn anew as it
    // is selected, a dragon's larger frame) places it again, clear of every picture seen meanwhile,
    // so that it moves at most until it has seen the whole of them.
    const bool same = kept != menuSpots_.end() && kept->anchor == anchor && kept->menuBox == menuBox &&
                      kept->screen == area.screen && kept->controls == area.controls;
    // The object is judged by what it draws (its ground too), not by its picture's whole box: a
    // see-through margin over a building would hold the menu far above what the player tapped.
    const UIRect shown = DrawnOnScreen();
    if (same && menu.IsRender()) {
        const UIRect extent = menu.ShownBounds();
        const UIRect keptBox{kept->placed.anchor.x + extent.x, kept->placed.anchor.y + extent.y, extent.width,
                             extent.height};
        if (!kept->placed.clearOfPicture || !MenuPlacement::Overlap(keptBox, shown)) return kept->placed;
    }
    const UIRect picture = same ? kept->picture.JoinedWith(shown) : shown;
    // The balloons the other objects show now: the menu keeps clear of them where it can.
    if (neighbours != nullptr) area.marks = neighbours->ShownMarks(id, area);
    const MenuPlacement::Placed placed = MenuPlacement::Place(menu, anchor, picture, area);
    // A hidden menu is placed afresh when it shows again.
    if (!menu.IsRender()) {
        if (kept != menuSpots_.end()) menuSpots_.erase(kept);
        return placed;
    }
    MenuSpot spot{&menu, anchor, picture, menuBox, area.screen, std::move(area.controls), placed};
    if (kept != menuSpots_.end()) {
        *kept = std::move(spot);
    } else {
        menuSpots_.push_back(std::move(spot));
    }
    return placed;
}

void RanchOnTileObjectInstance::ForgetMenuSpot(const UIElement* menu) {
    std::erase_if(menuSpots_, [&](const MenuSpot& spot) { return spot.menu == menu; });
}

UIPoint RanchOnTileObjectInstance::ChildAnchor(const UIElement& child, UIPoint anchor) const {
    if (IsTapMenu(child.GetName())) return PlaceMenu(child, anchor).anchor;
    // A gain rising from an object that carries a card (the friend who helped) rises from the
    // card's top, not across the friend's portrait.
    if (IsRisingFigure(child)) return {anchor.x, anchor.y + std::min(0, ShownCardTop())};
    // A card stands over the marks around it on purpose, and the figures rise from its top.
    if (IsCard(child.GetName())) return anchor;
    // A building at the screen's edge keeps its edit buttons (rotate, sell, store, cancel, place)
    // inside the screen, and clear of the HUD's controls: a button past the edge can be neither seen
    // nor tapped, and one under the purse bar gives its tap to the bar.
    if (child.GetName() != field_widgets::kEditPanelName) return BalloonAnchor(child, anchor);
    const UIPoint at = child.GetPosition();
    const UIPoint shift = ScreenFit::ShiftOntoScreen({anchor.x + at.x, anchor.y + at.y}, child.GetSize());
    return BalloonAnchor(child, {anchor.x + shift.x, anchor.y + shift.y}, MenuArea());
}

UIPoint RanchOnTileObjectInstance::BalloonAnchor(const UIElement& balloon, UIPoint anchor) const {
    // A mark is placed with all the others, clear of them; a balloon the field does not count as a
    // mark keeps clear of the HUD alone.
    if (neighbours != nullptr && IsMark(balloon)) {
        for (const RanchOnTileObjectManager::PlacedMark& placed : neighbours->PlacedMarks(MenuArea()))
            if (placed.mark == &balloon) return placed.anchor;
    }
    return BalloonAnchor(balloon, anchor, MenuArea());
}

UIPoint RanchOnTileObjectInstance::BalloonAnchor(const UIElement& balloon, UIPoint anchor,
                                                 const MenuPlacement::Area& area) const {
    const UIRect extent = balloon.ShownBounds();
    if (extent.IsEmpty()) return anchor;
    const UIPoint move = MenuPlacement::ClearOfControls(
        {anchor.x + extent.x, anchor.y + extent.y, extent.width, extent.height}, area);
    return {anchor.x + move.x, anchor.y + move.y};
}

UIRect RanchOnTileObjectInstance::BalloonBoxOnScreen(const UIElement& balloon, UIPoint anchor,
                                                     const MenuPlacement::Area& area) const {
    const UIRect extent = balloon.ShownBounds();
    const UIPoint at = BalloonAnchor(balloon, anchor, area);
    return {at.x + extent.x, at.y + extent.y, extent.width, extent.height};
}

UIPoint RanchOnTileObjectInstance::GetBasePoint() const {
    const bool mirrored = IsMirrored();
    const int32_t a = mirrored ? imageRect.height : imageRect.width;
    const int32_t b = mirrored ? imageRect.width : imageRect.height;
    const int32_t du = mirrored ? baseOffsetV : baseOffsetU;
    const int32_t dv = mirrored ? baseOffsetU : baseOffsetV;
    const GridCell origin = GetGridOrigin();
    const int32_t x0 = cell.x + origin.x;
    const int32_t y0 = cell.y + origin.y;
    const int32_t x1 = x0 + a;
    const int32_t y1 = y0 + b;
    return {18 * (x0 + x1 - y0 - y1) + 36 * (du - dv), 18 * (x1 + y1) + 18 * (du + dv)};
}

UISize RanchOnTileObjectInstance::GetImageSize() const { return mainImage ? mainImage->GetSize() : UISize{}; }

RanchOnTileObjectInstance::Box RanchOnTileObjectInstance::GetImageRect() const {
    return mainImage ? ToBox(mainImage->GetRect()) : Box{};
}

void RanchOnTileObjectInstance::UpdateCellFromImage() {
    if (mainImage) cell = ScreenToGrid(mainImage->GetAbsolutePosition());
}

void RanchOnTileObjectInstance::UpdateImageFromCell() {
    const UIPoint base = GetBasePoint();
    for (Drawable* image : {mainImage.get(), landImage.get()}) {
        if (image == nullptr) continue;
        const UISize size = image->GetSize();
        const IntPoint corner = ApplyAnchor({base.x, base.y}, {size.width, size.height}, kAnchorBottomCentre);
        image->SetPosition(corner.x, corner.y);
    }
}

bool RanchOnTileObjectInstance::IsUnpickable() const { return classId == 4538 || classId == 4539; }

bool RanchOnTileObjectInstance::RectHit(Box box, UIPoint world) const {
    if (IsSelectedForEditing()) box = {box.x0 - 50, box.y0 - 50, box.x1 + 50, box.y1 + 50};
    return box.x0 <= world.x && world.x <= box.x1 && box.y0 <= world.y && world.y <= box.y1;
}

bool RanchOnTileObjectInstance::HitTestImage(UIPoint world, bool land) const {
    if (land) return landImage != nullptr && landImage->Contains(world);
    if (IsUnpickable() || !mainImage) return false;
    return mainImage->Contains(world);
}

RanchOnTileObjectInstance::Box RanchOnTileObjectInstance::DrawnBox() const { return PickBox(); }

RanchOnTileObjectInstance::Box RanchOnTileObjectInstance::PickBox() const {
    const Box picture = GetImageRect();
    if (landImage == nullptr) return picture;
    const Box ground = ToBox(landImage->GetRect());
    return {std::min(picture.x0, ground.x0), std::min(picture.y0, ground.y0), std::max(picture.x1, ground.x1),
            std::max(picture.y1, ground.y1)};
}

bool RanchOnTileObjectInstance::HitTestRect(UIPoint world, bool land) const {
    if (land) return landImage != nullptr && RectHit(ToBox(landImage->GetRect()), world);
    return !IsUnpickable() && mainImage != nullptr && RectHit(GetImageRect(), world);
}

UIPoint RanchOnTileObjectInstance::GetBalloonAnchor() const {
    const bool useLand = GetImageSize() == UISize{} && landImage != nullptr;
    const Box box = useLand ? ToBox(landImage->GetRect()) : GetImageRect();
    const int32_t height = box.y1 - box.y0;
    const int32_t x = static_cast<int32_t>((box.x0 + box.x1) / 2.0);
    const int32_t y = static_cast<int32_t>((box.y0 + box.y1) / 2.0 - height / 2);
    const FloatPoint screen = GetFieldCamera().WorldToScreen({x, y});
    return {static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)};
}

void RanchOnTileObjectInstance::PlayTouchSound() {
    vesk::SoundManager::Get().PlaySound(touchSound.empty() ? "Sound_UI_016" : touchSound, false);
}

void RanchOnTileObjectInstance::UpdateBalloons() {
    UpdateChildWidgets();
    UpdateRecordBalloons();
}

RanchOnTileObjectInstance::FootprintPieces RanchOnTileObjectInstance::FindFootprintPieces(int32_t mode) {
    static constexpr const char* kGridImages[] = {"2_main\\grid_00.png", "2_main\\grid_02.png",
                                                  "2_main\\grid_01.png"};
    if (mode < 1 || mode > 3) return {};
    const std::string prefix = GetUIPathPrefix();
    const RC_TEXTURE* piece = TextureManager::GetTexture(prefix + kGridImages[mode - 1]);
    // A free place is drawn at the plain cell image's size, so both line up.
    const RC_TEXTURE* sizing = mode == 2 ? TextureManager::GetTexture(prefix + kGridImages[0]) : piece;
    return {piece, sizing};
}

void RanchOnTileObjectInstance::DrawFootprintGrid(int32_t mode) const {
    DrawFootprintGrid(FindFootprintPieces(mode));
}

void RanchOnTileObjectInstance::DrawFootprintGrid(const FootprintPieces& pieces) const {
    DrawCellGrid(cell, GetFootprint(), pieces);
}

void RanchOnTileObjectInstance::DrawCellGrid(GridCell first, GridSize size, const FootprintPieces& pieces,
                                             CellOrder order) {
    const RC_TEXTURE* piece = pieces.piece;
    const RC_TEXTURE* sizing = pieces.sizing;
    if (piece == nullptr || sizing == nullptr || size.width < 1 || size.height < 1) return;
    // Each cell's piece is placed as the sizing picture centred 18 px below the cell's top vertex.
    const int32_t offsetX = -sizing->GetWidth() / 2, offsetY = 18 - sizing->GetHeight() / 2;
    const GridCell last{first.x + size.width - 1, first.y + size.height - 1};
    // The block's box runs from its left cell (first x, last y) to its right one (last x, first y),
    // and from its top cell (first) to its bottom one (last).
    const UIPoint top = GridToScreen(first);
    const UIPoint right = GridToScreen({last.x, first.y});
    const UIPoint bottom = GridToScreen(last);
    const UIPoint left = GridToScreen({first.x, last.y});
    if (!QuadBatch::Get().IsVisible(static_cast<float>(left.x + offsetX), static_cast<float>(top.y + offsetY),
                                    static_cast<float>(right.x + offsetX + piece->GetWidth()),
                                    static_cast<float>(bottom.y + offsetY + piece->GetHeight())))
        return;
    // The grids of every object go into the batch back to back and are drawn together: the grid
    // pictures share a texture, and the batch keeps their order.
    const auto draw = [&](int32_t x, int32_t y) {
        const UIPoint at = GridToScreen({x, y});
        piece->Draw(at.x + offsetX, at.y + offsetY);
    };
    if (order == CellOrder::Rows) {
        for (int32_t y = first.y; y <= last.y; ++y)
            for (int32_t x = first.x; x <= last.x; ++x) draw(x, y);
        return;
    }
    for (int32_t x = first.x; x <= last.x; ++x)
        for (int32_t y = first.y; y <= last.y; ++y) draw(x, y);
}

GridSize RanchOnTileObjectInstance::GetFootprint() const {
    return IsMirrored() ? GridSize{footprint.height, footprint.width} : footprint;
}

GridCell RanchOnTileObjectInstance::GetFootprintCentre() const {
    const GridSize size = GetFootprint();
    return {(2 * cell.x + size.width) / 2, (2 * cell.y + size.height) / 2};
}

bool RanchOnTileObjectInstance::IsMirrored() const { return !mainImage || mainImage->IsFlipX(); }

bool RanchOnTileObjectInstance::IsPlacementType1() const {
    const FieldObjectMasterRecord* row = FindObjectRow(classId);
    return row != nullptr && row->overlap == 1;
}

bool RanchOnTileObjectInstance::IsPlacementType2() const {
    const FieldObjectMasterRecord* row = FindObjectRow(classId);
    return row != nullptr && row->overlap == 2;
}

bool RanchOnTileObjectInstance::IsPlacementType3() const {
    const FieldObjectMasterRecord* row = FindObjectRow(classId);
    return row != nullptr && row->overlap == 3;
}

bool RanchOnTileObjectInstance::AddChildElement(std::unique_ptr<UIElement>& widget) {
    if (!widget || children_.contains(widget->GetName())) return false;
    widget->SetPosition(0, 0);
    UIElement* added = widget.get();
    children_[widget->GetName()] = std::move(widget);
    added->Load();
    return true;
}

void RanchOnTileObjectInstance::RemoveChildElement(std::string_view name) {
    if (UIElement* child = GetChildElement(name)) child->MarkForRemoval();
}

void RanchOnTileObjectInstance::RemoveAllChildElements() {
    for (const auto& [name, child] : children_) child->MarkForRemoval();
}

void RanchOnTileObjectInstance::DeleteChildElement(std::string_view name) {
    const auto found = children_.find(name);
    if (found == children_.end()) return;
    std::unique_ptr<UIElement> child = std::move(found->second);
    children_.erase(found);
    ForgetMenuSpot(child.get());
    child->Unload();
}

void RanchOnTileObjectInstance::QueueChildElement(std::unique_ptr<UIElement> widget) {
    if (!widget) return;
    const std::string name = widget->GetName();
    const auto pending = pendingChildren_.find(name);
    if (pending != pendingChildren_.end()) {
        pending->second = std::move(widget);
        return;
    }
    RemoveChildElement(name);
    pendingChildren_.emplace(name, std::move(widget));
}

UIElement* RanchOnTileObjectInstance::GetChildElement(std::string_view name) const {
    const auto found = children_.find(name);
    return found != children_.end() ? found->second.get() : nullptr;
}

void RanchOnTileObjectInstance::DeleteAllChildren() {
    for (auto& [name, child] : children_) child->Unload();
    children_.clear();
    menuSpots_.clear();
}

void RanchOnTileObjectInstance::UpdateChildWidgets() {
    for (auto& [name, child] : children_) {
        child->Update();
        if (child->IsLifeOver() || child->IsMarkedForRemoval()) {
            DeleteChildElement(std::string(name));  // at most one child goes per step
            break;
        }
    }
    for (auto pending = pendingChildren_.begin(); pending != pendingChildren_.end();) {
        if (children_.contains(pending->first)) {
            ++pending;
            continue;
        }
        std::unique_ptr<UIElement> widget = std::move(pending->second);
        pending = pendingChildren_.erase(pending);
        AddChildElement(widget);
    }
}

std::unique_ptr<RanchOnTileObjectInstance> CreateOnTileObject(int32_t classId) {
    const FieldObjectMasterRecord* master = FindObjectRow(classId);
    if (master == nullptr) return nullptr;
    const ShopMasterRecord* shop = FindShopRow(classId);
    const FieldObjectLayerMasterRecord* layer = FindLayerRow(classId);
    const bool sprited = !master->sprite.empty() || (layer != nullptr && !layer->land_sprite_name.empty());
    std::unique_ptr<RanchOnTileObjectInstance> object;
    if (sprited) {
        object = std::make_unique<SpritedObject>(*master, shop);
    } else {
        object = std::make_unique<RanchOnTileObjectInstance>(*master, shop);
    }
    object->classId = classId;
    return object;
}
