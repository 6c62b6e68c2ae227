#pragma once
// What a resource file holds, told by its name's ending, and the largest file of each kind the game
// reads: every resource read (LoadResourceFile) and the start's check of the installed patch take
// their bound from here, so an over-large file of any kind is refused by its size, unread.
#include <cstdint>
#include <string_view>

enum class ResourceKind {
    Json,   // templates, animations, the research trail, the configuration
    Xml,    // atlases, sprites, maps, the bitmap fonts' descriptions
    Image,  // PNG and JPG pictures
    Sound,  // CAF sounds and music
    Table,  // CSV master tables and texts
    Font,   // TrueType and OpenType fonts
    Other,  // anything else: version files, notes, lists
};

ResourceKind KindOfResource(std::string_view name);

// The largest file of the kind: far above the game's largest (a 4096-pixel picture, minutes of
// music), far below what would cost a start seconds and hundreds of megabytes.
std::uintmax_t MaxBytesOfKind(ResourceKind kind);
inline std::uintmax_t MaxResourceBytes(std::string_view name) { return MaxBytesOfKind(KindOfResource(name)); }
