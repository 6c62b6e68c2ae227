#pragma once
// An image widget (a panel, so it can hold children over its picture). Its picture is the piece
// given by SetTexture, else the piece filed under its image name, looked up when drawn. It keeps
// the image name, which its owner may also set and read.
#include <string>
#include <string_view>

#include "UI/UIPanel.h"

class RC_TEXTURE;

class UIPanelImage : public UIPanel {
public:
    explicit UIPanelImage(std::string_view name = {});

    void SetImageName(std::string_view image) { imageName_ = image; }
    const std::string& GetImageName() const { return imageName_; }

    // Shows the piece, its texture coordinates swapped by the flips; with takeSize the widget takes
    // the piece's size. A null piece changes nothing.
    void SetTexture(const RC_TEXTURE* piece, bool flipX = false, bool flipY = false, bool takeSize = false);
    // The piece drawn now; null when there is none (an image name that finds none is logged once).
    const RC_TEXTURE* GetTexture() const;

    bool DrawsOwnPicture() const override { return true; }

protected:
    void DrawSelf(UIPoint at) override;
    // The tint to draw with: the widget's own, darker while a button is held.
    UIColor DrawTint() const;
    bool MirrorX() const { return textureFlipX_ != IsFlipX(); }
    bool MirrorY() const { return textureFlipY_ != IsFlipY(); }

private:
    std::string imageName_;
    const RC_TEXTURE* texture_ = nullptr;
    bool textureFlipX_ = false;
    bool textureFlipY_ = false;
};
