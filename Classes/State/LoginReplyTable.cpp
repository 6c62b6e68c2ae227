/*
 * Walks one constexpr table to read a login reply in a fixed order. A row with a player state
 * function calls it; a row without one calls the reader a folder registered under the same index,
 * or does nothing if none is there. The enum value is the index into both arrays, which the
 * compile-time check below guarantees. Folders must register before the reply is read, since a
 * later reader sees only later replies.
 */
#include "State/LoginReplyTable.h"

#include <array>
#include <utility>

#include "App/Log.h"
#include "State/LoginReplyParts.h"

namespace {

using StateReader = void (*)(const LoginReply& login);

struct LoginReplyPlace {
    LoginReplyPart part;
    StateReader stateReader;  // null: a place a folder fills
};

constexpr int32_t kPartCount = static_cast<int32_t>(LoginReplyPart::Count);

// Every part in the order read.
constexpr std::array<LoginReplyPlace, kPartCount> kLoginReplyOrder = {{
    {LoginReplyPart::ServerClock, ReadLoginServerClock},
    {LoginReplyPart::AccountReport, nullptr},
    {LoginReplyPart::OwnAccount, ReadLoginOwnAccount},
    {LoginReplyPart::Notices, nullptr},
    {LoginReplyPart::AccountState, ReadLoginAccountState},
    {LoginReplyPart::OwnNickname, nullptr},
    {LoginReplyPart::TownState, ReadLoginTownState},
    {LoginReplyPart::FieldHud, nullptr},
    {LoginReplyPart::Events, nullptr},
    {LoginReplyPart::FeatureFlags, ReadLoginFeatureFlags},
    {LoginReplyPart::PlatformFriends, nullptr},
    {LoginReplyPart::Prologue, ReadLoginPrologue},
    {LoginReplyPart::FieldIntro, nullptr},
    {LoginReplyPart::QuestDialogue, nullptr},
    {LoginReplyPart::FirstQuest, nullptr},
    {LoginReplyPart::LoginCompleted, ReadLoginCompleted},
    {LoginReplyPart::TitleWaitsForTap, nullptr},
    {LoginReplyPart::EnterGame, ReadLoginEnterGame},
    {LoginReplyPart::GiftLists, nullptr},
    {LoginReplyPart::EventPresents, nullptr},
    {LoginReplyPart::FriendScreen, nullptr},
    {LoginReplyPart::LostRequest, ReadLoginLostRequest},
}};

// A row left out fails too: the array's last element is then zero-initialised, so its part reads 0
// where 21 is expected.
constexpr bool ListedInPartOrder() {
    for (int32_t i = 0; i < kPartCount; ++i) {
        if (static_cast<int32_t>(kLoginReplyOrder[static_cast<size_t>(i)].part) != i) return false;
    }
    return true;
}
static_assert(ListedInPartOrder(), "the login reply's table lists each part once, in the parts' order");

// A function-local static is built on first use, so folders can register from their own static
// initialisers, whatever order those run in.
std::array<LoginReplyReader, kPartCount>& FolderReaders() {
    static std::array<LoginReplyReader, kPartCount> readers;
    return readers;
}

}  // namespace

bool RegisterLoginReplyPart(LoginReplyPart part, LoginReplyReader reader) {
    const int32_t index = static_cast<int32_t>(part);
    // The range test comes first because it guards the table look-up; Count itself is refused as
    // well.
    if (index < 0 || index >= kPartCount ||
        kLoginReplyOrder[static_cast<size_t>(index)].stateReader != nullptr) {
        LogPrintf("Error : login reply part %d is not a folder's to read\n", index);
        return false;
    }
    // An empty reader is accepted and makes the place skipped again.
    FolderReaders()[static_cast<size_t>(index)] = std::move(reader);
    return true;
}

void ReadLoginReply(const LoginReply& login) {
    for (size_t i = 0; i < kLoginReplyOrder.size(); ++i) {
        if (const StateReader own = kLoginReplyOrder[i].stateReader) {
            own(login);
        } else if (const LoginReplyReader& reader = FolderReaders()[i]) {
            reader(login);
        }
    }
}
