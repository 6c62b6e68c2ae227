#pragma once
// The keychain on Linux: one JSON file readable by its owner only (mode 0600), rewritten
// atomically at every store, holding the items of one service name. A missing or damaged file
// reads as empty.
#include <string>

#include "Platform/Keychain.h"

class FileKeychain : public Keychain {
public:
    FileKeychain(std::string path, std::string service);

    std::optional<std::string> Read(const std::string& item) const override;
    bool Store(const std::string& item, const std::string& value) override;

    static constexpr int kFileMode = 0600;

private:
    std::string path_;
    std::string service_;
};
