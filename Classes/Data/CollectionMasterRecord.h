#pragma once
#include <cstdint>
#include <string>

// One required item of a collection set: an object kind (-1 for an empty slot), its id and count.
struct CollectionRequirement {
    int32_t object_kind = -1;
    int32_t ref_id = 0;
    int32_t cnt = 0;
};

// One set of the collection book ("master_collection.csv").
struct CollectionMasterRecord {
    std::string name;
    int32_t collection_type = 0;
    std::string reward_res_csv_type;
    int32_t reward_ref_id = 0;
    int32_t reward_cnt = 0;
    int32_t skip_currency_type = 0;
    int32_t skip_currency_amount = 0;
    CollectionRequirement items[3];
};
