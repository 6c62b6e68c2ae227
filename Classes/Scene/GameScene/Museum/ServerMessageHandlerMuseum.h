#pragma once
// Reply handlers of the museum's two reward requests.
#include <cstdint>

class PropertyTree;
class ServerMessageHandler;

// The most reward elements one museum reply may carry; a longer list is a damaged reply.
inline constexpr int32_t kMaxMuseumRewards = 256;
// The largest amount one museum reward element may carry either way.
inline constexpr int32_t kMaxMuseumRewardCount = 1'000'000'000;

// museum/reward_museum: the entry's rewards, then "MuseumReward".
int HandleMuseumRewardMuseum(ServerMessageHandler& handler, PropertyTree& reply);
// museum/reward_chapter: the chapter's rewards, then "MuseumCompletePopup".
int HandleMuseumRewardChapter(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterMuseumReplyHandlers();
