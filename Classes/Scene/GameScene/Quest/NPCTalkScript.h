#pragma once
// Turns a dialogue of the master data into pages. The script holds the pages' texts separated by
// "|"; the flags text holds one "<npc id>:<marks>" entry per page, separated the same way, where an
// empty id means no speaker and the mark "f" mirrors the portrait ("l", "r" and other letters
// change nothing). Pages past the last flags entry repeat it; without flags nobody speaks.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Scene/GameScene/Quest/NPCTalkPage.h"

class NPCTalkScript {
public:
    // Content decides the page count; a script past this many pages is cut here.
    static constexpr size_t kMaxPages = 100;

    // The texts that stand in for the placeholders: the player's nickname for "[%tn]" (always), and
    // the land name for "[%ln]" when `replaceLand` is set (a tile dialogue with a land that must
    // be unlocked first).
    struct Names {
        std::string nickname;
        std::string landName;
        bool replaceLand = false;
    };

    static std::vector<NPCTalkPage> BuildPages(std::string_view script, std::string_view flags,
                                               const Names& names);
    // One flags entry applied to a page.
    static void ApplyFlag(std::string_view entry, NPCTalkPage& page);
};
