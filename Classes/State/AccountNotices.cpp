/*
 * Keeps one process-wide list of callbacks per notice and calls them in turn with the posted text.
 * A notice posted before it has an observer is dropped, not kept for later.
 */
#include "State/AccountNotices.h"

#include <map>
#include <utility>
#include <vector>

namespace {
std::map<AccountNotice, std::vector<AccountNoticeObserver>>& Observers() {
    static std::map<AccountNotice, std::vector<AccountNoticeObserver>> observers;
    return observers;
}
}  // namespace

void ObserveAccountNotice(AccountNotice notice, AccountNoticeObserver observer) {
    Observers()[notice].push_back(std::move(observer));
}

void PostAccountNotice(AccountNotice notice, const std::string& text) {
    const auto found = Observers().find(notice);
    if (found == Observers().end()) return;
    for (const AccountNoticeObserver& observer : found->second) observer(text);
}
