/*
 * Lets libsndfile decode a file image that is already in memory. The static callbacks get the
 * stream back from the user pointer and forward to its byte-level Seek, Read and Tell, while
 * ReadFrames and Rewind work in frames on the opened handle. position_ is therefore libsndfile's
 * byte offset in the image, not a playing position.
 */
#include "App/Sound/SndfileStream.h"

#include <algorithm>
#include <cstring>

namespace {

SndfileStream* Self(void* user) { return static_cast<SndfileStream*>(user); }

sf_count_t VirtualLength(void* user) { return Self(user)->Length(); }
sf_count_t VirtualSeek(sf_count_t offset, int whence, void* user) { return Self(user)->Seek(offset, whence); }
sf_count_t VirtualRead(void* out, sf_count_t count, void* user) { return Self(user)->Read(out, count); }
sf_count_t VirtualWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t VirtualTell(void* user) { return Self(user)->Tell(); }

SF_VIRTUAL_IO virtualIo = {VirtualLength, VirtualSeek, VirtualRead, VirtualWrite, VirtualTell};

}  // namespace

std::unique_ptr<SndfileStream> SndfileStream::Open(FileDataPtr file, std::string& error) {
    std::unique_ptr<SndfileStream> stream(new SndfileStream());
    stream->file_ = std::move(file);
    SF_INFO info{};
    // Opening already calls back into the stream to read the header, so file_ must be set before
    // this. On the failure returns below, the destructor closes whatever handle was opened.
    stream->handle_ = sf_open_virtual(&virtualIo, SFM_READ, &info, stream.get());
    if (!stream->handle_) {
        error = std::string("unreadable audio: ") + sf_strerror(nullptr);
        return nullptr;
    }
    if (info.frames < 0 || info.samplerate <= 0) {
        error = "unreadable audio: bad frame count or sample rate";
        return nullptr;
    }
    stream->channels_ = info.channels;
    stream->sampleRate_ = info.samplerate;
    stream->frameCount_ = info.frames;
    return stream;
}

SndfileStream::~SndfileStream() {
    // The handle is closed while file_ still exists, since members are destroyed after this body.
    if (handle_) sf_close(handle_);
}

sf_count_t SndfileStream::Seek(sf_count_t offset, int whence) {
    sf_count_t base = whence == SEEK_CUR ? position_ : whence == SEEK_END ? Length() : 0;
    sf_count_t target = base + offset;
    if (target < 0 || target > Length()) return -1;
    position_ = target;
    return position_;
}

sf_count_t SndfileStream::Read(void* out, sf_count_t count) {
    // A read across the end is cut short: with 10 bytes left, a request for 64 copies 10, and the
    // next one returns 0.
    sf_count_t available = std::max<sf_count_t>(0, Length() - position_);
    sf_count_t n = std::clamp<sf_count_t>(count, 0, available);
    if (n > 0) std::memcpy(out, file_->data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int SndfileStream::ReadFrames(int16_t* out, int maxFrames) {
    if (maxFrames <= 0) return 0;
    sf_count_t got = sf_readf_short(handle_, out, maxFrames);
    // Zero frames mean either the end or a failure; only the error state tells them apart.
    // MusicStreamer rewinds on 0 but gives the track up on -1.
    if (got == 0 && sf_error(handle_) != SF_ERR_NO_ERROR) return -1;
    return static_cast<int>(got);
}

bool SndfileStream::Rewind() { return sf_seek(handle_, 0, SEEK_SET) == 0; }
