#pragma once
// A part of the game server that decides the requests of some actions itself, from its own copy of
// the master tables and what it remembers per account, instead of answering with the fixture file
// alone. The game server asks each desk in turn whether it handles a request.
#include <string>
struct cJSON;

namespace server {
// The status of a request whose price the account does not hold, whichever desk refuses it.
inline constexpr int kPriceNotHeld = -9;

class GameDesk {
public:
    virtual ~GameDesk() = default;

    virtual bool Handles(const std::string& category, const std::string& action) const = 0;
    // The reply to category/action from the account; `fixture` is the action's fixture text.
    virtual std::string Reply(int account, const std::string& category, const std::string& action,
                              const std::string& body, const std::string& fixture) = 0;
    // A one-shot reply a test queued is about to answer a request this desk handles: what it says
    // may matter to the account's later requests; `body` is what the request asked.
    virtual void NoteQueuedReply(int /*account*/, const std::string& /*category*/,
                                 const std::string& /*action*/, const std::string& /*body*/,
                                 const std::string& /*reply*/) {}
    // An account logged in with this reply's data: what it holds (its buffs) may change what the
    // desk charges it later.
    virtual void NoteLogin(int /*account*/, const cJSON* /*reply*/) {}
    // The same account's login request (its "a" names the app version the client runs).
    virtual void NoteLoginRequest(int /*account*/, const cJSON* /*request*/) {}
    // Puts what the desk keeps of the account into the data of a login the store serves (not one
    // a test queued), before NoteLogin; and into the data of a resume reply, which holds only the
    // town's members that may change meanwhile (no fixture members to rewrite).
    virtual void PutLogin(int /*account*/, cJSON* /*data*/) {}
    // The same for the members of such a login's reply beside its data (the museum progress "M").
    virtual void PutLoginReply(int /*account*/, cJSON* /*reply*/) {}
    // The action this successful reply answers raised the account's town from level `before` to
    // `level`: what the desk gives for the levels reached is granted inside the action's
    // transaction and told in the reply, whose status array is put in afterwards.
    virtual void PutLevelReached(int /*account*/, int /*before*/, int /*level*/, cJSON* /*reply*/) {}
};
}  // namespace server
