/*
 * Renders an engine's mix into memory and measures it. CreateEngine opens a loopback device and
 * passes it to the engine; Render later pulls frames from that same device, so CreateEngine must
 * have succeeded and the device must still be open. Rms and ZeroCrossingFrequency then reduce the
 * left channel to a level and a pitch.
 */
#include "Sound/LoopbackMixer.h"

#include <AL/alext.h>

#include <cmath>

std::unique_ptr<vesk::SoundManager> LoopbackMixer::CreateEngine() {
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!openLoopback) return nullptr;
    device_ = openLoopback(nullptr);
    if (!device_) return nullptr;
    // Stereo float must match the buffer in Render, which holds two floats per frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kRate,
                                 0};
    ALCcontext* context = alcCreateContext(device_, attributes);
    return vesk::SoundManager::CreateWithDevice(device_, context);
}

std::vector<float> LoopbackMixer::Render(double seconds) {
    static auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    int frames = static_cast<int>(seconds * kRate);
    std::vector<float> stereo(static_cast<size_t>(frames) * 2);
    render(device_, stereo.data(), frames);
    std::vector<float> left(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) left[i] = stereo[2 * i];
    return left;
}

double Rms(const std::vector<float>& samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / samples.size());
}

double ZeroCrossingFrequency(const std::vector<float>& samples, int rate) {
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        // Counts upward crossings only, one per cycle: 100 in 4410 samples at 44100 Hz give 1000
        // Hz.
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
    }
    return static_cast<double>(crossings) * rate / samples.size();
}
