#pragma once
// The title screen's flags that the login and withdrawal replies set.
#include <string>

class SceneTitle {
public:
    static SceneTitle& Get();

    // While set the title blinks its message; the next tap enters the game.
    bool readyToEnter = false;
    // When the title opens with this set, it starts the platform login by itself.
    bool autoLogin = false;

    void SetAccountName(std::string name) { accountName_ = std::move(name); }
    // The player accepted the switch to another game-service account: it becomes the identity,
    // the player is logged out, and the title logs in again with it.
    void SwitchUser();
    const std::string& AccountName() const { return accountName_; }

    void Reset() { *this = SceneTitle(); }

private:
    std::string accountName_;
};
