/*
 * Answers sign-in, friend and photo requests on separate threads. Each request copies what it
 * needs under mutex_, then Start launches a thread that passes the copies to the callback, so the
 * callback runs without the lock and may call the double again. Join collects the threads.
 */
#include "support/GameServiceDouble.h"

// Destroying a std::thread that is still joinable ends the program, so all are joined first.
GameServiceDouble::~GameServiceDouble() { Join(); }

std::optional<GameServicePlayer> GameServiceDouble::LocalPlayer() const {
    if (!authenticated_) return std::nullopt;
    std::lock_guard lock(mutex_);
    return player;
}

void GameServiceDouble::Start(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    threads_.emplace_back(std::move(work));
}

void GameServiceDouble::Authenticate(AuthenticateDone done) {
    ++authenticateCalls;
    GameServicePlayer signedIn;
    {
        std::lock_guard lock(mutex_);
        signedIn = player;
    }
    Start([this, done, signedIn] {
        // Set before done runs, so the callback already finds the player through LocalPlayer.
        authenticated_ = true;
        done(signedIn);
    });
}

void GameServiceDouble::LoadFriends(FriendsDone done) {
    std::vector<std::string> ids, records;
    {
        std::lock_guard lock(mutex_);
        ids = friendIds;
        records = recordIds;
    }
    Start([done, ids, records] { done(ids, records); });
}

void GameServiceDouble::ComposeFriendRequest(const std::vector<std::string>& recipients,
                                             const std::string& message) {
    std::lock_guard lock(mutex_);
    requests.push_back(recipients);
    requestMessage = message;
}

void GameServiceDouble::LoadPlayerPhoto(const std::string& playerId, PhotoDone done) {
    std::string bytes;
    {
        std::lock_guard lock(mutex_);
        photoRequests.push_back(playerId);
        const auto found = photos.find(playerId);
        if (found != photos.end()) bytes = found->second;
    }
    Start([done, bytes] { done(bytes); });
}

void GameServiceDouble::Join() {
    while (true) {
        std::vector<std::thread> running;
        {
            std::lock_guard lock(mutex_);
            // The threads are joined outside the lock, because a callback may need it to start
            // another; the loop ends when a pass finds none.
            running.swap(threads_);
        }
        if (running.empty()) return;
        for (std::thread& thread : running) thread.join();
    }
}
