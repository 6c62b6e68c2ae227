#pragma once
// An OpenAL Soft loopback device: the mix is rendered into memory on demand instead of reaching a
// sound card, so tests can measure what the engine plays.
#include <AL/alc.h>

#include <memory>
#include <vector>

#include "App/Sound/SoundManager.h"

class LoopbackMixer {
public:
    static constexpr int kRate = 44100;

    // Opens the device and hands it, with a context, to a new engine. Null engine when the
    // loopback extension is missing.
    std::unique_ptr<vesk::SoundManager> CreateEngine();

    // Renders the next `seconds` of the mix; the left channel of the stereo output.
    std::vector<float> Render(double seconds);

private:
    ALCdevice* device_ = nullptr;
};

// Root mean square level of the samples.
double Rms(const std::vector<float>& samples);
// Frequency estimated from upward zero crossings.
double ZeroCrossingFrequency(const std::vector<float>& samples, int rate);
