#pragma once
// A game service for tests: a chosen player signs in and chosen friends load, each completion on a
// thread of its own (as the platform's service delivers them). Records the friend requests, the
// photos asked for and the account page openings.
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/GameService.h"

class GameServiceDouble : public GameService {
public:
    ~GameServiceDouble() override;

    bool IsAvailable() const override { return available; }
    bool IsAuthenticated() const override { return authenticated_; }
    std::optional<GameServicePlayer> LocalPlayer() const override;
    void Authenticate(AuthenticateDone done) override;
    void LoadFriends(FriendsDone done) override;
    void ComposeFriendRequest(const std::vector<std::string>& recipients,
                              const std::string& message) override;
    void LoadPlayerPhoto(const std::string& playerId, PhotoDone done) override;
    void OpenAccountPage() override { ++accountPageOpenings; }

    // Waits until every completion started so far (and those they started) has run.
    void Join();

    bool available = true;
    GameServicePlayer player;
    std::vector<std::string> friendIds;
    std::vector<std::string> recordIds;
    std::vector<std::vector<std::string>> requests;
    std::string requestMessage;
    std::atomic<int> authenticateCalls{0};
    // JPEG bytes by player id; a player without an entry has no photo (empty bytes).
    std::map<std::string, std::string> photos;
    std::vector<std::string> photoRequests;
    std::atomic<int> accountPageOpenings{0};

private:
    void Start(std::function<void()> work);

    std::atomic<bool> authenticated_{false};
    mutable std::mutex mutex_;
    std::vector<std::thread> threads_;
};
