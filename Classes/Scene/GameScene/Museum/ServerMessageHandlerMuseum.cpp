/*
 * Applies the server's answers to the two museum reward requests, for an entry and for a chapter.
 * Both pass through HandleReward, which sorts out failures, checks the whole reward list, updates
 * the town and museum progress, hands out each reward and opens the matching results scene. It
 * returns 0 when there is nothing left to report, including failures it has shown itself, and
 * otherwise a status for the caller to deal with.
 */
#include "Scene/GameScene/Museum/ServerMessageHandlerMuseum.h"

#include <cstdlib>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ServerStatus.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Museum/SceneMuseum.h"
#include "Scene/GameScene/Museum/SceneMuseumCompletePopup.h"
#include "Scene/GameScene/Museum/SceneMuseumReward.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace museum_replies {
constexpr const char* kLoading = "Loading";
constexpr const char* kRewardReason = "龙博物馆获得";
constexpr const char* kSpendItem = "龙图册加速完成";

// count is signed: a positive one is gained, a negative one is spent.
struct RewardElement {
    int32_t kind;
    int32_t id;
    int32_t count;
};

// The first text of each reply's three failure popups.
enum class Reward { kEntry = 0, kChapter = 3 };

// Checks the whole list before any of it is applied, so a bad last element cannot leave half the
// rewards given. HandleReward depends on this when it dereferences each element without a test.
// The limits themselves pass: a count of 1,000,000,000 is accepted, one more is not.
bool IsBoundedRewardList(const PropertyTree& data) {
    const int32_t size = data.GetArraySize("REWARD_OBJECT_KINDS");
    if (size > kMaxMuseumRewards) return false;
    for (int32_t i = 0; i < size; ++i) {
        const PropertyTree* element = data.GetObject("REWARD_OBJECT_KINDS", i);
        if (element == nullptr) return false;
        const int32_t count = element->GetInt("CNT");
        if (count < -kMaxMuseumRewardCount || count > kMaxMuseumRewardCount) return false;
    }
    return true;
}

// Only cash is reported. A count of 50 is tracked as a reward of 50, -50 as one purchase costing
// 50, and 0 as nothing.
void Report(const RewardElement& reward) {
    if (reward.id != CURRENCY_CASH) return;
    if (reward.count >= 1) {
        TrackReward(kRewardReason, reward.count);
    } else if (reward.count < 0) {
        TrackVirtualPurchase(kSpendItem, 1, -static_cast<double>(reward.count));
    }
}

void RefreshShownMuseum() {
    if (auto* museum = SceneManager::Get().GetScene<SceneMuseum>(SceneMuseum::kName)) museum->Refresh();
}

// The statuses the museum tells itself; false for the others.
bool ShowOwnFailure(int32_t status, Reward which) {
    // Only -1, -2 and -3 have texts of their own, three in a row for each reply.
    if (status > -1 || status < -3) return false;
    const int first = static_cast<int>(which);
    // An entry's status -1 gives text 0 - 1 + 1 = 0; a chapter's status -2 gives 3 - 1 + 2 = 4.
    Net::ShowBox(OkNotice(GetText(TextKey("ServerMessageHandlerMuseum", first - 1 - status))));
    return true;
}

int HandleReward(PropertyTree& reply, Reward which) {
    const int32_t status = reply.GetInt("S");
    int result = 0;
    const PropertyTree* data = status == 0 ? reply.GetObject("D") : nullptr;
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (status != 0) {
        // A failure already shown leaves result at 0, so the caller does not report it a second
        // time.
        if (!ShowOwnFailure(status, which)) result = status;
    } else if (data != nullptr && !IsBoundedRewardList(*data)) {
        result = ServerStatus::DamagedReply;
    } else if (data != nullptr && own != nullptr) {
        own->ApplyStatusArray(*data);
        if (DataManager* store = GetDataManager(); store != nullptr && reply.HasKey("M"))
            store->LoadMuseumProgress(reply);
        RefreshShownMuseum();
        // Rewards left from an earlier reply would otherwise be listed again with the new ones.
        RewardItemList::Get().Clear();
        for (int32_t i = 0, size = data->GetArraySize("REWARD_OBJECT_KINDS"); i < size; ++i) {
            const PropertyTree& element = *data->GetObject("REWARD_OBJECT_KINDS", i);
            const RewardElement reward{element.GetInt("OBJECT_KIND"), element.GetInt("REF_ID"),
                                       element.GetInt("CNT")};
            Report(reward);
            // A spending (the rubies a book's finish cost) is no reward: it floats over the field
            // as a spending, through its own call, and is never offered to the purse as a reward.
            if (reward.kind == OBJECT_KIND_CURRENCY && reward.count < 0) {
                // A count of -50 is passed as 50. The bound checked earlier keeps this negation
                // from overflowing.
                own->ApplyCurrencySpent(reward.id, -reward.count, -1);
            } else {
                // The results scene lists the amount passed to the callback, not the count in the
                // reply, so it shows what was really taken.
                own->TakeReward(reward.kind, reward.id, reward.count, -1, [&](int32_t taken) {
                    if (which == Reward::kEntry) {
                        SceneMuseumReward::Get().AddReward(reward.kind, reward.id, taken);
                    } else {
                        RewardItemList::Get().Add(reward.kind, reward.id, taken);
                    }
                });
            }
        }
        Net::CloseScene(kLoading);
        Net::OpenScene(which == Reward::kEntry ? SceneMuseumReward::kName : SceneMuseumCompletePopup::kName);
    }
    // Every path ends here, damaged and failed replies included, so the loading screen does not
    // stay over the game.
    Net::CloseScene(kLoading);
    return result;
}
}  // namespace museum_replies

int HandleMuseumRewardMuseum(ServerMessageHandler&, PropertyTree& reply) {
    return museum_replies::HandleReward(reply, museum_replies::Reward::kEntry);
}

int HandleMuseumRewardChapter(ServerMessageHandler&, PropertyTree& reply) {
    return museum_replies::HandleReward(reply, museum_replies::Reward::kChapter);
}

void RegisterMuseumReplyHandlers() {
    using namespace ProtocolId;
    RegisterReplyHandler(MuseumRewardMuseum, HandleMuseumRewardMuseum);
    RegisterReplyHandler(MuseumRewardChapter, HandleMuseumRewardChapter);
}
