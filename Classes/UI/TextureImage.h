#pragma once
// A drawable showing one texture piece. It is drawn mirrored when the horizontal flip is set and
// the vertical one is not; Contains is an exact test against the texture's alpha mask.
#include "UI/Drawable.h"

class RC_TEXTURE;

class TextureImage : public Drawable {
public:
    TextureImage();

    // Takes the piece (coordinates swapped when mirrored) and, when asked, its size. Null is ignored.
    void SetTexture(const RC_TEXTURE* piece, bool mirrorX = false, bool mirrorY = false,
                    bool takeSize = true);
    const RC_TEXTURE* GetTexture() const { return texture_; }

    bool Contains(UIPoint point) const override;
    void Draw(UIPoint offset) override;

private:
    const RC_TEXTURE* texture_ = nullptr;
    bool mirrorX_ = false;
    bool mirrorY_ = false;
};
