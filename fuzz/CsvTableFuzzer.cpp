// The shop table (master_shop.csv) as a patched copy in Caches would bring it: the shared table
// reader, its quote rule and the shop's own field decoders (dragon stats, buff lists). The same
// bytes are then checked as an installed level table is, against the sample's own copy.
#include <cstddef>
#include <cstdint>
#include <string>

#include "App/FileData.h"
#include "Data/DataManager.h"
#include "FuzzSupport.h"
#include "support/TempFolders.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceGameLog();
    fuzz::UseSampleBundle();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string refusal;
    DataManager::HoldsWhatItsReaderReads("master_town_level.csv", MakeFileData(text), refusal);
    TempFolders::Write(fuzz::UseSampleBundle() + "/master_shop.csv", text);
    DataManager manager;
    manager.LoadShop();
    for (const auto& [id, shop] : manager.shopItems) {
        manager.FindShopIdByObjectId(shop.object_id);
    }
    return 0;
}
