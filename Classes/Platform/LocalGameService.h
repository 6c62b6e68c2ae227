#pragma once
// The game service on Linux: there is none. It reports itself unavailable, so the platform layer
// never signs in, binds or loads game-service friends; no game service is ever reached.
#include "Platform/GameService.h"

class LocalGameService : public GameService {
public:
    bool IsAvailable() const override { return false; }
    bool IsAuthenticated() const override { return false; }
    std::optional<GameServicePlayer> LocalPlayer() const override { return std::nullopt; }
    void Authenticate(AuthenticateDone done) override;
    void LoadFriends(FriendsDone done) override;
    void ComposeFriendRequest(const std::vector<std::string>& recipients,
                              const std::string& message) override;
    void LoadPlayerPhoto(const std::string& playerId, PhotoDone done) override;
    void OpenAccountPage() override;
};
