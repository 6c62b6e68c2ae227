/*
 * Puts named pictures into shared textures by group and reports the texel rectangle each one got.
 * A placement first tries to overwrite the name's old box, then searches the group's pages in the
 * order they were opened, and opens a new page only when none has room. Inside a page, boxes given
 * back by removed pictures are tried before the skyline, which only ever rises. A page's picture
 * count goes up on placement and down on freeing, and the page is erased when it reaches zero.
 * Pages live in a vector, so a pointer to one holds only until a page is added or erased.
 */
#include "Graphics/TexturePagePacker.h"

#include <algorithm>
#include <cstring>

namespace {

// A band `width` texels wide whose every row repeats the picture's texel of that row in `column`.
RgbaImage EdgeColumn(const RgbaImage& image, int column, int width) {
    RgbaImage band;
    band.width = width;
    band.height = image.height;
    band.pixels.resize(static_cast<size_t>(width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < width; ++x)
            std::memcpy(band.Row(y) + static_cast<size_t>(x) * 4, image.Row(y) + column * 4, 4);
    }
    return band;
}

// One row of the picture with its end texels repeated `border` times on either side.
RgbaImage EdgeRow(const RgbaImage& image, int row, int border) {
    RgbaImage line;
    line.width = image.width + 2 * border;
    line.height = 1;
    line.pixels.resize(static_cast<size_t>(line.width) * 4);
    const uint8_t* source = image.Row(row);
    for (int x = 0; x < line.width; ++x) {
        // Columns outside the picture clamp to its end texels. For a picture 30 wide and a border
        // of 1 the line is 32 wide: x 0 and 1 both read column 0, x 30 and 31 both read column 29.
        const int from = std::clamp(x - border, 0, image.width - 1);
        std::memcpy(line.pixels.data() + static_cast<size_t>(x) * 4, source + static_cast<size_t>(from) * 4,
                    4);
    }
    return line;
}

// Uploads the picture with its top-left at (x + border, y + border) and a border of `border` texels
// around it that repeats its edge texels. The picture goes up straight from its own pixels; only the
// thin edges are built, not a framed copy of the whole picture.
void UploadWithRepeatedEdge(GlTexture& page, const RgbaImage& image, int x, int y, int border) {
    page.UploadPart(image, x + border, y + border);
    if (border <= 0) return;
    page.UploadPart(EdgeColumn(image, 0, border), x, y + border);
    page.UploadPart(EdgeColumn(image, image.width - 1, border), x + border + image.width, y + border);
    // These lines span the picture plus both side borders, so they also fill the four corners,
    // which the edge columns leave out.
    const RgbaImage top = EdgeRow(image, 0, border);
    const RgbaImage bottom = EdgeRow(image, image.height - 1, border);
    for (int r = 0; r < border; ++r) {
        page.UploadPart(top, x, y + r);
        page.UploadPart(bottom, x, y + border + image.height + r);
    }
}

}  // namespace

TexturePagePacker::TexturePagePacker(int pageSize) : pageWidth_(pageSize), pageHeight_(pageSize) {}

// A box of width 0 marks a picture with a texture of its own. It has no border, so its place
// starts at (0, 0); a picture on a page starts one border inside its box.
PagePlace TexturePagePacker::ToPlace(const Picture& picture) {
    const int inset = picture.box.width > 0 ? kBorder : 0;
    return {picture.texture, picture.box.x + inset, picture.box.y + inset, picture.width, picture.height};
}

PagePlace TexturePagePacker::Find(std::string_view name) const {
    const auto found = pictures_.find(name);
    return found != pictures_.end() ? ToPlace(found->second) : PagePlace{};
}

// Picks the free box of least area that holds the request and hands it over whole. The result can
// therefore be larger than asked: a 20 by 10 request may get a 32 by 22 box, and the surplus stays
// with that picture until it is freed.
bool TexturePagePacker::TakeFreeBox(Page& page, int width, int height, Box& box) {
    auto best = page.freeBoxes.end();
    for (auto it = page.freeBoxes.begin(); it != page.freeBoxes.end(); ++it) {
        if (it->width >= width && it->height >= height &&
            (best == page.freeBoxes.end() || it->width * it->height < best->width * best->height)) {
            best = it;
        }
    }
    if (best == page.freeBoxes.end()) return false;
    box = *best;
    page.freeBoxes.erase(best);
    return true;
}

