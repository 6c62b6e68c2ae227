#pragma once
// The platform's game service: sign-in of the local player, the player's friends, and the
// friend-request composer. Completions may arrive on any thread.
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
};
