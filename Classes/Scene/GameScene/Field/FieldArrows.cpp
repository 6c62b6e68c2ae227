/*
 * Turns the active tutorial actions into arrows hung on dragons and buildings. Both updates look
 * at the selection first: with a dragon or an object selected they take arrows off and place none.
 * Otherwise they match each action's type and subtype to the town on show, pick a target by dragon
 * number or by tag, and hang the arrow there. A target that already has an arrow is skipped, so
 * the updates can be repeated. They do not look for arrows left by an earlier phase;
 * RemoveObjectArrows clears those.
 */
#include "Scene/GameScene/Field/FieldArrows.h"

#include <cstdint>
#include <map>
#include <vector>

#include "App/Clock.h"
#include "Scene/GameScene/Field/FieldDragonSprites.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "State/GameStateManager.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"
#include "UI/Scene.h"
#include "UI/TutorialManager.h"
#include "UI/UIPanel.h"

namespace {

// All arrows go by this one child name, so looking it up tells whether an object already carries
// one.
constexpr const char* kArrow = TutorialManager::kArrowName;

// The current phase's actions; empty unless the current tutorial has a script.
std::vector<TutorialAction> ActiveActions() {
    std::vector<TutorialAction> actions;
    const TutorialManager& guide = TutorialManager::Get();
    if (guide.HasScript(guide.GetTutorialId())) guide.GetActiveActions(actions);
    return actions;
}

void RemoveArrow(RanchOnTileObjectInstance* object) {
    if (object != nullptr && object->HasChildElement(kArrow)) object->RemoveChildElement(kArrow);
}

bool OnResearch(const DragonData& dragon) { return dragon.researchId != -1; }

// Among the dragons passing the test, the oldest (smallest birthday, lowest number among equals).
template <typename Test>
int32_t OldestDragon(const TownObject& town, Test test) {
    // The map runs by ascending number and the comparison is strict, so a later dragon with an
    // equal birthday does not win. With birthdays 500, 300, 300 for dragons 1, 2, 3 the result is
    // 2; with no match it is -1.
    const DragonData* oldest = nullptr;
    for (const auto& [number, dragon] : town.dragons) {
        if (dragon && test(*dragon) && (oldest == nullptr || dragon->birthdayMs < oldest->birthdayMs)) {
            oldest = dragon.get();
        }
    }
    return oldest ? oldest->number : -1;
}

// The first dragon (ascending number) passing the test; -1 when none.
template <typename Test>
int32_t FirstDragon(const TownObject& town, Test test) {
    for (const auto& [number, dragon] : town.dragons) {
        if (dragon && test(*dragon)) return dragon->number;
    }
    return -1;
}

// The race is a preference: when no idle dragon has it, the first idle dragon of another race is
// taken, and -1 comes back when all are at research.
int32_t IdleDragonOfRace(const TownObject& town, int32_t race) {
    const int32_t ofRace =
        FirstDragon(town, [&](const DragonData& d) { return !OnResearch(d) && d.race == race; });
    return ofRace != -1 ? ofRace : FirstDragon(town, [](const DragonData& d) { return !OnResearch(d); });
}

// With nobody at research the town's highest-numbered dragon is the target. Otherwise it is the
// first one whose end time has been reached, or -1 while all of them are still busy.
int32_t FinishedResearchDragon(const TownObject& town) {
    if (FirstDragon(town, OnResearch) == -1)
        return town.dragons.empty() ? -1 : town.dragons.rbegin()->second->number;
    const int64_t now = GetServerTimeMs();
    return FirstDragon(town, [&](const DragonData& d) { return OnResearch(d) && now >= d.researchEndMs; });
}

// The dragon a "DragonArrow" of the subtype points at; -1 for none.
int32_t ChooseArrowDragon(const TownObject& town, const std::string& subtype) {
    if (subtype == "not_master") return FirstDragon(town, [](const DragonData& d) { return !d.isMaster; });
    if (subtype == "mate_receipt") return FirstDragon(town, [](const DragonData& d) { return d.npcRequest; });
    if (subtype == "western") return IdleDragonOfRace(town, 0);
    if (subtype == "eastern") return IdleDragonOfRace(town, 1);
    // A dragon already at research comes first; without one, the oldest dragon of the town is
    // pointed at.
    if (subtype == "research") {
        const int32_t away = FirstDragon(town, OnResearch);
        return away != -1 ? away : OldestDragon(town, [](const DragonData&) { return true; });
    }
    if (subtype == "research_finish") return FinishedResearchDragon(town);
    // The research trail is always asked for the own town's slot.
    return OldestDragon(town, [](const DragonData& d) {
        int32_t building = -1;
        return !ResearchTrailTable::Get().GetDragonBuilding(d.number, building, 0);
    });
}

// Subtypes other than "friend" and "all" belong to the own town, so they are ignored while
// visiting.
bool DragonActionApplies(const std::string& subtype, bool friendTown) {
    if (subtype == "friend") return friendTown;
    if (subtype == "all") return true;
    return !friendTown;
}

// The on-tile object of the town's first object (lowest number) carrying the tag; null when none.
RanchOnTileObjectInstance* FirstTaggedObject(const RanchOnTileObjectManager& objects, const TownObject& town,
                                             const std::string& tag) {
    std::vector<int32_t> numbers;
    return town.ListFieldObjectsByTag(tag, numbers) > 0 ? objects.FindObjectByRecordNo(numbers.front())
                                                        : nullptr;
}

}  // namespace

