#pragma once
// Every texture piece the game draws, filed by image name. Names use '\' between folder and file
// ("2_icon\item_07.png"); '/' is accepted and filed the same way. Pieces are owned here and stay at
// the same address until they are unloaded, so callers may keep the pointers they get.
//
// Sources of pieces:
//  - single images (LoadImageTexture): one texture per image, filed under the file name;
//  - texture lists (XML): "textures" elements (an image FILE with named "image" pieces X, Y, WIDTH,
//    HEIGHT and optional PIVOTX, PIVOTY), "RESOURCE" grid atlases (FILE, XNUM, YNUM, WIDTH, HEIGHT)
//    and "atlases" elements grouping either;
//  - run-time packing (GetSpriteTexture): single images placed into shared texture pages by group,
//    which ClearPackedAtlases drops again.
//
// Pictures are packed by who draws them. The images of "textures" sets the field draws (buildings',
// NPCs' and effect sets, dragon parts, field sheets) and the run-time packed pictures of group 0
// (the field's pictures) share the field's texture page (TexturePagePacker), so the quad batch draws
// a frame's objects from one texture. The start-up's UI sheet and the sets one screen shows for a
// moment (prologue, level-up, medal, treasure box, battle) go to groups of their own whose pages are
// fitted to them: they never push the field's pictures off its page, and they cost only their own
// size. Grid atlases ("RESOURCE", the tile maps)
// and single images keep textures of their own: tiles inset their texture rectangles by a share of
// their own texture, and single images (title and prologue backgrounds) are released one by one.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Graphics/RCTexture.h"
#include "Graphics/TexturePagePacker.h"
#include "Graphics/XmlNodeDeclaration.h"

struct AlphaMask {
    const uint8_t* alpha = nullptr;  // one byte per pixel, rows top to bottom; null when opaque
    int width = 0;
    int height = 0;
    bool opaque = false;  // every pixel has alpha 255 (the texture keeps no bytes for it)
};

class TextureManager {
public:
    // Page groups. 1 and 2 are the HUD's and the friend lists' run-time pictures.
    static constexpr int kFieldPageGroup = 0;
    static constexpr int kStartupPageGroup = 8;    // the UI sheet and the white texel of solid fills
    static constexpr int kScreenSetPageGroup = 9;  // sets one screen shows for a moment
    // The piece solid fills draw from: one white texel beside the UI sheet, so fills and the UI's
    // pictures share runs.
    static constexpr std::string_view kWhiteTexelName = "white_texel";

    static TextureManager& Get();

    // The piece filed under the name, else under "ui\" + name; null when neither is loaded.
    static RC_TEXTURE* GetTexture(std::string_view name);
    // GetTexture for a picture about to be drawn. A name that finds nothing is logged once: the
    // widget asks again every frame, and one line per missing picture is what helps.
    static RC_TEXTURE* GetTextureToDraw(std::string_view name);
    // Loads the image file into a texture of its own when it is not loaded (or was released) and
    // files it under the name. Null when the file is missing or not a readable image.
    static RC_TEXTURE* LoadImageTexture(std::string_view fileName);
    // Deletes the GL texture behind the name but keeps the entry; LoadImageTexture reloads it.
    // A piece on a shared texture page is left alone (its page holds other pictures too).
    static void ReleaseTexture(std::string_view name);
    // "folder\file": a piece already filed under the path is returned; when "folder.xml" is a texture
    // list it is loaded as a set; otherwise the file after the last '\' is decoded (Caches first,
    // then the resource lookup), packed into a run-time atlas of the group and filed under the path.
    // Null when the image cannot be loaded or does not fit.
    static RC_TEXTURE* GetSpriteTexture(std::string_view path, int group = 0);
    // Drops every run-time atlas of the group with its pieces and GL textures.
    static void ClearPackedAtlases(int group);
    // Loads a texture-list XML file and files its pieces, tagged with the kind (for unloading).
    // False when the file is missing or damaged or none of its textures could be loaded.
    static bool LoadSpriteTextures(std::string_view xmlFile, std::string_view kind);
    // Reads one element of a texture list: "RESOURCE" gives its atlas, "textures" the set's
    // whole-image piece, "atlases" loads its children and gives null, anything else null.
    static RC_TEXTURE* ReadResourceNode(xmlNode* node, std::string_view kind = "");
    // The alpha mask of a loaded texture by GL id (empty when unknown).
    static AlphaMask GetAlphaMask(int glId);
    // Drops every piece loaded with the kind tag and deletes the textures only they used.
    static void UnloadKind(std::string_view kind);
    // Drops everything (shutdown and tests).
    static void Clear();
    // Files the texture sets (by image file) read from now on into the group's pages.
    static void AssignSetGroup(std::string_view setFile, int group);
    // The page group a set's image goes to: the assigned one, else the screens' group for the sets
    // only one screen shows, else the field's.
    static int PageGroupOfSet(std::string_view setFile);
    // Places the image on a page of the group and files it under the name; null when not placed.
    static RC_TEXTURE* PlaceImage(std::string_view name, const RgbaImage& image, int group);
    // Places the white texel of solid fills in the start-up group (after the UI sheet).
    static RC_TEXTURE* PlaceWhiteTexel();
    // The packed picture under the texture coordinates of a GL texture (tests and diagnostics).
    static PageSpot FindPagedPicture(int glId, float u, float v);

