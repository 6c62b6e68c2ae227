// The shop table (master_shop.csv) as a patched copy in Caches would bring it: the shared table
// reader, its quote rule and the shop's own field decoders (dragon stats, buff lists).
#include <cstddef>
#include <cstdint>
#include <string>

#include "Data/DataManager.h"
#include "FuzzSupport.h"
#include "support/TempFolders.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceGameLog();
    fuzz::UseSampleBundle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TempFolders::Write(fuzz::UseSampleBundle() + "/master_shop.csv",
                       std::string(reinterpret_cast<const char*>(data), size));
    DataManager manager;
    manager.LoadShop();
    for (const auto& [id, shop] : manager.shopItems) {
        manager.FindShopIdByObjectId(shop.object_id);
    }
    return 0;
}
