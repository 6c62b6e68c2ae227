#include "Scene/GameScene/Field/TownRewardManager.h"

#include <limits>

namespace {

constexpr int32_t kCurrencyKind = 5;
constexpr int32_t kTownXpKind = 11;

bool IsAmountKind(int32_t kind) { return kind == kCurrencyKind || kind == kTownXpKind; }

int32_t SaturatedSum(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace

TownRewardManager& TownRewardManager::Get() {
    static TownRewardManager instance;
    return instance;
}

void TownRewardManager::AddRewardForObject(int32_t objectNo, int32_t kind, int32_t id, int32_t count, int32_t flag) {
    if (IsAmountKind(kind)) {
        for (Drop& drop : drops_) {
            if (drop.objectNo == objectNo && drop.kind == kind && drop.id == id) {
                drop.count = SaturatedSum(drop.count, count);
                return;
            }
        }
    }
    drops_.push_back({objectNo, kind, id, count, flag});
}
