#pragma once
// The login reply is read part by part in one fixed order, listed here. The player state reads
// its own parts; each of the other parts is read by the folder that owns what it fills (the
// platform layer, the title, the field, the shop, the quests, the gift box, the friend screens),
// which puts its reader in the part's place at start-up. A place left empty is skipped.
#include <cstdint>
#include <functional>

class PropertyTree;
class ServerMessageHandler;

enum class LoginReplyPart : int32_t {
    ServerClock,       // state: the game clock from "T" and "UT"; the player is at home
    AccountReport,     // platform: the account's level to the analytics
    OwnAccount,        // state: "NO" (another player forgets the last one's state)
    Notices,           // title: the notice list; the field's notice popup waits for it anew
    AccountState,      // state: event museum chapters, the session key, the own town rebuilt
    OwnNickname,       // title: the platform's nickname, else the title's account name
    TownState,         // state: the rest of the own town, then the parts-grade check
    FieldHud,          // field: a field on show refreshes its resource panel
    Events,            // shop: the daily-bonus calendar and the discount offer of "EVENTS"
    FeatureFlags,      // state: list flags, server switches, lair step; the title's tutorial
    PlatformFriends,   // platform: the platform's friend list is asked for
    Prologue,          // state: whether the prologue comes first
    FieldIntro,        // field: the intro waits for the field
    QuestDialogue,     // quests: the first dialogue is the prologue's
    FirstQuest,        // field: the tutorial's first quest starts
    LoginCompleted,    // state: the handler knows the login is done
    TitleWaitsForTap,  // title: the title waits for the player's tap
    EnterGame,         // state: a relogin or an unnamed town goes on to the game
    GiftLists,         // gift box: its lists start afresh
    EventPresents,     // field: event presents as field events, or the new-present mark
    FriendScreen,      // friend screens: the platform friends shown start afresh
    LostRequest,       // state: what a request whose reply was lost gave, shown after a relogin
    Count
};

struct LoginReply {
    const PropertyTree& reply;
    const PropertyTree& data;  // "D"
    int32_t relogin = 0;       // 1 for a relogin
    ServerMessageHandler& handler;
};

using LoginReplyReader = std::function<void(const LoginReply& login)>;

// Puts a folder's reader in the part's place (replacing the one there). A part the state reads
// itself takes no other reader: false, and nothing changes.
bool RegisterLoginReplyPart(LoginReplyPart part, LoginReplyReader reader);
// Reads every part in order.
void ReadLoginReply(const LoginReply& login);
