/*
 * Compresses reply texts with a shared pool of zlib streams. Compress takes a stream out of the
 * pool, has it to itself while deflating, and gives it back reset; the mutex guards only the list
 * of idle streams.
 */
#include "ReplyDeflater.h"

#include <zlib.h>

#include <memory>

namespace server {
ReplyDeflater& ReplyDeflater::Shared() {
    static ReplyDeflater shared;
    return shared;
}

ReplyDeflater::~ReplyDeflater() {
    for (z_stream* stream : idle_) {
        deflateEnd(stream);
        delete stream;
    }
}

z_stream* ReplyDeflater::Take() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            z_stream* stream = idle_.back();
            idle_.pop_back();
            return stream;
        }
    }
    // Made outside the lock, so other threads need not wait for zlib's allocation. make_unique
    // zeroes the struct, and the null allocator members make zlib use its defaults.
    auto stream = std::make_unique<z_stream>();
    if (deflateInit(stream.get(), Z_DEFAULT_COMPRESSION) != Z_OK) return nullptr;
    return stream.release();
}

void ReplyDeflater::Give(z_stream* stream) {
    // Reset as it goes back, so the next reply starts a fresh stream whatever this one left.
    if (deflateReset(stream) != Z_OK) {
        deflateEnd(stream);
        delete stream;
        return;
    }
    std::lock_guard lock(mutex_);
    idle_.push_back(stream);
}

std::vector<uint8_t> ReplyDeflater::Compress(const std::string& text) {
    ReplyDeflater& shared = Shared();
    z_stream* stream = shared.Take();
    if (stream == nullptr) return {};
    std::vector<uint8_t> out(deflateBound(stream, text.size()));
    stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream->avail_in = static_cast<uInt>(text.size());
    stream->next_out = out.data();
    stream->avail_out = static_cast<uInt>(out.size());
    // deflateBound leaves room for the whole stream: one call finishes it.
    const bool finished = deflate(stream, Z_FINISH) == Z_STREAM_END;
    // total_out has to be read before Give, whose reset sets it to 0. An unfinished stream yields
    // an empty result.
    out.resize(finished ? stream->total_out : 0);
    shared.Give(stream);
    return out;
}
}  // namespace server
