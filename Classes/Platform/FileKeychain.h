#pragma once
// The keychain on Linux: one JSON file readable by its owner only (mode 0600), rewritten
// atomically at every store, holding the items of one service name. Only the first kMaxFileBytes
// are ever read: a longer file whose first bytes hold the items whole (blanks or NULs after them)
// is rewritten with the items alone. A missing or damaged file reads as empty; a damaged file is
// kept aside ("<file>.damaged") before a store writes over it.
#include <cstdint>
#include <string>

#include "Platform/Keychain.h"

class FileKeychain : public Keychain {
public:
    FileKeychain(std::string path, std::string service);

    std::optional<std::string> Read(const std::string& item) const override;
    bool Store(const std::string& item, const std::string& value) override;
    // The file exists but holds no readable items of the service.
    bool IsDamaged() const override;

    static constexpr int kFileMode = 0600;
    // The most of the file read: a few identities take a few hundred bytes, so the rest of a
    // longer file is never read (it was, at every start, whatever its size).
    static constexpr std::uintmax_t kMaxFileBytes = 1024u * 1024u;

private:
    std::string path_;
    std::string service_;
};
