/*
 * Builds owned byte images and lends out pointers into them.
 */
#include "App/FileData.h"

#include <cstring>

const char* FileData::data() const { return bytes.get(); }

std::string_view FileData::view() const { return std::string_view(bytes.get(), static_cast<size_t>(size)); }

FileDataPtr MakeFileData(std::string_view contents) {
    auto file = std::make_unique<FileData>();
    file->size = static_cast<int32_t>(contents.size());
    // For "abc", size is 3 and four bytes are allocated.
    file->bytes = std::make_unique<char[]>(contents.size() + 1);
    // An empty view may carry a null pointer, which memcpy must not receive.
    if (!contents.empty()) std::memcpy(file->bytes.get(), contents.data(), contents.size());
    file->bytes[contents.size()] = '\0';
    return file;
}

void ReleaseFileData(FileDataPtr& file) { file.reset(); }