// Called again on each update, so a target with an arrow is left as it is, and a missing target is
// simply skipped.
void FieldArrows::PlaceObjectArrow(RanchOnTileObjectInstance* object, const TutorialAction& action) {
    if (object == nullptr || object->HasChildElement(kArrow)) return;
    std::unique_ptr<UIElement> arrow = TutorialManager::CreateArrow(action);
    if (!arrow || dynamic_cast<UIPanel*>(arrow.get()) == nullptr) return;
    if (action.type == "DragonArrow" || action.type == "ObjectArrow") arrow->SetParent(&field_);
    // The plain pointer is taken before the hand-over, because the position and touch settings are
    // applied after the object has received the arrow.
    UIElement* placed = arrow.get();
    if (!object->AddChildElement(arrow)) return;
    placed->SetPosition(action.offsetX, action.offsetY);
    // The arrow lies over its target, so it must not take the tap meant for the dragon or
    // building.
    placed->SetTouchable(false);
}

void FieldArrows::UpdateDragonArrows() {
    const RanchOnTileObjectManager& objects = objects_;
    // One chosen dragon clears the arrows of all dragon sprites, not just its own, and none is
    // hung until the choice ends.
    if (selection_.DragonNo() != -1) {
        for (const auto& [dragonNo, objectId] : dragonSprites_.All())
            RemoveArrow(objects.GetObjectById(objectId));
        return;
    }
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    if (town == nullptr) return;
    const bool friendTown = GameStateManager::Get().visiting;
    for (const TutorialAction& action : ActiveActions()) {
        if (action.type != "DragonArrow" || !DragonActionApplies(action.subtype, friendTown)) continue;
        const uint32_t sprite = dragonSprites_.IdOf(ChooseArrowDragon(*town, action.subtype));
        if (sprite != kNoObjectId) PlaceObjectArrow(objects.GetObjectById(sprite), action);
    }
}

void FieldArrows::UpdateObjectArrows() {
    const RanchOnTileObjectManager& objects = objects_;
    // Unlike the dragon update, this clears the arrow of the selected object alone; the other
    // arrows stay where they are.
    if (selection_.ObjectId() != kNoObjectId) {
        RemoveArrow(objects.GetObjectById(selection_.ObjectId()));
        return;
    }
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    if (town == nullptr) return;
    const bool friendTown = GameStateManager::Get().visiting;
    for (const TutorialAction& action : ActiveActions()) {
        const bool tagArrow = (action.type == "ObjectArrow" && !friendTown) ||
                              (action.type == "FriendObjectArrow" && friendTown);
        if (tagArrow) {
            PlaceObjectArrow(FirstTaggedObject(objects, *town, action.subtype), action);
        } else if (action.type == "ObjectEditModeArrow") {
            // This arrow depends on the mode, so it is taken off again as soon as the player
            // leaves town edit, without waiting for a new phase.
            RanchOnTileObjectInstance* target = FirstTaggedObject(objects, *town, action.subtype);
            if (!friendTown && selection_.Mode() == kFieldEditTown) {
                PlaceObjectArrow(target, action);
            } else {
                RemoveArrow(target);
            }
        } else if (action.type == "HarvestArrow" && !friendTown) {
            UpdateHarvestArrows(*town, action);
        }
    }
}

// One action serves all harvestable objects. Each pass compares the arrow with the record's state,
// so a producer loses its arrow once it is no longer ready. Records without an on-tile object are
// passed over.
void FieldArrows::UpdateHarvestArrows(const TownObject& town, const TutorialAction& action) {
    std::vector<int32_t> numbers;
    town.ListFieldObjectsByTag("/harvestable/", numbers);
    for (const int32_t number : numbers) {
        const FieldObjectData* record = town.GetFieldObjectData(number);
        RanchOnTileObjectInstance* object = objects_.FindObjectByRecordNo(number);
        if (record == nullptr || object == nullptr) continue;
        if (record->IsHarvestReady()) {
            PlaceObjectArrow(object, action);
        } else {
            RemoveArrow(object);
        }
    }
}

void FieldArrows::RemoveObjectArrows() {
    // Removal changes an object's children and not the object table, so the loop over the table
    // stays valid.
    for (const auto& [id, object] : objects_.Objects()) RemoveArrow(object.get());
}
