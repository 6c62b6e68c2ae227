#pragma once
// The platform layer's one object: the publisher's configuration, the player's platform identity
// (kept in the keychain), the logins against the publisher's account server, the game-service
// player and friends. Results go out as notifications of the default centre.
//
// Threads: the configuration fetch and the platform login run on the main thread. Game-service
// completions (reconciliation, friend resolution) run on the thread that delivers them; the
// identity fields, the keychain and the friend lists are guarded by one mutex, and what they post
// reaches the observers on the main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/AccountServerConnection.h"
#include "Platform/GameService.h"
#include "Platform/Keychain.h"
#include "Platform/TandrelPlayer.h"

class PropertyTree;

class TandrelPlatformIOS {
public:
    static TandrelPlatformIOS& sharedInstance();
    TandrelPlatformIOS();
    ~TandrelPlatformIOS();

    // The stand-ins of the platform services; the defaults are the Linux ones (keychain file
    // under Documents, no game service). Tests put doubles in.
    void SetKeychain(std::unique_ptr<Keychain> keychain);
    // The keychain file of the Documents folder in use; every launch binds it once its folders are set.
    void UseDocumentsKeychain();
    void SetGameService(std::shared_ptr<GameService> service);
    AccountServerConnection& Connection() { return connection_; }
    // Back to the state of a fresh process: no configuration, no identity in memory, no friends.
    void Reset();

    // Configuration.
    // The configuration file's address: "<host>sdk_config-ios/<bundle id>/<short version>/sdkconfig.json".
    static std::string ConfigAddress();
    // Fetches the configuration once, synchronously; nothing arrived leaves every key absent.
    bool loadConfig(const std::string& url);
    // "CONFIG_INFO"[key] of the configuration, nothing when absent or not a text.
    std::optional<std::string> getConfigInfo(const std::string& key) const;
    std::map<std::string, std::string> AllConfigValues() const;

    void resetLocalVars();
    void setNickName(const std::string& nickName);
    // The keychain's "LoginIdType", "RAND" when none.
    std::string getLoginType() const;
    bool isUserAuthenticated() const;

    // Platform login (main thread).
    void loginPlatform();
    int32_t loginPlatformInternal();
    void getLocalUserInfo();
    void onLoginPlatformComplete(int32_t code);

    // Account-server endpoints; null when no reply (or no account-server address).
    std::unique_ptr<PropertyTree> isUserExists(const std::string& playerId);
    std::unique_ptr<PropertyTree> getPlatformUserInfo(const std::string& loginId,
                                                      const std::string& loginIdType);
    std::unique_ptr<PropertyTree> generatePlatformUser();
    void bindPlatformUserAndGameCenterUser(const std::string& previousLoginId,
                                           const std::string& gameCenterId);

    // Game service.
    void loginGameCenter();
    void onLoginGameCenterComplete(const GameServicePlayer& player);
    void switchToAnotherGameCenterUser();

    // Game-service friends (resolution on the completion thread).
    std::vector<TandrelPlayer> loadFriendsData();
    void ResolveFriends(const std::string& localPlayerId, const std::vector<std::string>& friendIds,
                        const std::vector<std::string>& recordIds);
    void inviteFriendJoinGameCenter(const std::vector<std::string>& playerIds);
    std::vector<TandrelPlayer> friendsData() const;
    void setFriendsData(std::vector<TandrelPlayer> players);
    std::vector<std::string> friendsNotInGame() const;

    // Identity, read under the lock.
    int64_t MemberNo() const;
    std::string NickName() const;
    std::string LoginId() const;
    std::string LoginIdType() const;
    std::string SwitchCandidateId() const;

    static constexpr const char* kItemLoginId = "LoginId";
    static constexpr const char* kItemLoginIdType = "LoginIdType";
    static constexpr size_t kMaxInvitationRecipients = 3;

private:
    std::string AccountServer() const;
    bool StoreIdentity(const std::string& loginId, const std::string& loginIdType);
    // The keychain holds the identity in use.
    bool IdentityStored() const;
    int32_t TakeUserInfo(const PropertyTree& reply);
    void PostSwitchOffer(const std::string& name);

    mutable std::mutex mutex_;
    std::unique_ptr<Keychain> keychain_;
    std::shared_ptr<GameService> gameService_;
    AccountServerConnection connection_;

    std::map<std::string, std::string> allConfigInfo_;
    bool gameCenterAvailable_ = false;
    std::string nickName_;
    std::vector<TandrelPlayer> oldFriendsData_;
    std::string loginId_;
    std::string loginIdType_ = "RAND";
    int64_t memberNo_ = -1;
    std::string switchToGCUserId_;
    std::string gcNickName_;
    std::vector<TandrelPlayer> friendsData_;
    std::vector<std::string> friendsNotInGame_;
};
