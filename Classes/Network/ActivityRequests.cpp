// Research, mission, adventure, quest, museum and developer requests.
#include <algorithm>

#include "App/DeveloperSwitch.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/RequestBody.h"
#include "Network/RequestBuilders.h"
#include "Network/ScreenRoles.h"

// Turns typed arguments into request bodies with short field keys and hands each to the queue
// under a protocol id and two route words. Most builders name one field again in the braces of
// QueueOnce, so that key must match one written to the body just before. The queue's result goes
// back to the caller. Mission finish also picks the next scene from it, and the developer builders
// return 0 before queueing while their switch is off.
int RequestResearchStart(int32_t dragonNo, int32_t buildingNo, int32_t researchId) {
    RequestBody body;
    body.Number("dn", dragonNo).Number("fn", buildingNo).Number("ri", researchId);
    return body.QueueOnce(ProtocolId::ResearchStart, "research", "start", {"dn"});
}

// The price key "c" is written to the body and named again in the queue call beside priceNow, so
// both places must change together.
int RequestResearchUnlock(int32_t dragonNo, int32_t cashPrice, RequestBody::PriceNow priceNow) {
    RequestBody body;
    body.Number("dn", dragonNo).Number("c", cashPrice);
    return body.QueueOncePriced(ProtocolId::ResearchUnlock, "research", "unlock", {"dn"}, "c",
                                std::move(priceNow));
}

int RequestMissionStart(int32_t dragonNo, int32_t missionId, int32_t enemyId,
                        const std::vector<std::string>& items) {
    RequestBody body;
    body.Number("n", dragonNo).Number("m", missionId).Number("e", enemyId).Text("p", JoinTexts(items));
    return body.QueueOnce(ProtocolId::MissionStart, "mission", "start", {"n"});
}

// hitBoxes is taken by value, so sorting it leaves the caller's list in its own order.
int RequestMissionFinish(int32_t dragonNo, int32_t missionId, int32_t enemyId, bool skipped,
                         std::vector<int32_t> hitBoxes) {
    RequestBody body;
    body.Number("n", dragonNo).Number("m", missionId).Number("e", enemyId).Number("s", skipped ? 1 : 0);
    std::sort(hitBoxes.begin(), hitBoxes.end());
    std::vector<int64_t> sent;
    // Boxes go out counted from one, in ascending order with duplicates kept: {4, 0, 2} is sent as
    // 1, 3, 5. Widening before the addition keeps the largest int32_t from overflowing.
    for (int32_t box : hitBoxes) sent.push_back(static_cast<int64_t>(box) + 1);
    body.Text("h", JoinNumbers(sent));
    const int queued = body.QueueOnce(ProtocolId::MissionFinish, "mission", "finish", {"n"});
    // "Loading" waits for a reply, so it opens only for a request that will get one. A battle whose
    // finish cannot be sent ends as a failed finish reply ends it: back on the town field.
    if (queued == 1) {
        Net::OpenScene("Loading");
    } else {
        Net::ReplaceScene(ScreenOf(ScreenRole::TownField));
    }
    // The scene call has already been made here, so a caller should not open another scene on this
    // result.
    return queued;
}

int RequestAdventureStart(int32_t dragonNo, int32_t mapId) {
    RequestBody body;
    body.Number("n", dragonNo).Number("m", mapId);
    return body.QueueOnce(ProtocolId::AdventureStart, "adventure", "start", {"n"});
}

// The stage travels as "e", the key that the mission requests use for the enemy id; keys have
// meaning only within their own request.
int RequestAdventureFinish(int32_t dragonNo, int32_t mapId, int32_t stage, int32_t flag) {
    RequestBody body;
    body.Number("n", dragonNo).Number("m", mapId).Number("e", stage).Number("x", flag);
    return body.QueueOnce(ProtocolId::AdventureFinish, "adventure", "finish", {"n"});
}

int RequestQuestReward(int32_t questId) {
    return QueueOneNumberOnce(ProtocolId::QuestReward, "quest", "reward", "n", questId);
}

int RequestQuestUnlock(int32_t questId, int32_t currencyType, int32_t price) {
    RequestBody body;
    body.Number("n", questId).Number("t", currencyType).Number("a", price);
    return body.QueueOnce(ProtocolId::QuestUnlock, "quest", "unlock", {"n"});
}

int RequestMuseumRewardMuseum(int32_t museumId) {
    return QueueOneNumberOnce(ProtocolId::MuseumRewardMuseum, "museum", "reward_museum", "m", museumId);
}

// Here "c" is the chapter and the key named to the queue, while in RequestResearchUnlock it is the
// price.
int RequestMuseumRewardChapter(int32_t chapterId, int32_t clearCount) {
    RequestBody body;
    body.Number("c", chapterId).Number("n", clearCount);
    return body.QueueOnce(ProtocolId::MuseumRewardChapter, "museum", "reward_chapter", {"c"});
}

// The developer requests leave only while the developer switch is on: with it off no screen can
// send them, whatever calls the builder.
int RequestDevQuestReset() {
    // The switch is read at each call, so a change takes effect with the next request.
    if (!DeveloperSwitch::IsOn()) return 0;
    return QueueWithoutBody(ProtocolId::DevQuestReset, "dev", "quest_reset");
}

int RequestDevTownReset() {
    if (!DeveloperSwitch::IsOn()) return 0;
    return QueueWithoutBody(ProtocolId::DevTownReset, "dev", "town_reset");
}

int RequestDevCheat(const std::string& command) {
    if (!DeveloperSwitch::IsOn()) return 0;
    RequestBody body;
    body.Text("c", command);
    // Plain Queue takes no key field, unlike the QueueOnce builders above.
    return body.Queue(ProtocolId::DevCheat, "dev", "cheat");
}
