/*
 * Shows a field object as an icon inside a widget, such as an item box cell. Create() makes the
 * on-tile object, the constructor moves it to the widget's origin and scales it once, and Update()
 * and Draw() then run its land and main images. Sprites and still pictures take their scale at
 * different moments, which the constructor and DrawImage() must agree on.
 */
#include "Scene/GameScene/Field/FieldObjectIcon.h"

#include "UI/Sprite.h"
#include "UI/UIItemBox.h"

// Gives null for a class no object can be made of; the constructor needs an object, as it reads it
// at once.
std::unique_ptr<FieldObjectIcon> FieldObjectIcon::Create(int32_t classId, float scale) {
    std::unique_ptr<RanchOnTileObjectInstance> object = CreateOnTileObject(classId);
    if (!object) return nullptr;
    return std::make_unique<FieldObjectIcon>(std::move(object), scale);
}

// The object's iconScale is a percentage: a scale of 0.5 with an iconScale of 80 gives 0.4. It is
// read through object_, since the parameter has already been moved from.
FieldObjectIcon::FieldObjectIcon(std::unique_ptr<RanchOnTileObjectInstance> object, float scale)
    : object_(std::move(object)), scale_(scale * object_->iconScale / 100.0f) {
    // One cell whose grid point is the widget's origin, whatever the field's grid origin is.
    object_->footprint = {1, 1};
    object_->imageRect = {1, 1};
    const GridCell origin = GetGridOrigin();
    object_->cell = {-origin.x, -origin.y};
    object_->UpdateImageFromCell();
    for (Drawable* image : {object_->mainImage.get(), object_->landImage.get()}) {
        if (image == nullptr) continue;
        const UIPoint at = image->GetPosition();
        image->SetPosition(static_cast<int32_t>(at.x * scale_), static_cast<int32_t>(at.y * scale_));
        // Sprites are scaled as they are drawn; still pictures through their size.
        if (dynamic_cast<Sprite*>(image) == nullptr) image->Scale(scale_);
    }
    // Added after the scaling, so the icon offsets are in final pixels and do not shrink with the
    // icon.
    if (Drawable* main = object_->mainImage.get()) {
        main->SetPosition(main->GetPosition().x + object_->iconOffsetX,
                          main->GetPosition().y + object_->iconOffsetY);
    }
    if (object_->mainImage)
        SetSize(object_->mainImage->GetSize().width, object_->mainImage->GetSize().height);
}

FieldObjectIcon::~FieldObjectIcon() = default;

void FieldObjectIcon::Update() {
    UIElement::Update();
    for (Drawable* image : {object_->landImage.get(), object_->mainImage.get()}) {
        if (image != nullptr) image->Update();
    }
}

void FieldObjectIcon::DrawImage(Drawable* image, UIPoint at) const {
    if (image == nullptr) return;
    if (auto* sprite = dynamic_cast<Sprite*>(image)) {
        sprite->DrawAt(at.x + sprite->GetPosition().x, at.y + sprite->GetPosition().y, scale_);
        return;
    }
    // A still picture was resized in the constructor; scaling it here too would apply the scale
    // twice.
    image->Draw(at);
}

void FieldObjectIcon::Draw(UIPoint offset) {
    if (!IsRender()) return;
    const UIPoint at{offset.x + GetPosition().x, offset.y + GetPosition().y};
    // The land goes first so that the object stands on top of it.
    DrawImage(object_->landImage.get(), at);
    DrawImage(object_->mainImage.get(), at);
}

void RegisterFieldObjectIcons() {
    UIItemBox::SetIconFactory([](int32_t classId, float scale) -> std::unique_ptr<UIElement> {
        return FieldObjectIcon::Create(classId, scale);
    });
}
