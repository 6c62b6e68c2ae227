#pragma once
// The account view controller: observes the platform layer's notifications and turns them into
// engine actions (the game login, the nickname popup, the error popups, the switch offer and the
// refresh after the game-service friends were loaded). Its handlers run on the main thread.
#include <functional>
#include <string>

struct PlatformNotification;

class TandrelViewController {
public:
    // Subscribes the handlers to the default notification centre (once per process; again after
    // the centre was emptied).
    static void Create();

    static void afterLoginPlatformDid(const PlatformNotification& notification);
    static void switchUserAlert(const PlatformNotification& notification);
    static void afterLoadFriendsData(const PlatformNotification& notification);
    // The account's nickname changed on the platform: the own town takes it and the screens that
    // show the town's name are told.
    static void afterNicknameChanged(const PlatformNotification& notification);
    // What the screens do once the game-service friends were loaded; filled by the game's start-up,
    // since this layer sees no scene. They run in the order of the members, around the reload of the
    // platform friend list: the portraits and the friend screen's forgetting before it, the shown
    // friend screen's refresh after it.
    struct FriendsLoadedSteps {
        std::function<void()> reloadFieldPortraits;  // the shown town field asks its portraits again
        std::function<void()> clearFriendScreen;     // the friend screen forgets its lists
        std::function<void()> refreshFriendScreen;   // the shown friend screen asks its tab again
    };
    static void SetFriendsLoadedSteps(FriendsLoadedSteps steps);
    // Writes the switch question into the alert about to open; false when there is no alert to
    // write it into. Filled by the alert's folder.
    static void SetSwitchQuestionWriter(std::function<bool(const std::string& question)> writer);

    // The switch question for the other account's name, cut to 299 bytes on a character boundary.
    static std::string SwitchQuestion(const std::string& name);

    // Shown over the nickname screen when the stored identity was lost to a damaged keychain.
    static constexpr const char* kIdentityLostText =
        "本机保存的账号信息已损坏，无法进入原来的小镇。请创建新的昵称。";
};
