#pragma once
// Reading patch archives (zip through minizip). Entries must be flat file names; counts and sizes
// are bounded so a damaged or hostile archive fails instead of filling memory or disk.
#include <cstdint>
#include <string>

// Told about every entry written by the extraction.
class UnzipObserver {
public:
    virtual ~UnzipObserver() = default;
    virtual void OnUnzipProgress(int32_t archive, int32_t index, const std::string& name, int32_t status) = 0;
};

inline constexpr int64_t kMaxZipEntries = 4096;
inline constexpr uint64_t kMaxZipEntrySize = 64ull * 1024 * 1024;
inline constexpr uint64_t kMaxZipTotalSize = 256ull * 1024 * 1024;

// Number of entries; -1 when the archive cannot be opened or read, or holds more than the cap.
int64_t ZipFileCount(const std::string& archivePath);
// Writes every entry as folder + "/" + name. 0 when all were written whole (length and CRC as
// recorded); at the first entry refused, the check that refused it: PATCH_ERROR_LIST_NAME for a
// name that is no plain file name, PATCH_ERROR_ENTRY_SIZE for an entry (or the entries together)
// past their bound, -1 for a damaged archive or entry. Entries written before stay.
int ExtractZipToFolder(const std::string& archivePath, const std::string& folder, UnzipObserver* observer);
