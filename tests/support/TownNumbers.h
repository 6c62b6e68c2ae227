#pragma once
// The numbers the server gave the own town's records: a test notes them before an action and
// finds the one record the action added, whatever number the server chose for it.
#include <cstdint>
#include <set>

// The numbers of the own town's field objects, standing dragons and stored dragons now.
std::set<int32_t> FieldObjectNumbers();
std::set<int32_t> DragonNumbers();
// The one number of `now` that `before` lacks; -1 unless exactly one is new.
int32_t NewNumber(const std::set<int32_t>& before, const std::set<int32_t>& now);
