#pragma once
// The platform's game service: sign-in of the local player, the player's friends, and the
// friend-request composer, the players' photos and the account page. Completions may arrive on any
// thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct GameServicePlayer {
    std::string playerId;
    std::string alias;
};

class GameService {
public:
    using AuthenticateDone = std::function<void(const GameServicePlayer& player)>;
    // The friends' ids, then the ids of the player records the service returned for them.
    using FriendsDone = std::function<void(const std::vector<std::string>& friendIds,
                                           const std::vector<std::string>& recordIds)>;
    // The photo as JPEG bytes; empty when the player or the photo could not be had.
    using PhotoDone = std::function<void(const std::string& jpegBytes)>;

    virtual ~GameService() = default;

    virtual bool IsAvailable() const = 0;
    virtual bool IsAuthenticated() const = 0;
    // The signed-in local player; nothing before authentication.
    virtual std::optional<GameServicePlayer> LocalPlayer() const = 0;
    // Starts the sign-in; done runs once the local player is authenticated (errors are only logged).
    virtual void Authenticate(AuthenticateDone done) = 0;
    virtual void LoadFriends(FriendsDone done) = 0;
    virtual void ComposeFriendRequest(const std::vector<std::string>& recipients,
                                      const std::string& message) = 0;
    // The photo of the player with that id, at the size the service delivers.
    virtual void LoadPlayerPhoto(const std::string& playerId, PhotoDone done) = 0;
    // Opens the service's own account page for the local player.
    virtual void OpenAccountPage() = 0;
};
