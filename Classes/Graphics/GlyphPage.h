#pragma once
// The one texture that the glyph sheets of a font share, whatever their sizes. Texts of several
// sizes on one screen then come from one texture: between the pictures of a panel and its texts
// the batch changes texture once, not once per size.
// Boxes are placed on shelves; the page starts small and doubles its side when a box no longer
// fits, up to kMaxSide; placed boxes keep their texel places when it grows. When a box does not
// fit at kMaxSide the page is emptied and packing starts again: every box placed before is gone,
// which the page's generation tells (each emptying counts one), and its owner places it again
// when it is next needed. A run that meets many characters thus never runs out of page.
#include <vector>

#include "Graphics/GlTexture.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RgbaImage.h"

class GlyphPage {
public:
    static constexpr int kInitialSide = 256;
    static constexpr int kMaxSide = 2048;

    explicit GlyphPage(int initialSide = kInitialSide);

    // Copies the image onto the page and uploads it; (x, y) is where its top-left texel went. False
    // when it does not fit even an empty page at its largest side or the upload failed.
    bool Place(const RgbaImage& image, int& x, int& y);
    // Texture coordinates of a box on the page as it is now.
    TexRect RectOf(int x, int y, int width, int height) const;
    int GlId() const { return texture_ ? texture_->GlId() : -1; }
    int Side() const { return side_; }
    // Counts the emptyings: a box placed in an earlier generation is no longer on the page.
    unsigned Generation() const { return generation_; }

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int cursorX = 0;
    };

    bool Reserve(int width, int height, int& x, int& y);
    Shelf* TightestShelf(int width, int height);
    bool Grow();
    void Empty();
    void CopyIntoPage(const RgbaImage& image, int x, int y);

    int side_;
    RgbaImage pixels_;  // the page as uploaded, kept to upload it again larger
    GlTexturePtr texture_;
    std::vector<Shelf> shelves_;
    unsigned generation_ = 0;
};
