// The notice cache notices.dat as a damaged or hostile file would read: loaded at start-up, saved
// and loaded again. What was read once must come back the same (a text or address can never shift
// the fields), and nothing outside the Caches folder is ever named.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "FuzzSupport.h"
#include "Scene/GameScene/Common/NoticeManager.h"
#include "support/TempFolders.h"

namespace {
std::vector<std::string> Lines(const NoticeManager& notices) {
    std::vector<std::string> lines;
    for (const NoticeEntry& entry : notices.Entries()) lines.push_back(entry.WriteLine());
    return lines;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceGameLog();
    fuzz::UseSampleBundle();
    // Both loads drop the same expired lines.
    SetTimeSource([] { return 1700000000000LL; });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& caches = fuzz::UseSampleBundle();
    TempFolders::Write(caches + "/" + NoticeManager::kFileName,
                       std::string(reinterpret_cast<const char*>(data), size));
    NoticeManager first;  // loads; its constructor fetches nothing
    first.Save();
    const NoticeManager second;
    if (Lines(first) != Lines(second)) std::abort();
    return 0;
}
