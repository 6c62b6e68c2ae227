#include "App/Sound/MusicStreamer.h"

#include <algorithm>
#include <chrono>

#include "App/Log.h"

namespace {

// Each buffer holds a quarter of a second, so four of them ride out a late wake-up of the thread.
constexpr int kBuffersPerSecond = 4;
constexpr auto kRefillInterval = std::chrono::milliseconds(20);

}  // namespace

MusicStreamer::~MusicStreamer() { Stop(); }

void MusicStreamer::Start(std::unique_ptr<SoundStream> stream, float gain) {
    Stop();
    stream_ = std::move(stream);
    chunk_.assign(
        static_cast<size_t>(std::max(1, stream_->SampleRate() / kBuffersPerSecond)) * stream_->Channels(), 0);
    gain_ = gain;
    stopRequested_ = false;
    running_ = true;
    thread_ = std::thread(&MusicStreamer::Run, this);
}

void MusicStreamer::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        stopRequested_ = true;
    }
    wake_.notify_all();
    thread_.join();
    stream_.reset();
    running_ = false;
    sounding_ = false;
}

bool MusicStreamer::WaitForStop() {
    std::unique_lock<std::mutex> lock(wakeMutex_);
    return wake_.wait_for(lock, kRefillInterval, [this] { return stopRequested_; });
}

void MusicStreamer::Run() {
    ALuint source = 0;
    ALuint buffers[kBufferCount] = {};
    if (!CreateSource(source, buffers)) {
        running_ = false;
        return;
    }
    int queued = 0;
    while (queued < kBufferCount && FillBuffer(buffers[queued])) ++queued;
    if (queued > 0) {
        alSourceQueueBuffers(source, queued, buffers);
        alSourcePlay(source);
        sounding_ = true;
    }
    bool playable = queued > 0;
    float appliedGain = gain_;
    while (playable && !WaitForStop()) {
        if (appliedGain != gain_) {
            appliedGain = gain_;
            alSourcef(source, AL_GAIN, appliedGain);
        }
        playable = RefillProcessed(source);
    }
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    alDeleteBuffers(kBufferCount, buffers);
    // An unplayable track ends the stream by itself; a requested stop is finished by Stop.
    if (!playable) {
        running_ = false;
        sounding_ = false;
    }
}

bool MusicStreamer::CreateSource(ALuint& source, ALuint* buffers) {
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        LogPrintf("Music: no sound source available\n");
        return false;
    }
    alGenBuffers(kBufferCount, buffers);
    if (alGetError() != AL_NO_ERROR) {
        LogPrintf("Music: no sound buffers available\n");
        alDeleteSources(1, &source);
        return false;
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_GAIN, gain_);
    return true;
}

// Fills one buffer, going back to the start of the track when it ends. False when the track has
// no audio at all or its data is damaged, so the loop can never spin on an empty track.
bool MusicStreamer::FillBuffer(ALuint buffer) {
    const int channels = stream_->Channels();
    const int wanted = static_cast<int>(chunk_.size()) / channels;
    int filled = 0;
    bool rewound = false;
    while (filled < wanted) {
        int got =
            stream_->ReadFrames(chunk_.data() + static_cast<size_t>(filled) * channels, wanted - filled);
        if (got < 0) {
            LogPrintf("Music: damaged audio data, stopping the track\n");
            return false;
        }
        if (got > 0) {
            filled += got;
            rewound = false;
            continue;
        }
        if (rewound || !stream_->Rewind()) break;
        rewound = true;
    }
    if (filled == 0) return false;
    ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, chunk_.data(), static_cast<ALsizei>(filled * channels * sizeof(int16_t)),
                 stream_->SampleRate());
    return true;
}

bool MusicStreamer::RefillProcessed(ALuint source) {
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        if (!FillBuffer(buffer)) return false;
        alSourceQueueBuffers(source, 1, &buffer);
    }
    // The mixer stops a source whose queue ran dry (the thread was late); start it again.
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(source);
    return true;
}
