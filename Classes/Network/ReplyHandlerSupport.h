#pragma once
// What the feature reply handlers share: the status of a success that lacks its data, the closing
// of "Loading" on every way out, and their one-button messages.
#include <cstddef>
#include <cstdint>
#include <string>

#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "Network/NetworkServices.h"
#include "Network/ServerStatus.h"

// A success that lacks the data it promises: the dispatcher's standard failure popup shows it.
inline constexpr int32_t kDamagedReply = ServerStatus::DamagedReply;

// "Loading" closes on every way out of a handler that closes it itself.
struct CloseLoadingOnReturn {
    CloseLoadingOnReturn() = default;
    CloseLoadingOnReturn(const CloseLoadingOnReturn&) = delete;
    CloseLoadingOnReturn& operator=(const CloseLoadingOnReturn&) = delete;
    ~CloseLoadingOnReturn() { Net::CloseScene("Loading"); }
};

// A handler's own message in a one-button popup without an answer, cut to the bytes its buffer held.
inline void ShowReplyMessage(const std::string& text, size_t maxBytes) {
    Net::ShowBox(OkNotice(CutUtf8(text, maxBytes)));
}

// A reply list of more rows than the bound, or one that is no array, is damaged (a missing list
// is within bounds).
inline bool ListWithinBounds(const PropertyTree& data, const char* key, int32_t maxRows) {
    return data.IsListOfAtMost(key, maxRows);
}

// The reply's status; a reply without one is damaged, never a success.
inline int32_t StatusOrDamaged(const PropertyTree& reply) {
    return reply.HasKey("S") ? reply.GetInt("S") : kDamagedReply;
}
