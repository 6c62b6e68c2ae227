/*
 * Turns rewards into objects that play over the field or over an open popup. Gains wait in two
 * lists, drops tied to a field object and queued rewards with a screen point, until
 * UpdateTownRewardObject makes objects of them. That call also steps the running objects and
 * removes the finished ones. Objects are kept by a name built from a running index, and those hung
 * on a popup are tracked by name as well, so that they can move to the field's own layers when the
 * popup goes.
 */
#include "Scene/GameScene/Field/TownRewardManager.h"

#include <limits>

#include "App/Log.h"
#include "Data/OBJECT_KIND.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/IsoGrid.h"
#include "Scene/GameScene/Field/TownRewardObject.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/OwnerDrawnPanel.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"

namespace {

// Indices run from 0 to 99998 and then start again at 0, so a name can come round while its
// earlier object still exists; MakeObject handles that.
constexpr int32_t kIndexLimit = 99999;
constexpr const char* kObjectPrefix = "TownRewardObject_";

// Town XP of one object merges whatever its id, currency only with the same id, and other kinds
// stay separate drops. Two currency drops of 30 and 20 with the same object and id become one of
// 50.
bool Merges(const TownRewardManager::Drop& drop, int32_t objectNo, int32_t kind, int32_t id) {
    if (drop.objectNo != objectNo || drop.kind != kind) return false;
    return kind == RewardItemList::kTownXp || (kind == RewardItemList::kCurrency && drop.id == id);
}

// Adds in 64 bits because signed 32-bit overflow is undefined; 2147483647 + 1 stays 2147483647.
int32_t SaturatedSum(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

// The layer the field's reward objects live in, made on first use above everything the field shows.
UIPanel& RewardLayer(Scene& owner) {
    if (auto* layer = dynamic_cast<UIPanel*>(owner.GetChild(TownRewardManager::kLayerName))) return *layer;
    auto layer = std::make_unique<UIPanel>(TownRewardManager::kLayerName);
    // The reference is taken before the pointer is moved away; it stays valid because only
    // ownership changes hands, not the panel's address.
    UIPanel& made = *layer;
    owner.AddChild(std::move(layer));
    return made;
}

// The layer of the field's count texts, made on first use under every other widget of the field;
// the field draws it under its balloons (DrawCounts).
UIPanel& CountLayer(Scene& owner) {
    if (auto* layer = dynamic_cast<UIPanel*>(owner.GetChild(TownRewardManager::kCountLayerName)))
        return *layer;
    // DrawCounts looks for this exact panel type, so a plain UIPanel here would never have its
    // counts drawn.
    auto layer = std::make_unique<OwnerDrawnPanel>(TownRewardManager::kCountLayerName);
    layer->SetTouchable(false);
    UIPanel& made = *layer;
    owner.AddChild(std::move(layer));
    owner.SendChildToBack(TownRewardManager::kCountLayerName);
    return made;
}

// The screen point of a field object's cell (the centre of its diamond), through the field camera.
UIPoint ScreenPointOf(const FieldObjectData& record) {
    const UIPoint world = GridToScreen({record.posX, record.posY});
    // The 18 is added before the camera's transform, so it is a distance in the world and not in
    // screen pixels.
    const FloatPoint screen = GetFieldCamera().WorldToScreen(IntPoint{world.x, world.y + 18});
    return {static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)};
}

}  // namespace

TownRewardManager& TownRewardManager::Get() {
    static TownRewardManager instance;
    return instance;
}

// Defined here, where TownRewardObject is a complete type, as deleting the objects through their
// unique_ptr requires.
TownRewardManager::~TownRewardManager() = default;

// Dragon XP is dropped without a trace. A merged gain only raises the count: the flag and point of
// the first drop stay. Merging reaches only drops still waiting, since the next update empties the
// list.
void TownRewardManager::AddRewardForObject(int32_t objectNo, int32_t kind, int32_t id, int32_t count,
                                           int32_t flag, UIPoint at) {
    if (kind == OBJECT_KIND_DRAGON_XP) return;
    for (Drop& drop : drops_) {
        if (!Merges(drop, objectNo, kind, id)) continue;
        drop.count = SaturatedSum(drop.count, count);
        return;
    }
    drops_.push_back({objectNo, kind, id, count, flag, at});
}

