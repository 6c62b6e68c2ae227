#pragma once
// Twelve costume values of a dragon, egg, museum target or battle enemy: slot n holds the value the
// server sends as COSTUME with the number n + 1.
#include <array>
#include <cstdint>

constexpr int kCostumeSlotCount = 12;
using CostumeSlots = std::array<int32_t, kCostumeSlotCount>;