// A box must clear the highest span it covers. With spans of 10 columns at top 5 and then 20
// columns at top 8, a box 15 wide starting at the first span rests on row 8; rows 5 to 7 below it
// are then lost to the skyline.
int TexturePagePacker::RestingRow(const Page& page, size_t span, int width) const {
    const int left = page.skyline[span].x;
    if (left + width > page.texture->Width()) return -1;
    int row = 0;
    for (size_t each = span; each < page.skyline.size() && page.skyline[each].x < left + width; ++each) {
        row = std::max(row, page.skyline[each].top);
    }
    return row;
}

// Rebuilds the span list with the box's columns lifted to its bottom edge. On a page 100 wide, a
// 32 by 22 box at (0, 0) turns {0, 100, top 0} into {0, 32, top 22} and {32, 68, top 0}. The spans
// must stay in order and cover the width without gaps, since RestingRow walks them from left to
// right.
void TexturePagePacker::RaiseSkyline(Page& page, const Box& box) {
    std::vector<Span> raised;
    // Two extra at most: a box inside a single span splits it into a left rest, the box and a
    // right rest.
    raised.reserve(page.skyline.size() + 2);
    const int right = box.x + box.width;
    bool placed = false;
    for (const Span& span : page.skyline) {
        const int spanRight = span.x + span.width;
        if (spanRight <= box.x || span.x >= right) {
            if (span.x >= right && !placed) {
                raised.push_back({box.x, box.width, box.y + box.height});
                placed = true;
            }
            raised.push_back(span);
            continue;
        }
        // The span is cut by the box: what lies left and right of it stays as it was.
        if (span.x < box.x) raised.push_back({span.x, box.x - span.x, span.top});
        if (!placed) {
            raised.push_back({box.x, box.width, box.y + box.height});
            placed = true;
        }
        if (spanRight > right) raised.push_back({right, spanRight - right, span.top});
    }
    if (!placed) raised.push_back({box.x, box.width, box.y + box.height});
    // Neighbours of one height become one span, so the skyline stays short.
    page.skyline.clear();
    for (const Span& span : raised) {
        if (!page.skyline.empty() && page.skyline.back().top == span.top) {
            page.skyline.back().width += span.width;
        } else {
            page.skyline.push_back(span);
        }
    }
}

// Claims space only: the caller uploads the pixels and raises the page's picture count. On failure
// the page's boxes and filled heights are unchanged.
bool TexturePagePacker::Reserve(Page& page, int width, int height, Box& box) const {
    if (TakeFreeBox(page, width, height, box)) return true;
    const int pageWidth = page.texture->Width();
    const int pageHeight = page.texture->Height();
    // A new page starts with one span over its whole width. The width comes from the texture,
    // because a fitted page can be narrower than the default.
    if (page.skyline.empty()) page.skyline.push_back({0, pageWidth, 0});
    // The lowest resting place, leftmost among equals.
    int bestRow = -1;
    int bestX = 0;
    for (size_t span = 0; span < page.skyline.size(); ++span) {
        const int row = RestingRow(page, span, width);
        if (row < 0 || row + height > pageHeight) continue;
        // The strict comparison keeps the first, leftmost span when rows are equal.
        if (bestRow < 0 || row < bestRow) {
            bestRow = row;
            bestX = page.skyline[span].x;
        }
    }
    if (bestRow < 0) return false;
    box = {bestX, bestRow, width, height};
    RaiseSkyline(page, box);
    return true;
}

TexturePagePacker::Page* TexturePagePacker::FindPage(const GlTexturePtr& texture) {
    for (Page& page : pages_) {
        if (page.texture == texture) return &page;
    }
    return nullptr;
}

bool TexturePagePacker::IsFitted(int group) const {
    return std::find(fittedGroups_.begin(), fittedGroups_.end(), group) != fittedGroups_.end();
}

void TexturePagePacker::SetFittedGroup(int group) {
    if (!IsFitted(group)) fittedGroups_.push_back(group);
}

// A fitted side is the box plus the slack, rounded up to the step: a box of 1026 gives 1042, then
// 1088. Near the page limit the cap cuts into the slack, but the box still fits because Place has
// already checked it against that limit.
TexturePagePacker::Page* TexturePagePacker::NewPage(int group, int boxWidth, int boxHeight) {
    const auto fitted = [](int side, int limit) {
        const int wanted = side + kFittedSlack;
        return std::min(limit, (wanted + kFittedStep - 1) / kFittedStep * kFittedStep);
    };
    const bool fit = IsFitted(group);
    Page page;
    page.group = group;
    page.texture = std::make_shared<GlTexture>("page");
    if (!page.texture->Allocate(fit ? fitted(boxWidth, pageWidth_) : pageWidth_,
                                fit ? fitted(boxHeight, pageHeight_) : pageHeight_))
        return nullptr;
    pages_.push_back(std::move(page));
    return &pages_.back();
}

