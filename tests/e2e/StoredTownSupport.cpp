#include "e2e/StoredTownSupport.h"

#include <gtest/gtest.h>

#include "GameStore.h"
#include "ServerJson.h"
#include "StoreTransaction.h"
#include "TownStore.h"
#include "support/TempFolders.h"

void SetStatusSlots(const std::string& folder, int64_t account,
                    const std::vector<std::pair<size_t, int64_t>>& slots) {
    server::GameStore store;
    ASSERT_EQ(store.Open(folder + "/" + server::GameStore::kFileName,
                         server::ReadFile(SourcePath("tools/testserver/data/store_schema.sql"))),
              "");
    server::TownStore town{store};
    server::StoreTransaction transaction(store);
    for (const auto& [slot, value] : slots) town.SetStatusSlot(account, slot, value);
    ASSERT_TRUE(transaction.Commit());
}
