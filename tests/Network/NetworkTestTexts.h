/*
 * Writes a temporary bundle holding a string table and reloads the texts from it; the caller owns
 * the returned folders.
 */
#pragma once
// A bundle whose lang.csv gives the dispatcher's texts plain, recognisable formats.
#include <memory>
#include <string>

#include "App/LocalizedTextTable.h"
#include "support/TempFolders.h"

inline std::unique_ptr<TempFolders> MakeTextBundle() {
    auto folders = std::make_unique<TempFolders>();
    std::string csv = "key,zh-Hans\nSceneManager.0002,OK\n";
    const char* texts[] = {"net %lld", "retry",       "update",      "go",      "patch",  "relog",
                           "expired",  "again",       "maint",       "quit",    "closed", "bye",
                           "out %d",   "server says", "msg %s (%d)", "error %d"};
    // The bound equals the number of entries in texts, so the two change together.
    for (int i = 0; i < 16; ++i) {
        char key[40];
        // Padded to four digits: entry 12 gets the key ServerMessageHandler.0012 and the text "out
        // %d".
        snprintf(key, sizeof(key), "ServerMessageHandler.%04d", i);
        csv += std::string(key) + "," + texts[i] + "\n";
    }
    TempFolders::Write(folders->Bundle() + "/lang.csv", csv);
    ReloadTexts();
    return folders;
}
