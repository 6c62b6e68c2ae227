#include "Graphics/GlyphPage.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Transparent texels between boxes, so a scaled text never samples its neighbour.
constexpr int kPadding = 1;

RgbaImage Transparent(int side) {
    RgbaImage image;
    image.width = side;
    image.height = side;
    image.pixels.assign(static_cast<size_t>(side) * side * 4, 0);
    return image;
}

}  // namespace

GlyphPage::GlyphPage(int initialSide)
    : side_(std::clamp(initialSide, 16, kMaxSide)), pixels_(Transparent(side_)) {}

// The lowest shelf with room that the box fits; sizes share the page, so a small glyph should not
// take the place of a large one's shelf while a shelf of its own height has room.
GlyphPage::Shelf* GlyphPage::TightestShelf(int width, int height) {
    Shelf* tightest = nullptr;
    for (Shelf& shelf : shelves_) {
        if (shelf.height >= height && shelf.cursorX + width <= side_ &&
            (tightest == nullptr || shelf.height < tightest->height)) {
            tightest = &shelf;
        }
    }
    return tightest;
}

bool GlyphPage::Reserve(int width, int height, int& x, int& y) {
    Shelf* shelf = TightestShelf(width, height);
    const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    const bool newShelfFits = width <= side_ && top + height <= side_;
    // A shelf more than half again as high as the box wastes too much of the page while a new
    // shelf still fits.
    if (shelf == nullptr || (shelf->height > height + height / 2 && newShelfFits)) {
        if (!newShelfFits) return false;
        shelves_.push_back({top, height, 0});
        shelf = &shelves_.back();
    }
    x = shelf->cursorX;
    y = shelf->y;
    shelf->cursorX += width;
    return true;
}

bool GlyphPage::Grow() {
    if (side_ >= kMaxSide) return false;
    const int side = std::min(side_ * 2, kMaxSide);
    RgbaImage larger = Transparent(side);
    for (int row = 0; row < side_; ++row) {
        std::memcpy(larger.Row(row), pixels_.Row(row), static_cast<size_t>(side_) * 4);
    }
    pixels_ = std::move(larger);
    side_ = side;
    texture_.reset();  // uploaded again with the next box; quads queued with it are drawn first
    return true;
}

void GlyphPage::Empty() {
    pixels_ = Transparent(side_);
    shelves_.clear();
    texture_.reset();  // quads queued with the old boxes are drawn before it goes
    ++generation_;
}

void GlyphPage::CopyIntoPage(const RgbaImage& image, int x, int y) {
    for (int row = 0; row < image.height; ++row) {
        std::memcpy(pixels_.Row(y + row) + static_cast<size_t>(x) * 4, image.Row(row),
                    static_cast<size_t>(image.width) * 4);
    }
}

bool GlyphPage::Place(const RgbaImage& image, int& x, int& y) {
    if (image.Empty()) return false;
    bool placed = Reserve(image.width + kPadding, image.height + kPadding, x, y);
    while (!placed && Grow()) placed = Reserve(image.width + kPadding, image.height + kPadding, x, y);
    if (!placed && !shelves_.empty()) {
        Empty();
        placed = Reserve(image.width + kPadding, image.height + kPadding, x, y);
    }
    if (!placed) return false;
    CopyIntoPage(image, x, y);
    if (texture_) {
        texture_->UploadPart(image, x, y);
        return true;
    }
    texture_ = std::make_shared<GlTexture>("glyphs");
    if (texture_->Upload(pixels_)) return true;
    texture_.reset();
    return false;
}

TexRect GlyphPage::RectOf(int x, int y, int width, int height) const {
    const auto side = static_cast<float>(side_);
    return {x / side, y / side, (x + width) / side, (y + height) / side};
}
