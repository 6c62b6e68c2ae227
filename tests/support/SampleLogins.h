#pragma once
// The sample login as tests queue it with one change to the town it serves.
#include <cstdint>
#include <string>

// The laboratory's number in the ready-laboratory login.
constexpr int32_t kReadyLabNo = 40;
// The sample login with a ready laboratory (object kReadyLabNo, class 1008) on a free spot in front
// of the town, where its flask hangs clear of the other buildings' and the dragons' marks, and no
// dragon entered in the tournament (the sample enters 赤焰, whose body the laboratory tests move);
// "" when the sample no longer has the places this changes.
std::string SampleLoginWithReadyLab();
