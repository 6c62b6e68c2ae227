#pragma once
// The data versions in force: "current_version.cfg" in the bundle describes the shipped data, the
// copy in Caches the installed patches. Nothing is cached; every call reads the copies again.
#include <cstdint>
#include <string>

// The CSV master-table version and the patch version of a set of data.
struct DataVersions {
    int32_t csv = 0;
    int32_t patch = 0;

    // CSV version in the low 32 bits, patch version in the high 32 bits.
    uint64_t Pack() const;
    static DataVersions Unpack(uint64_t packed);
};

inline constexpr const char* kCurrentVersionFileName = "current_version.cfg";
// The largest copy read: two "Key:number" lines take about fifty bytes, so this is generous.
inline constexpr std::uintmax_t kMaxVersionFileBytes = 4096;

// Parses a copy's text: "Key:value" lines up to the first empty line; unknown keys are ignored.
DataVersions ParseVersionsText(const std::string& text);
uint64_t ReadBundleVersions();
uint64_t ReadCachesVersions();
uint64_t ReadVersionsFileAt(const std::string& path);
// Replaces the Caches copy in one atomic step.
void WriteCurrentVersion(int32_t csv, int32_t patch);
// At start-up: an interrupted patch installation is finished or purged first (PatchInstallJournal);
// then installed patches older than the bundle in either number are thrown away (the
// patch folder only; other caches stay) and the bundle's numbers written.
void InitCurrentVersion();
// The Caches copy when both its numbers are non-zero, else the bundle copy.
uint64_t GetCurrentVersions();
