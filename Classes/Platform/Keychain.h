#pragma once
// The device's store of small secret items (the platform identity), keyed by item name under the
// application's service name. Implementations must be safe to call from one thread at a time.
#include <optional>
#include <string>

class Keychain {
public:
    virtual ~Keychain() = default;
    // The item's value; nothing when it was never stored.
    virtual std::optional<std::string> Read(const std::string& item) const = 0;
    // Stores the item, replacing an earlier value. False when it could not be kept.
    virtual bool Store(const std::string& item, const std::string& value) = 0;
    // Whether items were stored but can no longer be read (the store is damaged): what was kept
    // there, the player's identity among it, is lost to the game.
    virtual bool IsDamaged() const { return false; }
};
