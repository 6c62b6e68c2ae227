#pragma once
// The platform layer of one test: its own Documents (keychain file) and analytics log, the
// configuration pointed at a local test server (or at nothing), the account view controller
// subscribed, and the scene, popup and analytics calls recorded. Everything is reset afterwards.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/GameServiceDouble.h"
#include "support/NetworkRecorder.h"
#include "support/TempFolders.h"

class TestServer;

class PlatformTestBed {
public:
    static constexpr const char* kBundleId = "org.dragontown.client";

    // With a server: the client's protocol and the configuration host point at it.
    explicit PlatformTestBed(const TestServer* server = nullptr);
    ~PlatformTestBed();

    // The keychain file's item; nothing when absent.
    std::optional<std::string> KeychainItem(const std::string& item) const;
    std::string KeychainPath() const { return folders.Documents() + "/keychain.json"; }
    // Puts the double in as the game service.
    void UseGameServiceDouble();
    // The analytics log's lines.
    std::vector<std::string> AnalyticsLines() const;

    TempFolders folders;
    NetworkRecorder recorder;
    std::shared_ptr<GameServiceDouble> gameService;
};
