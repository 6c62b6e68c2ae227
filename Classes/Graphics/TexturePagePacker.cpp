#include "Graphics/TexturePagePacker.h"

#include <algorithm>
#include <cstring>

namespace {

// The picture with a border of `border` texels that repeats its edge texels on every side.
RgbaImage WithRepeatedEdge(const RgbaImage& image, int border) {
    RgbaImage framed;
    framed.width = image.width + 2 * border;
    framed.height = image.height + 2 * border;
    framed.pixels.resize(static_cast<size_t>(framed.width) * framed.height * 4);
    for (int y = 0; y < framed.height; ++y) {
        const uint8_t* source = image.Row(std::clamp(y - border, 0, image.height - 1));
        uint8_t* target = framed.Row(y);
        std::memcpy(target + static_cast<size_t>(border) * 4, source, static_cast<size_t>(image.width) * 4);
        for (int x = 0; x < border; ++x) {
            std::memcpy(target + static_cast<size_t>(x) * 4, source, 4);
            std::memcpy(target + static_cast<size_t>(border + image.width + x) * 4,
                        source + static_cast<size_t>(image.width - 1) * 4, 4);
        }
    }
    return framed;
}

}  // namespace

PagePlace TexturePagePacker::ToPlace(const Picture& picture) {
    const int inset = picture.box.width > 0 ? kBorder : 0;
    return {picture.texture, picture.box.x + inset, picture.box.y + inset, picture.width, picture.height};
}

PagePlace TexturePagePacker::Find(std::string_view name) const {
    const auto found = pictures_.find(name);
    return found != pictures_.end() ? ToPlace(found->second) : PagePlace{};
}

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

bool TexturePagePacker::OpenShelf(Page& page, int width, int height, Box& box) const {
    const int top = page.shelves.empty() ? 0 : page.shelves.back().y + page.shelves.back().height;
    if (top + height > pageHeight_) return false;
    page.shelves.push_back({top, height, width});
    box = {0, top, width, height};
    return true;
}

bool TexturePagePacker::Reserve(Page& page, int width, int height, Box& box) const {
    if (TakeFreeBox(page, width, height, box)) return true;
    // The lowest shelf that takes the box wastes the least height.
    Shelf* best = nullptr;
    for (Shelf& shelf : page.shelves) {
        if (shelf.height >= height && shelf.cursorX + width <= pageWidth_ &&
            (best == nullptr || shelf.height < best->height)) {
            best = &shelf;
        }
    }
    if (best != nullptr) {
        box = {best->cursorX, best->y, width, height};
        best->cursorX += width;
        return true;
    }
    return OpenShelf(page, width, height, box);
}

TexturePagePacker::Page* TexturePagePacker::FindPage(const GlTexturePtr& texture) {
    for (Page& page : pages_) {
        if (page.texture == texture) return &page;
    }
    return nullptr;
}

TexturePagePacker::Page* TexturePagePacker::NewPage(int group) {
    Page page;
    page.group = group;
    page.texture = std::make_shared<GlTexture>("page");
    if (!page.texture->Allocate(pageWidth_, pageHeight_)) return nullptr;
    pages_.push_back(std::move(page));
    return &pages_.back();
}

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
    if (const auto old = pictures_.find(name); old != pictures_.end()) {
        Page* page = old->second.box.width > 0 ? FindPage(old->second.texture) : nullptr;
        const Box box = old->second.box;
        // A patched picture that fits its old box keeps its place, so nothing else moves.
        if (page != nullptr && page->group == group && boxWidth <= box.width && boxHeight <= box.height) {
            page->texture->UploadPart(WithRepeatedEdge(image, kBorder), box.x, box.y);
            old->second.width = image.width;
            old->second.height = image.height;
            return ToPlace(old->second);
        }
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
        target = NewPage(group);
        if (target == nullptr || !Reserve(*target, boxWidth, boxHeight, box)) return {};
    }
    target->texture->UploadPart(WithRepeatedEdge(image, kBorder), box.x, box.y);
    ++target->pictures;
    Picture& picture = pictures_[name];
    picture = {target->texture, box, image.width, image.height};
    return ToPlace(picture);
}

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

void TexturePagePacker::Clear() {
    pictures_.clear();
    pages_.clear();
}
