/*
 * Keeps a per-thread chain of scopes: construction makes a scope the current one, destruction puts
 * the outer one back, and the static calls act on the innermost.
 */
#include "ActionScope.h"

#include <utility>

namespace server {
namespace {
thread_local ActionScope* current = nullptr;
}  // namespace

ActionScope::ActionScope(std::string session) : session_(std::move(session)), outer_(current) {
    current = this;
}

ActionScope::~ActionScope() { current = outer_; }

std::string ActionScope::Session() { return current == nullptr ? std::string() : current->session_; }

void ActionScope::Adopt(const std::string& session) {
    if (current != nullptr) current->session_ = session;
}

void ActionScope::OnKept(std::function<void()> change) {
    if (current == nullptr) return change();
    current->kept_.push_back(std::move(change));
}

void ActionScope::Keep() {
    // Moved out first, so a change that itself calls OnKept cannot grow the list being walked.
    std::vector<std::function<void()>> changes = std::move(kept_);
    kept_.clear();
    for (const std::function<void()>& change : changes) change();
}
}  // namespace server
