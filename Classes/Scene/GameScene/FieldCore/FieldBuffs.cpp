/*
 * Raises an amount by the active buff's percent, multiplying before the integer division: 15 at 10
 * percent gives 15 + 150 / 100 = 16.
 */
#include "Scene/GameScene/FieldCore/FieldBuffs.h"

#include <string>

#include "State/GameStateManager.h"

bool FindBuffPercent(const char* effectType, int64_t& percent) {
    int32_t value = 0;
    std::string name;
    if (!GameStateManager::Get().FindActiveBuff(effectType, value, name)) return false;
    percent = value;
    return true;
}

int64_t Buffed(int64_t value, const char* effectType) {
    int64_t percent = 0;
    return FindBuffPercent(effectType, percent) ? value + value * percent / 100 : value;
}