// The entry is made only after the upload succeeds, and its empty box is what tells the other
// methods that no page is involved.
PagePlace TexturePagePacker::PlaceOnOwnTexture(const std::string& name, const RgbaImage& image) {
    auto texture = std::make_shared<GlTexture>(name);
    if (!texture->Upload(image)) return {};
    Picture& picture = pictures_[name];
    picture = {texture, Box{}, image.width, image.height};
    return ToPlace(picture);
}

PagePlace TexturePagePacker::Place(const std::string& name, const RgbaImage& image, int group) {
    if (image.Empty()) return {};
    const int boxWidth = image.width + 2 * kBorder;
    const int boxHeight = image.height + 2 * kBorder;
    // A name already filed is settled first. If its picture cannot stay in place, the old entry is
    // gone before the new place is sought, so a failure after that leaves the name unfiled.
    if (const auto old = pictures_.find(name); old != pictures_.end()) {
        Page* page = old->second.box.width > 0 ? FindPage(old->second.texture) : nullptr;
        const Box box = old->second.box;
        // A patched picture that fits its old box keeps its place, so nothing else moves.
        if (page != nullptr && page->group == group && boxWidth <= box.width && boxHeight <= box.height) {
            UploadWithRepeatedEdge(*page->texture, image, box.x, box.y, kBorder);
            old->second.width = image.width;
            old->second.height = image.height;
            return ToPlace(old->second);
        }
        // Free reads the entry, so it has to run before the erase.
        Free(old->second);
        pictures_.erase(old);
    }
    if (boxWidth > pageWidth_ || boxHeight > pageHeight_) return PlaceOnOwnTexture(name, image);
    Box box;
    Page* target = nullptr;
    for (Page& page : pages_) {
        if (page.group == group && Reserve(page, boxWidth, boxHeight, box)) {
            target = &page;
            break;
        }
    }
    if (target == nullptr) {
        target = NewPage(group, boxWidth, boxHeight);
        // A fresh page has room for the box it was opened for, so this Reserve fills its first
        // place.
        if (target == nullptr || !Reserve(*target, boxWidth, boxHeight, box)) return {};
    }
    UploadWithRepeatedEdge(*target->texture, image, box.x, box.y, kBorder);
    ++target->pictures;
    Picture& picture = pictures_[name];
    picture = {target->texture, box, image.width, image.height};
    return ToPlace(picture);
}

// Gives back the box but leaves the name filed; callers erase the entry themselves. The skyline is
// not lowered and neighbouring free boxes are not joined, so two freed boxes 32 wide side by side
// cannot take a picture that needs 60. A picture with its own texture has no page to update.
void TexturePagePacker::Free(const Picture& picture) {
    Page* page = picture.box.width > 0 ? FindPage(picture.texture) : nullptr;
    if (page == nullptr) return;
    page->freeBoxes.push_back(picture.box);
    if (--page->pictures <= 0) {
        std::erase_if(pages_, [page](const Page& each) { return &each == page; });
    }
}

void TexturePagePacker::Remove(std::string_view name) {
    const auto found = pictures_.find(name);
    if (found == pictures_.end()) return;
    Free(found->second);
    pictures_.erase(found);
}

int TexturePagePacker::PageCount(int group) const {
    return static_cast<int>(std::count_if(pages_.begin(), pages_.end(),
                                          [group](const Page& page) { return page.group == group; }));
}

// Fitted groups stay registered, so pages opened afterwards are still sized to their first
// picture. Textures live on while a caller holds a place that refers to them.
void TexturePagePacker::Clear() {
    pictures_.clear();
    pages_.clear();
}

// The whole box counts as the picture, so a texel of the border, or of the surplus in a reused
// box, also gives its name. For a picture with its own texture the group and page stay -1.
PageSpot TexturePagePacker::PictureAt(int glId, int x, int y) const {
    for (const auto& [name, picture] : pictures_) {
        const Box& box = picture.box;
        const bool inside = box.width == 0
                                ? x >= 0 && y >= 0 && x < picture.width && y < picture.height
                                : x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height;
        if (picture.texture->GlId() != glId || !inside) continue;
        PageSpot spot{name, -1, -1};
        const auto& texture = picture.texture;
        const auto page = std::find_if(pages_.begin(), pages_.end(),
                                       [&texture](const Page& each) { return each.texture == texture; });
        if (page != pages_.end()) {
            spot.group = page->group;
            // Pages are kept in the order they were opened.
            spot.page = static_cast<int>(std::count_if(
                pages_.begin(), page, [&spot](const Page& each) { return each.group == spot.group; }));
        }
        return spot;
    }
    return {};
}
