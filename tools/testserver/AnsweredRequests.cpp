/*
 * Files replies in the answered_request table and finds them again by request, one SQL statement
 * per call on the shared store. Nothing is cached here, so a rollback in the store takes a filed
 * reply with it.
 */
#include "AnsweredRequests.h"

namespace server {
std::optional<std::string> AnsweredRequests::Find(const RequestTarget& target) {
    // The signing key's digest is not part of the match; it is stored for DropKey to delete by.
    StoreStatement read = store_.Query(
        "SELECT reply FROM answered_request WHERE account_no = ? AND signature = ? AND signed_at = ? AND "
        "action = ?");
    read.Bind(1, target.account).Bind(2, target.signature).Bind(3, target.signedAt).Bind(4, target.action);
    // No row gives nullopt, which stays distinct from a stored reply that is empty.
    if (!read.Step()) return std::nullopt;
    return read.Text(0);
}

void AnsweredRequests::Keep(const RequestTarget& target, const std::string& reply, int64_t now) {
    store_
        .Query(
            "INSERT INTO answered_request (account_no, signature, signed_at, action, reply, kept_at, "
            "signed_by) VALUES (?, ?, ?, ?, ?, ?, ?)")
        .Bind(1, target.account)
        .Bind(2, target.signature)
        .Bind(3, target.signedAt)
        .Bind(4, target.action)
        .Bind(5, reply)
        .Bind(6, now)
        .Bind(7, target.signedBy)
        .Run();
}

void AnsweredRequests::DropKey(const std::string& keyDigest) {
    store_.Query("DELETE FROM answered_request WHERE signed_by = ?1").Bind(1, keyDigest).Run();
}

void AnsweredRequests::DropAll() { store_.Query("DELETE FROM answered_request").Run(); }
}  // namespace server
