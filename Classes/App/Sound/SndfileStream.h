#pragma once
// Reads a PCM CAF file (or any other layout libsndfile knows) from its in-memory image through
// libsndfile's virtual I/O, since our files come from the resource folders as whole images.
#include <sndfile.h>

#include "App/Sound/SoundStream.h"

class SndfileStream : public SoundStream {
public:
    static std::unique_ptr<SndfileStream> Open(FileDataPtr file, std::string& error);
    ~SndfileStream() override;

    int ReadFrames(int16_t* out, int maxFrames) override;
    bool Rewind() override;

    // libsndfile's view of the image: read and seek over the bytes, never write.
    sf_count_t Length() const { return file_->size; }
    sf_count_t Seek(sf_count_t offset, int whence);
    sf_count_t Read(void* out, sf_count_t count);
    sf_count_t Tell() const { return position_; }

private:
    SndfileStream() = default;

    FileDataPtr file_;
    sf_count_t position_ = 0;
    SNDFILE* handle_ = nullptr;
};
