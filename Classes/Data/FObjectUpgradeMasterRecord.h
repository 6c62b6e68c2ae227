#pragma once
#include <cstdint>
#include <string>

// The upgrade of one field-object class to the next ("master_fobject_upgrade.csv", keyed by fobject_id).
struct FObjectUpgradeMasterRecord {
    int32_t next_fobject_id = 0;
    int32_t currency_type = 0;
    int32_t currency_amount = 0;
    std::string description;
};
