#pragma once
// What the account's replies tell the screens. The player state posts a notice; the folders that
// show it observe it (registered at start-up, run in the order registered), so a reply handler of
// the state needs to know no screen.
#include <functional>
#include <string>

enum class AccountNotice {
    LevelUp,               // the town's new level, as text
    NewPresent,            // a present waits in the gift box
    PopupMessage,          // the server's popup text
    FriendProfilesLoaded,  // a resume brought the friends' profiles
    TownResumed,           // a resume refreshed the own town
    Withdrawn,             // the account was given up
    LoggedOut,             // the player logged out
    TownDragonAdded,       // a dragon came to the own town (hatched, bought, given)
    TownDragonRemoved,     // a dragon left the own town (sold)
    TownNameChanged,       // the own town's nickname changed (renamed on the platform)
};

using AccountNoticeObserver = std::function<void(const std::string& text)>;

void ObserveAccountNotice(AccountNotice notice, AccountNoticeObserver observer);
// Runs the notice's observers; the text is the notice's (empty where it has none).
void PostAccountNotice(AccountNotice notice, const std::string& text = {});
