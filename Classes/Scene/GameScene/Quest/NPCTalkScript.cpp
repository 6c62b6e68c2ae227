#include "Scene/GameScene/Quest/NPCTalkScript.h"

#include <algorithm>

#include "App/StringUtil.h"

std::vector<NPCTalkPage> NPCTalkScript::BuildPages(std::string_view script, std::string_view flags,
                                                   const Names& names) {
    std::vector<NPCTalkPage> pages;
    // The names go in page by page: a "|" in a player's nickname is no page break.
    for (std::string_view piece : SplitText(script, '|')) {
        if (pages.size() == kMaxPages) break;
        std::string text = ReplaceAll(piece, "[%tn]", names.nickname);
        if (names.replaceLand) text = ReplaceAll(text, "[%ln]", names.landName);
        pages.push_back({-1, std::move(text), false});
    }
    const std::vector<std::string_view> entries = SplitText(flags, '|');
    if (entries.empty()) return pages;
    for (size_t i = 0; i < pages.size(); ++i) ApplyFlag(entries[std::min(i, entries.size() - 1)], pages[i]);
    return pages;
}

void NPCTalkScript::ApplyFlag(std::string_view entry, NPCTalkPage& page) {
    const size_t colon = entry.find(':');
    const std::string_view id = entry.substr(0, colon);
    const std::string_view marks =
        colon == std::string_view::npos ? std::string_view() : entry.substr(colon + 1);
    int32_t npcId = -1;
    // An id that does not read as a number names no speaker.
    if (id.empty() || !ParseDecimal(id, npcId)) npcId = -1;
    page.npcId = npcId;
    page.mirrored = marks.find('f') != std::string_view::npos;
}
