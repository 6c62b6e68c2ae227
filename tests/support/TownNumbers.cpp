#include "support/TownNumbers.h"

#include "State/GameStateManager.h"
#include "State/TownObject.h"

std::set<int32_t> FieldObjectNumbers() {
    std::set<int32_t> numbers;
    if (const TownObject* own = GameStateManager::Get().GetMyTown())
        for (const auto& [number, object] : own->fieldObjects) numbers.insert(number);
    return numbers;
}

std::set<int32_t> DragonNumbers() {
    std::set<int32_t> numbers;
    if (const TownObject* own = GameStateManager::Get().GetMyTown())
        for (const auto& [number, dragon] : own->dragons) numbers.insert(number);
    return numbers;
}

int32_t NewNumber(const std::set<int32_t>& before, const std::set<int32_t>& now) {
    int32_t found = -1;
    for (const int32_t number : now) {
        if (before.count(number) > 0) continue;
        if (found != -1) return -1;
        found = number;
    }
    return found;
}
