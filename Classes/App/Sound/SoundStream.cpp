/*
 * Chooses a decoder for a CAF image and drains the resulting stream into one sample buffer. Open
 * parses the header to pick the decoder by format id, then refuses the stream when its channel
 * count differs from the header's. ReadAll relies on the channel and frame counts held by the
 * stream and calls ReadFrames until the declared length is reached or the audio ends.
 */
#include "App/Sound/SoundStream.h"

#include <cmath>

#include "App/Sound/CafFile.h"
#include "App/Sound/Ima4Stream.h"
#include "App/Sound/SndfileStream.h"

std::unique_ptr<SoundStream> SoundStream::Open(FileDataPtr file, std::string& error) {
    if (!file || file->size <= 0) {
        error = "empty file";
        return nullptr;
    }
    CafFile caf;
    if (!caf.Parse(file->view(), error)) return nullptr;
    std::unique_ptr<SoundStream> stream;
    if (caf.Description().formatId == CafFile::kFormatIma4) {
        stream = Ima4Stream::Open(caf, std::move(file), error);
    } else {
        stream = SndfileStream::Open(std::move(file), error);
    }
    if (stream && stream->channels_ != static_cast<int>(caf.Description().channelsPerFrame)) {
        error = "channel count disagrees with the description";
        return nullptr;
    }
    return stream;
}

bool SoundStream::ReadAll(int64_t maxFrames, std::vector<int16_t>& samples, std::string& error) {
    samples.clear();
    if (frameCount_ > maxFrames) {
        error = "sound too long (" + std::to_string(frameCount_) + " frames)";
        return false;
    }
    samples.resize(static_cast<size_t>(frameCount_) * channels_);
    int64_t filled = 0;
    while (filled < frameCount_) {
        // At most 65536 frames per call, so a 64-bit remainder always fits the int.
        int chunk = static_cast<int>(std::min<int64_t>(frameCount_ - filled, 1 << 16));
        int got = ReadFrames(samples.data() + filled * channels_, chunk);
        if (got < 0) {
            samples.clear();
            error = "damaged audio data";
            return false;
        }
        // Audio shorter than declared is not an error: the buffer is trimmed below to the frames
        // read.
        if (got == 0) break;
        filled += got;
    }
    samples.resize(static_cast<size_t>(filled) * channels_);
    return true;
}
