// The patch list latest.cfg as the download server would bring it: its header, its entry lines
// and the choice of the entry for a client's patch version.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "Scene/GameScene/Startup/PatchListReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceGameLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PatchListReader reader;
    reader.ReadText(std::string(reinterpret_cast<const char*>(data), size));
    for (const int32_t version : {0, 1, reader.latestPatchVersion, reader.latestCsvVersion})
        reader.GetPatchEntry(version);
    return 0;
}
