#pragma once
// An owned file image: `size` bytes followed by one NUL, so text readers can treat it as a C string.
#include <cstdint>
#include <memory>
#include <string_view>

struct FileData {
    int32_t size = 0;
    std::unique_ptr<char[]> bytes;

    const char* data() const;
    std::string_view view() const;
};

using FileDataPtr = std::unique_ptr<FileData>;

// Builds a FileData holding a copy of the given bytes.
FileDataPtr MakeFileData(std::string_view contents);

// Releases a file image; safe on an empty pointer.
void ReleaseFileData(FileDataPtr& file);
