// A sound file as the bundle or a patch would bring it: the CAF chunk reader, then every frame
// decoded (PCM through libsndfile, IMA4 through the game's decoder) within the effect size limit.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "App/FileData.h"
#include "App/Sound/SoundManager.h"
#include "App/Sound/SoundStream.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceGameLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    std::unique_ptr<SoundStream> stream =
        SoundStream::Open(MakeFileData(std::string_view(reinterpret_cast<const char*>(data), size)), error);
    if (!stream) return 0;
    std::vector<int16_t> samples;
    stream->ReadAll(vesk::SoundManager::kMaxEffectFrames, samples, error);
    if (stream->Rewind()) {
        std::vector<int16_t> piece(static_cast<size_t>(stream->Channels()) * 512);
        while (stream->ReadFrames(piece.data(), 512) > 0) {
        }
    }
    return 0;
}
