#include "RequestLog.h"

#include <cstdio>

#include "RequestName.h"
#include "ServerJson.h"

namespace server {
void RequestLog::Add(LoggedRequest request) {
    // The console shows what was asked, not the keys and signatures that came with it, and only as
    // names: whoever sends a request writes nothing else into the terminal.
    const auto m = request.fields.find("m"), f = request.fields.find("f");
    const bool hasM = m != request.fields.end(), hasF = f != request.fields.end();
    std::printf("testserver: %s %s %s/%s signature %s\n", request.channel.c_str(), request.path.c_str(),
                ConsoleName(hasM ? m->second : "", hasM).c_str(),
                ConsoleName(hasF ? f->second : "", hasF).c_str(), request.signatureOk ? "ok" : "BAD");
    std::fflush(stdout);
    if (!keep_ || !request.decoded || !request.routeKnown) return;
    const size_t size = SizeOf(request);
    if (size > maxBytes_) return;
    std::lock_guard lock(mutex_);
    while (!entries_.empty() && (entries_.size() >= maxEntries_ || bytes_ + size > maxBytes_)) {
        bytes_ -= SizeOf(entries_.front());
        entries_.pop_front();
    }
    bytes_ += size;
    entries_.push_back(std::move(request));
}

size_t RequestLog::SizeOf(const LoggedRequest& request) {
    // A fixed share for each entry and member, so that many empty ones count too.
    constexpr size_t kEntry = 128, kMember = 64;
    size_t size = kEntry + request.channel.size() + request.path.size();
    for (const auto& [key, value] : request.fields) size += kMember + key.size() + value.size();
    return size;
}

std::string RequestLog::ToJson() const {
    std::lock_guard lock(mutex_);
    Json array(cJSON_CreateArray());
    for (const LoggedRequest& entry : entries_) {
        cJSON* item = cJSON_CreateObject();
        cJSON_AddStringToObject(item, "channel", entry.channel.c_str());
        cJSON_AddStringToObject(item, "path", entry.path.c_str());
        cJSON_AddBoolToObject(item, "decoded", entry.decoded);
        cJSON_AddBoolToObject(item, "signature_ok", entry.signatureOk);
        // The request's own members stay under one key, apart from what the server observed: a
        // request may name a member "channel" or "signature_ok" too.
        cJSON* fields = cJSON_AddObjectToObject(item, "fields");
        for (const auto& [key, value] : entry.fields)
            cJSON_AddStringToObject(fields, key.c_str(), value.c_str());
        cJSON_AddItemToArray(array.get(), item);
    }
    return PrintJson(array.get());
}

void RequestLog::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    bytes_ = 0;
}
}  // namespace server
