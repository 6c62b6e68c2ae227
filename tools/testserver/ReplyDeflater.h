#pragma once
// The zlib stream of a reply, written by deflate streams kept from one reply to the next. A stream
// made and freed for every reply (what compress() does) costs a quarter of a MiB of state each
// time, and the heap handed back after it is faulted in again by the next reply: early in a run
// that was most of an action's CPU. The streams are shared by the connection threads, which come
// and go with their connections; no more are kept than replies were ever written at once.
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

typedef struct z_stream_s z_stream;

namespace server {
class ReplyDeflater {
public:
    // The zlib stream (RFC 1950) of the text at the default level, as compress() writes it.
    static std::vector<uint8_t> Compress(const std::string& text);

    ~ReplyDeflater();

private:
    static ReplyDeflater& Shared();
    // A kept stream, reset, or a new one; nothing when zlib cannot make one.
    z_stream* Take();
    void Give(z_stream* stream);

    std::mutex mutex_;
    std::vector<z_stream*> idle_;
};
}  // namespace server
