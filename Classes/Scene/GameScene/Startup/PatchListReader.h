#pragma once
// The download server's patch list "latest.cfg": a header naming the newest patch and CSV versions,
// then one line per archive ("name:note:size:base:platform"). The reader keeps what it read.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One archive of the patch list; also the patch manager's download task.
struct PatchTask {
    bool valid = false;
    std::string fileName;
    int32_t baseVersion = 0;
    std::string platform;
    std::string note;
    int32_t size = 0;
};

struct PatchListHeader {
    int32_t latestPatch = -1;
    int32_t latestCsv = -1;
};

// Splits at the separator without making empty parts; past `maxParts` parts the rest of the text
// becomes one more part.
std::vector<std::string> SplitText(const std::string& text, char separator, int maxParts);
PatchListHeader ParseListHeader(const std::string& line);
// A line with at least 5 fields is valid; a size or base that is not all digits reads as 0.
PatchTask ParseListLine(const std::string& line);

class PatchListReader {
public:
    // The patch list lives in the Caches "tmp" folder while a check runs.
    static constexpr const char* kListPath = "tmp/latest.cfg";
    static constexpr const char* kPlatform = "ios";

    // 0 read, -1 missing or empty (members unchanged).
    int Read();
    // Reads the text of a list (Read's work, without the file).
    void ReadText(const std::string& text);
    // The entry for a client at that patch version: exact, then the latest, then 0.
    PatchTask GetPatchEntry(int32_t patchVersion) const;

    int32_t latestCsvVersion = -1;
    int32_t latestPatchVersion = -1;
    PatchTask csvEntry;
    std::map<int32_t, PatchTask> patchEntries;
};
