#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"

#include "UI/Drawable.h"
#include "UI/UIElement.h"

// PLACEHOLDER: filled by the world branch.
RanchOnTileObjectInstance::RanchOnTileObjectInstance() = default;
RanchOnTileObjectInstance::RanchOnTileObjectInstance(const FieldObjectMasterRecord&, const ShopMasterRecord*) {}
RanchOnTileObjectInstance::~RanchOnTileObjectInstance() = default;
void RanchOnTileObjectInstance::DrawLayer(bool) {}
void RanchOnTileObjectInstance::DrawChildren() {}
bool RanchOnTileObjectInstance::TouchChildren(int32_t, UIPoint, int32_t) { return false; }
UIPoint RanchOnTileObjectInstance::GetBasePoint() const { return {}; }
UISize RanchOnTileObjectInstance::GetImageSize() const { return {}; }
RanchOnTileObjectInstance::Box RanchOnTileObjectInstance::GetImageRect() const { return {}; }
void RanchOnTileObjectInstance::UpdateCellFromImage() {}
void RanchOnTileObjectInstance::UpdateImageFromCell() {}
bool RanchOnTileObjectInstance::HitTestImage(UIPoint, bool) const { return false; }
bool RanchOnTileObjectInstance::HitTestRect(UIPoint, bool) const { return false; }
UIPoint RanchOnTileObjectInstance::GetBalloonAnchor() const { return {}; }
void RanchOnTileObjectInstance::PlayTouchSound() {}
void RanchOnTileObjectInstance::UpdateBalloons() {
    UpdateChildWidgets();
    UpdateRecordBalloons();
}
GridSize RanchOnTileObjectInstance::GetFootprint() const { return footprint; }
GridCell RanchOnTileObjectInstance::GetFootprintCentre() const { return cell; }
bool RanchOnTileObjectInstance::IsMirrored() const { return false; }
bool RanchOnTileObjectInstance::IsPlacementType1() const { return false; }
bool RanchOnTileObjectInstance::IsPlacementType2() const { return false; }
bool RanchOnTileObjectInstance::IsPlacementType3() const { return false; }
bool RanchOnTileObjectInstance::AddChildElement(std::unique_ptr<UIElement>&) { return false; }
void RanchOnTileObjectInstance::RemoveChildElement(std::string_view) {}
void RanchOnTileObjectInstance::DeleteChildElement(std::string_view) {}
void RanchOnTileObjectInstance::QueueChildElement(std::unique_ptr<UIElement>) {}
UIElement* RanchOnTileObjectInstance::GetChildElement(std::string_view) const { return nullptr; }
void RanchOnTileObjectInstance::DeleteAllChildren() {}
void RanchOnTileObjectInstance::UpdateChildWidgets() {}
std::unique_ptr<RanchOnTileObjectInstance> CreateOnTileObject(int32_t) { return nullptr; }
