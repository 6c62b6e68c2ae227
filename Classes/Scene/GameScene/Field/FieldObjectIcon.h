#pragma once
// An on-tile object shown as an item icon (shop, inventory, rewards): the object of a class, stood
// on a single cell at the widget's origin, scaled by its shop row's icon scale and moved by its
// icon offsets. Item boxes get it through the icon factory registered at start-up.
#include <cstdint>
#include <memory>

#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "UI/UIElement.h"

class FieldObjectIcon : public UIElement {
public:
    // Null when the class has no master row.
    static std::unique_ptr<FieldObjectIcon> Create(int32_t classId, float scale);

    FieldObjectIcon(std::unique_ptr<RanchOnTileObjectInstance> object, float scale);
    ~FieldObjectIcon() override;

    void Update() override;
    void Draw(UIPoint offset) override;

    const RanchOnTileObjectInstance& GetObject() const { return *object_; }
    float GetDrawScale() const { return scale_; }

private:
    void DrawImage(Drawable* image, UIPoint at) const;

    std::unique_ptr<RanchOnTileObjectInstance> object_;
    float scale_ = 1.0f;
};

// Makes item boxes show on-tile objects (UIItemBox::SetClassId).
void RegisterFieldObjectIcons();
