#include "Scene/GameScene/Startup/ZipArchive.h"

#include <unzip.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "Scene/GameScene/Startup/PatchErrorCode.h"

namespace {
constexpr size_t kChunkSize = 10240;

struct UnzipClose {
    void operator()(void* file) const { unzClose(static_cast<unzFile>(file)); }
};
using UnzipHandle = std::unique_ptr<void, UnzipClose>;

UnzipHandle OpenArchive(const std::string& path) { return UnzipHandle(unzOpen64(path.c_str())); }

struct EntryInfo {
    std::string name;
    uint64_t size = 0;
};

bool ReadEntryInfo(unzFile zip, EntryInfo& info) {
    unz_file_info64 header{};
    char name[512] = {};
    if (unzGetCurrentFileInfo64(zip, &header, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    info.name.assign(name, header.size_filename < sizeof(name) ? header.size_filename : sizeof(name) - 1);
    info.size = header.uncompressed_size;
    return true;
}

// Copies the open entry into the file; false on a read error or more bytes than recorded.
// A FIFO at the entry's name would hold the install worker in its open, and the quit that joins
// it: only a regular file is written.
bool CopyEntry(unzFile zip, const std::string& target, uint64_t expected) {
    WritableFile out = OpenFileForWriting(target, false);
    if (!out) return false;
    std::vector<char> buffer(kChunkSize);
    uint64_t written = 0;
    while (true) {
        const int read = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (read < 0) return false;
        if (read == 0) break;
        written += static_cast<uint64_t>(read);
        if (written > expected) return false;
        if (std::fwrite(buffer.data(), 1, static_cast<size_t>(read), out.get()) != static_cast<size_t>(read))
            return false;
    }
    return std::fflush(out.get()) == 0 && written == expected;
}

int ExtractEntry(unzFile zip, const std::string& folder, const EntryInfo& info) {
    // The name is not printed: it may hold anything, a line break or an escape among them.
    if (!IsFlatResourceName(info.name)) {
        LogPrintf(
            "Error : patch archive entry refused: its name (%zu bytes) is not a file name of the patch "
            "folder\n",
            info.name.size());
        return PATCH_ERROR_LIST_NAME;
    }
    if (info.size > kMaxZipEntrySize) {
        LogPrintf("Error : patch archive entry %s refused: %llu bytes, more than an entry may hold (%llu)\n",
                  info.name.c_str(), static_cast<unsigned long long>(info.size),
                  static_cast<unsigned long long>(kMaxZipEntrySize));
        return PATCH_ERROR_ENTRY_SIZE;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) return -1;
    const bool copied = CopyEntry(zip, JoinInFolder(folder, info.name), info.size);
    // Closing checks the CRC of a fully read entry.
    const bool intact = unzCloseCurrentFile(zip) == UNZ_OK;
    return copied && intact ? 0 : -1;
}
}  // namespace

int64_t ZipFileCount(const std::string& archivePath) {
    UnzipHandle zip = OpenArchive(archivePath);
    if (!zip) return -1;
    unz_global_info64 info{};
    if (unzGetGlobalInfo64(zip.get(), &info) != UNZ_OK) return -1;
    const auto count = static_cast<int64_t>(info.number_entry);
    return count > kMaxZipEntries ? -1 : count;
}

int ExtractZipToFolder(const std::string& archivePath, const std::string& folder, UnzipObserver* observer) {
    UnzipHandle zip = OpenArchive(archivePath);
    if (!zip || folder.empty()) return -1;
    unzFile handle = zip.get();
    uint64_t total = 0;
    int32_t index = 0;
    int status = unzGoToFirstFile(handle);
    for (; status == UNZ_OK; status = unzGoToNextFile(handle)) {
        EntryInfo info;
        if (!ReadEntryInfo(handle, info) || ++index > kMaxZipEntries) return -1;
        total += info.size;
        if (total > kMaxZipTotalSize) {
            LogPrintf("Error : patch archive refused: its entries hold more than %llu bytes together\n",
                      static_cast<unsigned long long>(kMaxZipTotalSize));
            return PATCH_ERROR_ENTRY_SIZE;
        }
        if (const int refused = ExtractEntry(handle, folder, info); refused != 0) return refused;
        if (observer) observer->OnUnzipProgress(0, index, info.name, -1);
    }
    // Anything but the end of the entry list is a damaged directory.
    return status == UNZ_END_OF_LIST_OF_FILE ? 0 : -1;
}
