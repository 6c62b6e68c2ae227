#pragma once
// Texture pieces. An RC_TEXTURE is a rectangle of a GL texture (texture coordinates left, top,
// right, bottom) with its size in pixels; copies share the texture. An RCTextureAtlas is a texture
// cut into XNUM x YNUM equal pieces, numbered row by row.
//
// Drawing queues the piece through the quad batch in the coordinates of the current camera.
// Anchor modes of Draw say which point of the piece lands on the given point:
//   0 top-left, 1 centre, 2 bottom centre (x - width / 2 truncated, y - height), 3 bottom-left.
#include <cstdint>
#include <vector>

#include "Graphics/GlTexture.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/SpriteRect.h"

enum AnchorMode : int {
    kAnchorTopLeft = 0,
    kAnchorCentre = 1,
    kAnchorBottomCentre = 2,
    kAnchorBottomLeft = 3,
};

struct IntPoint {
    int x = 0;
    int y = 0;
    bool operator==(const IntPoint&) const = default;
};

// The top-left corner of a width x height rectangle placed at the point with the anchor mode.
IntPoint ApplyAnchor(IntPoint point, IntPoint size, int mode);

class RC_TEXTURE {
public:
    RC_TEXTURE() = default;
    RC_TEXTURE(GlTexturePtr texture, const TexRect& rect, int width, int height);
    RC_TEXTURE(const RC_TEXTURE&) = default;
    RC_TEXTURE& operator=(const RC_TEXTURE&) = default;
    virtual ~RC_TEXTURE() = default;

    // The piece at grid (u, v): a plain piece has only (0, 0), which is itself. Null outside.
    virtual const RC_TEXTURE* GetPiece(uint16_t u, uint16_t v) const;
    // Deletes the GL texture behind the piece; the piece stays and can be loaded again through
    // the texture manager.
    virtual void Release();

    // GL texture name, -1 when released or never loaded.
    int GetGlId() const { return texture_ ? texture_->GlId() : -1; }
    const GlTexturePtr& GetTexture() const { return texture_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    const TexRect& GetRect() const { return rect_; }
    void SetRect(const TexRect& rect) { rect_ = rect; }
    // The point rotations turn about, in pixels from the piece's top-left corner (default: centre).
    void SetPivot(float x, float y) {
        pivotX_ = x;
        pivotY_ = y;
        hasPivot_ = true;
    }
    float GetPivotX() const { return hasPivot_ ? pivotX_ : width_ * 0.5f; }
    float GetPivotY() const { return hasPivot_ ? pivotY_ : height_ * 0.5f; }

    void Draw(int x, int y, int anchor = kAnchorTopLeft, bool mirrored = false) const;
    // Draws the piece scaled and rotated (whole degrees, clockwise on screen) about its anchor point,
    // which lands on (x, y). Here anchor 0 is the centre of the piece (what tiling and icon callers
    // pass); 1 the top-left corner, 2 the bottom centre, 3 the bottom-left corner.
    void DrawRotatedScaled(int x, int y, int angle, float scaleX, float scaleY, int anchor = 0,
                           bool mirrored = false) const;
    // Draws the piece with its pivot on (x, y), scaled, then rotated about the pivot.
    void DrawAroundPivot(int x, int y, float scaleX, float scaleY, float angle) const;
    // The general form: the point (originX, originY) of the piece, in its own unscaled pixels, lands
    // on (x, y); the piece is scaled about it, then rotated clockwise by `degrees`.
    void DrawTransformed(float x, float y, float originX, float originY, float scaleX, float scaleY,
                         float degrees, bool mirrored) const;
    // Queues the piece with arbitrary corners (top-left, top-right, bottom-right, bottom-left).
    void DrawCorners(const QuadCorners& corners, bool mirrored = false) const;
    // The least alpha of a pixel that hides what lies under it: a fainter one (a shadow, a glow)
    // lets the picture below show through.
    static constexpr uint8_t kCoveringAlpha = 128;
    // Whether the piece covers (x, y), in its own unscaled pixels from its top-left corner
    // (mirrored: counted from the right edge): alpha of at least kCoveringAlpha there. A piece whose
    // pixels are not in memory counts as solid inside its rectangle, so it stays tappable as drawn,
    // as does an opaque picture's (which keeps no alpha).
    bool CoversPixel(float x, float y, bool mirrored = false) const;
    // The box of the piece's pixels that draw anything (alpha above 0), in its own unscaled pixels
    // from its top-left corner: a picture's see-through margin left out. The whole piece where its
    // pixels are not in memory or it has no see-through pixel; an empty box where it draws nothing.
    // It reads every pixel of the piece: ask it once per picture, not per frame.
    SpriteRect PaintedBounds() const;

protected:
    GlTexturePtr texture_;
    TexRect rect_;
    int width_ = 0;
    int height_ = 0;

private:
    float pivotX_ = 0.0f;
    float pivotY_ = 0.0f;
    bool hasPivot_ = false;
};

class RCTextureAtlas : public RC_TEXTURE {
public:
    // Cuts the whole texture into xnum x ynum pieces of pieceWidth x pieceHeight pixels, starting
    // at the top-left corner. Counts below 1 give an atlas without pieces.
    RCTextureAtlas(GlTexturePtr texture, int xnum, int ynum, int pieceWidth, int pieceHeight);

    const RC_TEXTURE* GetPiece(uint16_t u, uint16_t v) const override;
    int GetXNum() const { return xnum_; }
    int GetYNum() const { return ynum_; }
    int GetPieceCount() const { return static_cast<int>(pieces_.size()); }

private:
    int xnum_ = 0;
    int ynum_ = 0;
    std::vector<RC_TEXTURE> pieces_;
};
