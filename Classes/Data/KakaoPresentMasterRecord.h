#pragma once
#include <cstdint>

// One object of a messenger present ("master_kakao_present.csv").
struct KakaoPresentMasterRecord {
    int32_t object_kind = 0;
    int32_t ref_id = 0;
    int32_t cnt = 0;
};
