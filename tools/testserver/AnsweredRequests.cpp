#include "AnsweredRequests.h"

#include "ServerCodec.h"

namespace server {
std::string AnsweredRequests::KeyOf(const std::map<std::string, std::string>& fields) {
    std::string text;
    // The members the signature covers, and the signature itself.
    for (const char* name : {"k", "m", "f", "t", "j", "e"}) {
        const auto found = fields.find(name);
        text += found == fields.end() ? std::string() : found->second;
        text += '\n';
    }
    return ServerCodec::Md5Hex(text);
}

std::optional<std::string> AnsweredRequests::Find(const std::string& key) {
    StoreStatement read = store_.Query("SELECT reply FROM answered_request WHERE request_key = ?1");
    if (!read.Bind(1, key).Step()) return std::nullopt;
    return read.Text(0);
}

void AnsweredRequests::Keep(const std::string& key, int account, const std::string& reply, int64_t now,
                            int64_t keepSeconds) {
    store_.Query("DELETE FROM answered_request WHERE answered < ?1").Bind(1, now - keepSeconds).Run();
    store_
        .Query(
            "INSERT INTO answered_request (request_key, account_no, reply, answered) VALUES (?1, ?2, ?3, ?4)")
        .Bind(1, key)
        .Bind(2, account)
        .Bind(3, reply)
        .Bind(4, now)
        .Run();
}
}  // namespace server