    // Normalised key of a name: '/' becomes '\'.
    static std::string MakeKey(std::string_view name);
    // Number of texture pages of the group (tests and diagnostics).
    int PageCount(int group) const { return pages_.PageCount(group); }
    int PageWidth() const { return pages_.PageWidth(); }
    int PageHeight() const { return pages_.PageHeight(); }

    // A piece of a texture set (an "image" of "textures") as the game reads it over a sheet of the
    // size given: named, and lying inside the sheet. False, logged, for a piece the game refuses.
    struct SetPiece {
        std::string name;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    static bool ReadSetPiece(xmlNode* image, int sheetWidth, int sheetHeight, SetPiece& piece);
    // A grid atlas ("RESOURCE") as the game reads it over a sheet of the size given: its columns and
    // rows of cells, every cell inside the sheet. False, logged, for a grid the game refuses.
    struct Grid {
        int columns = 0;
        int rows = 0;
        int width = 0;
        int height = 0;
    };
    static bool ReadGrid(xmlNode* node, int sheetWidth, int sheetHeight, Grid& grid);

private:
    // Hashes a name as a std::string_view, so a lookup by view builds no string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    struct Entry {
        std::unique_ptr<RC_TEXTURE> piece;
        std::string kind;
        int packedGroup = -1;  // -1 when not packed at run time
        std::string pageName;  // the picture on a texture page the piece lies in; empty when none
    };

    RC_TEXTURE* Find(std::string_view key);
    RC_TEXTURE* File(const std::string& key, std::unique_ptr<RC_TEXTURE> piece, std::string_view kind,
                     int group = -1, std::string pageName = {});
    GlTexturePtr LoadSharedTexture(const std::string& fileName);
    // The image of a texture set, placed on a page when first asked for.
    PagePlace LoadSetImage(const std::string& fileName);
    // Frees the page places no entry uses any more.
    void FreeUnusedPlaces(std::vector<std::string> pageNames);
    // ReadResourceNode's work; counts the textures and atlases loaded into `loaded`.
    RC_TEXTURE* ReadNode(xmlNode* node, std::string_view kind, int& loaded);
    RC_TEXTURE* ReadTexturesElement(xmlNode* node, std::string_view kind);
    RC_TEXTURE* ReadAtlasElement(xmlNode* node, std::string_view kind);
    bool LoadTextureList(std::string_view xmlFile, std::string_view kind);
    RC_TEXTURE* PackImage(const std::string& key, const RgbaImage& image, int group);
    TextureManager();

    // Drawing asks for pieces by name many times a frame: a hash lookup, not a walk of string
    // comparisons down a tree. Nothing depends on the order of the entries.
    std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries_;
    std::map<std::string, GlTexturePtr, std::less<>> textures_;  // by image file name
    TexturePagePacker pages_;
    std::set<std::string, std::less<>> reportedMissing_;  // names GetTextureToDraw has logged
    std::string uiKey_;  // GetTexture's key under "ui\", kept so that its buffer is reused
    std::map<std::string, int, std::less<>> setGroups_;  // assigned page groups by set image
};
