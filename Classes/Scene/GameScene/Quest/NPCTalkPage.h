#pragma once
// One page of an NPC dialogue: who speaks (a quest NPC id, -1 for nobody), what is said, and
// whether the speaker's portrait faces the other way.
#include <cstdint>
#include <string>

struct NPCTalkPage {
    int32_t npcId = -1;
    std::string text;
    bool mirrored = false;
};
