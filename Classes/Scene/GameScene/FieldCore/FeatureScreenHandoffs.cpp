#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"

#include "UI/SceneManager.h"

namespace {

// Every slot is one std::function; a slot added without its line in ForEachSlot would be neither
// logged when unfilled nor checked by the tests.
constexpr size_t kSlots = 25;
static_assert(sizeof(FeatureScreenHandoffs) == kSlots * sizeof(std::function<void()>),
              "a new hand-off slot needs its line in ForEachSlot");

template <typename Signature>
bool IsUnfilled(std::function<Signature>& slot) {
    return slot.template target<FeatureScreenHandoffs::Unfilled<Signature>>() != nullptr;
}

}  // namespace

FeatureScreenHandoffs& FeatureScreenHandoffs::Get() {
    static FeatureScreenHandoffs handoffs;
    return handoffs;
}

FeatureScreenHandoffs::FeatureScreenHandoffs() {
    ForEachSlot([]<typename Signature>(const char* name, std::function<Signature>& slot) {
        slot = Unfilled<Signature>{name, std::move(slot)};
    });
}

std::vector<std::string> FeatureScreenHandoffs::UnfilledSlots() {
    std::vector<std::string> names;
    ForEachSlot([&names]<typename Signature>(const char* name, std::function<Signature>& slot) {
        if (IsUnfilled(slot)) names.emplace_back(name);
    });
    return names;
}

void FeatureScreenHandoffs::Quest::OpenQuestTalk(int32_t questId, bool start) const {
    setQuestTalk(questId, start);
    SceneManager::Get().OpenScene("NPCTalk");
}