// The dragon is resolved to its field object now, not at the update; with no current town or no
// object for the dragon, the reward is not shown.
void TownRewardManager::AddRewardForDragon(int32_t dragonNo, int32_t kind, int32_t id, int32_t count,
                                           int32_t flag, UIPoint at) {
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    const FieldObjectData* home = town ? town->GetFieldObjectOfDragon(dragonNo) : nullptr;
    if (home != nullptr) AddRewardForObject(home->number, kind, id, count, flag, at);
}

void TownRewardManager::AddCurrencyGainsForObject(int32_t objectNo,
                                                  const std::vector<TownHoldings::Change>& gains,
                                                  int32_t flag) {
    for (const TownHoldings::Change& gain : gains) {
        // Spent amounts and other kinds of holdings are passed over.
        if (gain.kind == OBJECT_KIND_CURRENCY && gain.count > 0)
            AddRewardForObject(objectNo, gain.kind, gain.id, gain.count, flag);
    }
}

void TownRewardManager::QueueReward(UIPoint at, int32_t kind, int32_t id, int32_t count, int32_t flag) {
    if (kind == OBJECT_KIND_DRAGON_XP) return;
    // The -1 stands for no field object; queued rewards never merge and always use the point
    // given.
    queued_.push_back({-1, kind, id, count, flag, at});
}

void TownRewardManager::UpdateTownRewardObject(Scene& owner, FieldHud& hud) {
    // A different owner ends the running objects, but drops and queued rewards still waiting are
    // kept and appear on the new one.
    if (owner_ != nullptr && owner_ != &owner) Clear();
    owner_ = &owner;
    // Runs before the updates, so that an object whose widgets are gone is erased before Update
    // can be called on it.
    SettlePopupRewards(owner);
    // Names are collected first because erasing from the map inside the range loop would
    // invalidate its iterator.
    std::vector<std::string> finished;
    for (auto& [name, object] : objects_) {
        if (!object->Update()) finished.push_back(name);
    }
    for (const std::string& name : finished) RemoveRewardObject(name);
    MakeDropObjects(owner, hud);
    MakeQueuedObjects(owner, hud);
}

void TownRewardManager::DrawCounts(const Scene& owner, UIPoint offset) const {
    if (auto* layer = dynamic_cast<OwnerDrawnPanel*>(owner.GetChild(kCountLayerName)))
        layer->DrawInPlace(offset);
}

TownRewardObject* TownRewardManager::MakeObject(UIPanel& panel, UIPanel& countPanel, FieldHud& hud,
                                                const Drop& drop, UIPoint at) {
    // A kind without a flight is logged and yields null, leaving the index unused.
    const std::optional<RewardFlight> flight =
        TownRewardObject::FlightFor(drop.kind, drop.id, GameStateManager::Get().visiting);
    if (!flight) {
        LogPrintf("Error : %s - %d\n", "UpdateTownRewardObject", drop.kind);
        return nullptr;
    }
    auto object = std::make_unique<TownRewardObject>(index_, panel, countPanel, hud, at, drop.kind, drop.id,
                                                     drop.count, drop.flag != 0, *flight);
    // An object still flying under a reused index takes its widgets with it first.
    std::unique_ptr<TownRewardObject>& slot = objects_[kObjectPrefix + std::to_string(index_)];
    if (slot) slot->RemoveWidgets();
    slot = std::move(object);
    index_ = (index_ + 1) % kIndexLimit;
    return slot.get();
}

void TownRewardManager::MakeDropObjects(Scene& owner, FieldHud& hud) {
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    std::vector<Drop> drops;
    // The whole list is taken out at once, so a drop whose object has no record is logged and lost
    // rather than tried again at each update.
    drops.swap(drops_);
    std::map<int32_t, std::vector<TownRewardObject*>> byObject;
    for (const Drop& drop : drops) {
        const FieldObjectData* record = town ? town->GetFieldObjectData(drop.objectNo) : nullptr;
        if (record == nullptr) {
            LogPrintf("Error -> %s : %d\n", "UpdateTownRewardObject", drop.objectNo);
            continue;
        }
        if (TownRewardObject* made = MakeObject(RewardLayer(owner), CountLayer(owner), hud, drop,
                                                drop.at == UIPoint{} ? ScreenPointOf(*record) : drop.at))
            byObject[drop.objectNo].push_back(made);
    }
    // Done after the loop so that all the rewards of one field object are handed over together.
    for (const auto& [objectNo, dropped] : byObject) TownRewardObject::LiftAboveHud(dropped, hud);
}

