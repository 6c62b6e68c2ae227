#include "Scene/GameScene/Shop/TreasureBoxRewards.h"

#include <cstdio>

#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Data/OBJECT_KIND.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "State/TownObject.h"

namespace treasure_box {
namespace {
// A reward's count is added to the town one by one: the town's own bound on repeats.
constexpr int32_t kMaxRewardCount = 9999;

RewardItemList::Costume ReadLook(const PropertyTree& lair, int32_t& race, int32_t& level) {
    RewardItemList::Costume costume{};
    for (size_t i = 0; i < costume.size(); ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "COSTUME%02d", static_cast<int>(i + 1));
        costume[i] = lair.HasKey(key) ? lair.GetInt(key) : 0;
        std::printf("Costume(%d), %s :%d\n", static_cast<int>(i), key, costume[i]);
    }
    race = lair.GetInt("RACE");
    level = lair.GetInt("LEVEL");
    return costume;
}

// The lair list an element brings with it, or null.
const PropertyTree* LairsOf(const PropertyTree& element) {
    const PropertyTree* extra = element.GetObject("DATA");
    return extra != nullptr && extra->HasKey("LAIR_LIST") ? extra : nullptr;
}

void AddReward(const TreasureBoxViews& field, TownObject& own, const PropertyTree& element,
               const char* reportReason) {
    const PropertyTree* reward = element.GetObject("REWARD");
    if (reward == nullptr) return;
    const int32_t kind = reward->GetInt("OBJECT_KIND");
    const int32_t id = reward->GetInt("REF_ID");
    const int32_t count = reward->GetInt("CNT");
    const PropertyTree* lairs = LairsOf(element);
    if (lairs != nullptr) {
        own.LoadLairList(*lairs, false);
        SetUserSetting("lair", "n");
        field.balloons().RefreshLairBalloon();
    }
    const PropertyTree* first = lairs ? lairs->GetObject("LAIR_LIST", 0) : nullptr;
    // A reward that comes with its lair (a dragon's egg), filed above, shows the look of the list's
    // first row (the egg the box laid); every reward is shown with the count the town took.
    own.TakeReward(kind, id, count, -1, [&](int32_t taken) {
        if (first != nullptr) {
            int32_t race = 0;
            int32_t level = 0;
            const RewardItemList::Costume look = ReadLook(*first, race, level);
            RewardItemList::Get().AddWithLook(kind, id, taken, look, race, level);
        } else {
            RewardItemList::Get().Add(kind, id, taken);
        }
    });
    if (reportReason != nullptr && id == 1 && count >= 1) TrackReward(reportReason, count);
}
}  // namespace

bool IsWholeRewardList(const PropertyTree& effect) {
    const int32_t size = effect.GetArraySize("DATA");
    if (size > kMaxRewards) return false;
    for (int32_t i = 0; i < size; ++i) {
        const PropertyTree* element = effect.GetObject("DATA", i);
        const PropertyTree* reward = element ? element->GetObject("REWARD") : nullptr;
        if (reward == nullptr) return false;
        const int32_t count = reward->GetInt("CNT");
        if (count < 0 || count > kMaxRewardCount) return false;
    }
    return true;
}

void ApplyRewards(const TreasureBoxViews& field, TownObject& own, const PropertyTree& effect,
                  const char* reportReason) {
    RewardItemList::Get().Clear();
    for (int32_t i = 0, size = effect.GetArraySize("DATA"); i < size; ++i) {
        if (const PropertyTree* element = effect.GetObject("DATA", i))
            AddReward(field, own, *element, reportReason);
    }
}
}  // namespace treasure_box
