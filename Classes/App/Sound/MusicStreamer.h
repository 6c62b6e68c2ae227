#pragma once
// Streams one looping track on a thread of its own: a few short buffers stay queued on one OpenAL
// source and are refilled from the decoder as the mixer finishes them, so a long track never has
// to be decoded whole. The thread owns every OpenAL object it creates.
#include <AL/al.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "App/Sound/SoundStream.h"

class MusicStreamer {
public:
    MusicStreamer() = default;
    ~MusicStreamer();
    MusicStreamer(const MusicStreamer&) = delete;
    MusicStreamer& operator=(const MusicStreamer&) = delete;

    // Stops what is streaming, then streams `stream` from its current position, looping forever.
    void Start(std::unique_ptr<SoundStream> stream, float gain);
    // Stops the stream and waits for its thread; harmless when nothing streams.
    void Stop();
    // True from Start until Stop, or until the track turned out unplayable.
    bool IsRunning() const { return running_; }
    // True once the first buffers are queued and the source was started.
    bool IsSounding() const { return sounding_; }
    void SetGain(float gain) { gain_ = gain; }

private:
    static constexpr int kBufferCount = 4;

    void Run();
    bool CreateSource(ALuint& source, ALuint* buffers);
    bool FillBuffer(ALuint buffer);
    bool RefillProcessed(ALuint source);
    bool WaitForStop();

    std::unique_ptr<SoundStream> stream_;
    std::vector<int16_t> chunk_;
    std::thread thread_;
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool stopRequested_ = false;
    std::atomic<bool> running_ = false;
    std::atomic<bool> sounding_ = false;
    std::atomic<float> gain_ = 1.0f;
};
