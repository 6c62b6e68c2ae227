#pragma once
// Shared texture pages. Pictures drawn together (sprite sets, dragon parts, field pictures, HUD
// sheets) are placed into a few large textures when they are loaded, so the quad batch can draw
// long runs of them with one call. Each picture keeps a border of one texel around it that repeats
// its edge texels: linear filtering at its edge then reads the picture's own edge, exactly as a
// texture of its own clamped at the edge would, and never a neighbour on the page.
//
// Pictures are filed by name. Placing a name again (a patched picture) puts the new pixels in its
// old place when they fit there, else in a new place, and frees the old one. A picture larger than a
// page gets a texture of its own. Pages belong to a group; a picture only shares pages of its group,
// so a group can be dropped without touching the others. A page is deleted with its last picture.
//
// A page of the default size suits a group whose pictures arrive by the dozen and are drawn
// together (the field's). A fitted group's page is sized to the picture that opens it, plus a strip
// for small pictures placed after it, so a sheet loaded on its own (the start-up's UI sheet, a set
// one screen shows) costs the memory of its own pixels, not of a whole default page.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Graphics/GlTexture.h"

// Where a picture lies: its texture and the texel rectangle of the picture itself (the border lies
// outside it).
struct PagePlace {
    GlTexturePtr texture;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    explicit operator bool() const { return texture != nullptr; }
};

// The picture under a texel of a texture, for diagnostics: its name, its page's group and the
// page's index among the group's pages (in the order they were opened). Empty name when none.
struct PageSpot {
    std::string name;
    int group = -1;
    int page = -1;
};

class TexturePagePacker {
public:
    // A page 4096 texels wide and 2048 high holds the field's pictures, sprite sets and HUD sheets
    // at once, so a frame of the field draws its objects from one texture; a square page of 4096
    // would cost 64 MB whether filled or not, more than the start-up can afford.
    static constexpr int kDefaultPageWidth = kMaxImageSide;
    static constexpr int kDefaultPageHeight = kMaxImageSide / 2;
    static constexpr int kBorder = 1;
    // A fitted page's sides are multiples of this, and it keeps at least kFittedSlack free texels
    // right of and below its first picture.
    static constexpr int kFittedStep = 64;
    static constexpr int kFittedSlack = 16;

    TexturePagePacker() = default;
    // Square pages of the given side.
    explicit TexturePagePacker(int pageSize);

    // Uploads the picture into a page of the group (or a texture of its own) and files it under the
    // name. An empty place when the picture is empty or GL refused the texture.
    PagePlace Place(const std::string& name, const RgbaImage& image, int group = 0);
    // The place filed under the name; empty when none.
    PagePlace Find(std::string_view name) const;
    // Frees the picture's place; its page goes when no picture is left on it.
    void Remove(std::string_view name);
    void Clear();
    // Pages opened for the group from now on are fitted to their first picture.
    void SetFittedGroup(int group);
    // The picture whose box holds the texel (x, y) of the GL texture; empty when none.
    PageSpot PictureAt(int glId, int x, int y) const;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    int PageCount(int group) const;
    int PictureCount() const { return static_cast<int>(pictures_.size()); }
    int PageWidth() const { return pageWidth_; }
    int PageHeight() const { return pageHeight_; }

private:
    // A box of the page: the picture plus its border.
    struct Box {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // The skyline: the page's filled height over each span of columns, left to right, covering
    // the page's width. A box goes where its bottom-left corner lies lowest, so a tall narrow
    // picture takes only its own columns and wide ones still fit beside and above it.
    struct Span {
        int x = 0;
        int width = 0;
        int top = 0;  // the first free row of the span
    };
    struct Page {
        GlTexturePtr texture;
        int group = 0;
        std::vector<Span> skyline;
        std::vector<Box> freeBoxes;  // boxes of removed pictures, reused whole
        int pictures = 0;
    };
    struct Picture {
        GlTexturePtr texture;  // the page's texture or the picture's own
        Box box;               // empty for a picture with a texture of its own
        int width = 0;
        int height = 0;
    };

    bool Reserve(Page& page, int width, int height, Box& box) const;
    static bool TakeFreeBox(Page& page, int width, int height, Box& box);
    // The row a box of the width would rest on with its left edge at the span; -1 past the edge.
    int RestingRow(const Page& page, size_t span, int width) const;
    static void RaiseSkyline(Page& page, const Box& box);
    Page* FindPage(const GlTexturePtr& texture);
    // A page for the group that can take a box of the size; null when GL refused it.
    Page* NewPage(int group, int boxWidth, int boxHeight);
    bool IsFitted(int group) const;
    PagePlace PlaceOnOwnTexture(const std::string& name, const RgbaImage& image);
    static PagePlace ToPlace(const Picture& picture);
    void Free(const Picture& picture);

    int pageWidth_ = kDefaultPageWidth;
    int pageHeight_ = kDefaultPageHeight;
    std::vector<Page> pages_;
    std::vector<int> fittedGroups_;
    std::map<std::string, Picture, std::less<>> pictures_;
};
