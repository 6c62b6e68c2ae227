#pragma once
// A small disk of its own (tmpfs), mounted for a test and unmounted after; it needs root. It is
// mounted over a new folder of its own, or over a folder the test names (a Documents folder, say):
// what the folder held is hidden while it is mounted. Fill takes every byte left, so that the
// next write fails as on a full disk.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/StoreSession.h"

class SmallDisk {
public:
    explicit SmallDisk(const std::string& size, const std::string& over = {})
        : path_(over.empty() ? folder_.path : over) {
        if (mount("tmpfs", path_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    std::string Path(const std::string& name) const { return path_ + "/" + name; }
    // A data folder for a server on the disk.
    std::string DataFolder() const {
        std::filesystem::create_directories(Path("data"));
        return Path("data");
    }
    // Fills every byte left with a file of its own.
    void Fill() const {
        FILE* filler = std::fopen(Path("filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        std::setvbuf(filler, nullptr, _IONBF, 0);
        const std::string chunk(4096, 'x');
        for (size_t size : {chunk.size(), size_t{512}, size_t{1}}) {
            while (std::fwrite(chunk.data(), 1, size, filler) == size) {
            }
            std::clearerr(filler);
        }
        std::fclose(filler);
    }
    void Free() const { std::filesystem::remove(Path("filler")); }
    bool MakeReadOnly() const {
        return mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    StoreDataFolder folder_;
    std::string path_;
    bool mounted_ = false;
    std::string why_;
};
