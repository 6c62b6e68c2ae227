#pragma once
// A decoded CAF sound read as 16-bit interleaved frames, either whole (effects) or piece by piece
// (music). PCM files go through libsndfile; IMA4 files through our own decoder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/FileData.h"

class SoundStream {
public:
    virtual ~SoundStream() = default;

    // Opens a CAF file image; null with a reason in `error` when the file is damaged or of a kind
    // we cannot play. The stream keeps the image.
    static std::unique_ptr<SoundStream> Open(FileDataPtr file, std::string& error);

    int Channels() const { return channels_; }
    int SampleRate() const { return sampleRate_; }
    // Frames the file declares; reading may end earlier if the audio runs short.
    int64_t FrameCount() const { return frameCount_; }

    // Reads up to maxFrames frames into `out` (channels × maxFrames samples). Returns the frames
    // read, 0 at the end, -1 when the audio turns out damaged.
    virtual int ReadFrames(int16_t* out, int maxFrames) = 0;
    // Goes back to the first frame. False when that failed.
    virtual bool Rewind() = 0;

    // Reads every frame from the current position. False (and `samples` empty) when the sound is
    // longer than maxFrames or damaged.
    bool ReadAll(int64_t maxFrames, std::vector<int16_t>& samples, std::string& error);

protected:
    int channels_ = 0;
    int sampleRate_ = 0;
    int64_t frameCount_ = 0;
};