void TownRewardManager::MakeQueuedObjects(Scene& owner, FieldHud& hud) {
    std::vector<Drop> queued;
    queued.swap(queued_);
    for (const Drop& drop : queued) {
        // Usually the reward popup that queued it; on the field itself the reward layer holds it.
        const std::string top = SceneManager::Get().GetSceneNameFromTop(0);
        Scene* popup = SceneManager::Get().FindScene(top);
        const bool onField = popup == nullptr || popup == &owner;
        // Read before MakeObject, which advances index_ on success; the name built below must
        // carry the index the object was made with.
        const int32_t index = index_;
        // A popup serves as both the reward panel and the count panel, as it has no separate
        // layers for them.
        const bool made = (onField ? MakeObject(RewardLayer(owner), CountLayer(owner), hud, drop, drop.at)
                                   : MakeObject(*popup, *popup, hud, drop, drop.at)) != nullptr;
        if (!made || onField) continue;
        popupNames_.push_back(kObjectPrefix + std::to_string(index));
        popupScene_ = top;
    }
}

// Each tracked object meets one of three ends: without widgets it is erased, with the popup still
// on the stack it stays tracked, and with the popup gone its widgets move to the field's layers.
// Names no longer in the map simply fall out.
void TownRewardManager::SettlePopupRewards(Scene& owner) {
    if (popupNames_.empty()) return;
    const bool popupOpen = SceneManager::Get().IsOnStack(popupScene_);
    std::vector<std::string> kept;
    for (const std::string& name : popupNames_) {
        const auto found = objects_.find(name);
        if (found == objects_.end()) continue;
        if (!found->second->HoldsWidgets()) {
            // The widgets are forgotten, not removed, because the object no longer holds them.
            found->second->ForgetWidgets();
            objects_.erase(found);
        } else if (popupOpen) {
            kept.push_back(name);
        } else {
            // The name is not kept, so from here on the object runs like one made on the field.
            found->second->MoveWidgets(RewardLayer(owner), CountLayer(owner));
        }
    }
    popupNames_ = std::move(kept);
    if (popupNames_.empty()) popupScene_.clear();
}

// Moves the widgets without waiting for the popup to close. Forgetting the names afterwards keeps
// SettlePopupRewards from handling the same objects again.
void TownRewardManager::MoveRewardsToField(Scene& target) {
    UIPanel& layer = RewardLayer(target);
    UIPanel& counts = CountLayer(target);
    for (const std::string& name : popupNames_) {
        const auto found = objects_.find(name);
        if (found != objects_.end()) found->second->MoveWidgets(layer, counts);
    }
    popupNames_.clear();
    popupScene_.clear();
}

// Returns 1 when an object was removed and 0 when the name is unknown.
int32_t TownRewardManager::RemoveRewardObject(const std::string& name) {
    auto it = objects_.find(name);
    if (it == objects_.end()) return 0;
    it->second->RemoveWidgets();
    objects_.erase(it);
    return 1;
}

// Ends the objects on show but leaves waiting drops and the owner as they are. The index can
// restart at 0 because no names remain in the map.
void TownRewardManager::Clear() {
    for (auto& [name, object] : objects_) object->RemoveWidgets();
    objects_.clear();
    popupNames_.clear();
    popupScene_.clear();
    index_ = 0;
}

void TownRewardManager::ForgetOwner(const Scene* owner) {
    // The pointer is only compared, never followed, and a scene that is not the current owner
    // changes nothing.
    if (owner_ != owner) return;
    // The scenes are being destroyed, each with its widgets: nothing is detached from them.
    for (auto& [name, object] : objects_) object->ForgetWidgets();
    objects_.clear();
    popupNames_.clear();
    popupScene_.clear();
    index_ = 0;
    owner_ = nullptr;
}

// Also discards what is still waiting, which Clear alone would let appear at the next update.
void TownRewardManager::ClearRewards() {
    drops_.clear();
    queued_.clear();
    Clear();
}
