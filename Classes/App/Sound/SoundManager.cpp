/*
 * Plays named effects through OpenAL sources and hands one music track at a time to the streamer.
 * An engine may start without a device; OpenPendingDevice then opens it for the first sound, track
 * or background preparation, and a failed opening leaves the engine silent. PlaySound takes a
 * decoded buffer from the cache, or loads it, and puts it on a new source that stays in the
 * playing list until it is stopped or reaped. effectsMutex_ covers that list, the cache and the
 * play record; openMutex_ covers the opening, which comes before effectsMutex_ is taken.
 */
#include "App/Sound/SoundManager.h"

#include <AL/al.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "App/EngineHooks.h"
#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/UserSettingsStore.h"

namespace vesk {

namespace {

std::unique_ptr<SoundManager>& GlobalEngine() {
    static std::unique_ptr<SoundManager> engine;
    return engine;
}

std::string ToLowerAscii(std::string text) {
    // tolower is undefined for negative values, so each character goes through unsigned char
    // first.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::unique_ptr<SoundStream> OpenSoundFile(const std::string& name, std::string& error) {
    FileDataPtr file = LoadResourceFile(name + ".caf");
    if (!file) {
        error = "no such file";
        return nullptr;
    }
    return SoundStream::Open(std::move(file), error);
}

}  // namespace

SoundManager& SoundManager::Get() {
    if (!GlobalEngine()) GlobalEngine() = CreateSilent();
    return *GlobalEngine();
}

void SoundManager::CreateGlobal() {
    // The old engine is destroyed first, so its threads have ended and its device is closed before
    // a new one takes its place.
    GlobalEngine().reset();
    GlobalEngine() = CreateOnFirstUse();
    GlobalEngine()->RegisterEngineHooks();
    GlobalEngine()->UseUserSettingsForOptions();
}

void SoundManager::DestroyGlobal() { GlobalEngine().reset(); }

std::unique_ptr<SoundManager> SoundManager::CreateSilent() {
    return std::unique_ptr<SoundManager>(new SoundManager(nullptr, nullptr));
}

std::unique_ptr<SoundManager> SoundManager::CreateForDevice(const char* deviceName) {
    ALCdevice* device = alcOpenDevice(deviceName);
    if (!device) {
        LogPrintf("Sound: no output device, running silent\n");
        return CreateSilent();
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        LogPrintf("Sound: could not create a context, running silent\n");
        alcCloseDevice(device);
        return CreateSilent();
    }
    return CreateWithDevice(device, context);
}

std::unique_ptr<SoundManager> SoundManager::CreateWithDevice(ALCdevice* device, ALCcontext* context) {
    if (!device || !context || !alcMakeContextCurrent(context)) {
        LogPrintf("Sound: unusable device or context, running silent\n");
        // The context has to go before its device, because OpenAL refuses to close a device that
        // still has contexts.
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
        return CreateSilent();
    }
    return std::unique_ptr<SoundManager>(new SoundManager(device, context));
}

std::unique_ptr<SoundManager> SoundManager::CreateOnFirstUse(const char* deviceName) {
    std::unique_ptr<SoundManager> engine(new SoundManager(nullptr, nullptr));
    engine->pendingDefaultDevice_ = deviceName == nullptr;
    if (deviceName) engine->pendingDeviceName_ = deviceName;
    engine->openPending_ = true;
    return engine;
}

void SoundManager::SetSoundEnabledHook(std::function<bool()> hook) { soundEnabled_ = std::move(hook); }

void SoundManager::SetMusicEnabledHook(std::function<bool()> hook) { musicEnabled_ = std::move(hook); }

void SoundManager::SetVibrateEnabledHook(std::function<bool()> hook) { vibrateEnabled_ = std::move(hook); }

bool SoundManager::IsOn(const std::function<bool()>& hook) { return !hook || hook(); }

void SoundManager::PrepareInBackground(std::vector<std::string> effects) {
    // A thread that has finished stays joinable until it is joined, and after that openPending_ is
    // already false, so a second call starts nothing either way.
    if (preparer_.joinable() || !openPending_ || !IsOn(soundEnabled_)) return;
    preparer_ = std::thread([this, effects = std::move(effects)] {
        OpenPendingDevice();
        if (device_ == nullptr) return;
        // The lock is held for the whole batch. A PlaySound arriving meanwhile waits here for the
        // decoding and then finds its buffer in the cache instead of loading it a second time.
        std::lock_guard<std::mutex> lock(effectsMutex_);
        for (const std::string& name : effects) BufferFor(name);
    });
}

void SoundManager::WaitForPreparation() {
    if (preparer_.joinable()) preparer_.join();
}

bool SoundManager::IsEffectLoaded(const std::string& name) const {
    std::lock_guard<std::mutex> lock(effectsMutex_);
    return buffers_.contains(name);
}

void SoundManager::OpenPendingDevice() {
    if (!openPending_) return;
    std::lock_guard<std::mutex> lock(openMutex_);
    // Checked again under the lock: a thread that waited while another opened the device must not
    // open a second one.
    if (!openPending_) return;
    std::unique_ptr<SoundManager> opened =
        CreateForDevice(pendingDefaultDevice_ ? nullptr : pendingDeviceName_.c_str());
    // The opened engine hands its device and context over; it is destroyed as a silent one.
    std::swap(device_, opened->device_);
    std::swap(context_, opened->context_);
    // Cleared last, so a caller that takes the early return above finds the device and context
    // already in place, or null if the opening failed.
    openPending_ = false;
}

SoundManager::SoundManager(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

// The order matters. The preparation thread uses the device and the cache, and the music thread
// deletes its own OpenAL objects, so both must end while the context exists. Sources go before
// buffers, because a buffer still attached to a source cannot be deleted. An engine without a
// device returns early and leaves the current context alone, which lets OpenPendingDevice discard
// the emptied engine it took the device from.
SoundManager::~SoundManager() {
    WaitForPreparation();
    music_.Stop();
    if (device_ == nullptr) return;
    StopAllSounds();
    for (auto& [name, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

bool SoundManager::PlaySound(const std::string& name, bool loop) {
    if (name.empty() || !IsOn(soundEnabled_)) return false;
    OpenPendingDevice();
    if (IsSilent()) return false;
    std::lock_guard<std::mutex> lock(effectsMutex_);
    // Finished effects still hold a source and a place in the list, so they are released before
    // the limit is checked.
    ReapFinishedEffects();
    if (playing_.size() >= kMaxPlayingEffects) {
        LogPrintf("Sound: too many effects playing, dropping %s\n", name.c_str());
        return false;
    }
    ALuint buffer = BufferFor(name);
    if (!buffer) return false;
    ALuint source = 0;
    // OpenAL keeps an error until it is read, so an old one is cleared here; otherwise it would be
    // blamed on the source.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        LogPrintf("Sound: no source free for %s\n", name.c_str());
        return false;
    }
    // Relative to the listener and left at the default position, the effect plays without distance
    // or direction.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    playing_.push_back({name, source});
    if (keepPlayRecord_) {
        // After 70 recorded plays the record holds the newest 64 and recordedCount_ is 70, which
        // shows that the first six are gone.
        if (played_.size() >= kPlayRecordLength) played_.pop_front();
        played_.push_back(name);
        ++recordedCount_;
    }
    return true;
}

void SoundManager::KeepPlayRecord(bool keep) {
    std::lock_guard<std::mutex> lock(effectsMutex_);
    keepPlayRecord_ = keep;
    if (keep) return;
    played_.clear();
    recordedCount_ = 0;
}

std::vector<std::string> SoundManager::PlayedSounds() const {
    std::lock_guard<std::mutex> lock(effectsMutex_);
    // Returns a copy made under the lock, so the caller can walk it while other effects are being
    // recorded.
    return {played_.begin(), played_.end()};
}

size_t SoundManager::RecordedSoundCount() const {
    std::lock_guard<std::mutex> lock(effectsMutex_);
    return recordedCount_;
}

void SoundManager::StopSound(const std::string& name) {
    StopEffectsWhere([&name](const PlayingEffect& effect) { return effect.name == name; });
}

void SoundManager::StopAllSounds() {
    StopEffectsWhere([](const PlayingEffect&) { return true; });
}

size_t SoundManager::PlayingSoundCount() {
    std::lock_guard<std::mutex> lock(effectsMutex_);
    ReapFinishedEffects();
    return playing_.size();
}

void SoundManager::StopEffectsWhere(const std::function<bool(const PlayingEffect&)>& match) {
    if (device_ == nullptr) return;  // nothing played yet
    std::lock_guard<std::mutex> lock(effectsMutex_);
    // The predicate also releases the source, so an entry leaves the list together with the source
    // it names.
    std::erase_if(playing_, [&match](PlayingEffect& effect) {
        if (!match(effect)) return false;
        alSourceStop(effect.source);
        alDeleteSources(1, &effect.source);
        return true;
    });
}

// The caller must hold effectsMutex_. A looping effect does not reach the stopped state by itself,
// so it stays listed until StopSound or StopAllSounds removes it.
void SoundManager::ReapFinishedEffects() {
    std::erase_if(playing_, [](PlayingEffect& effect) {
        ALint state = AL_STOPPED;
        alGetSourcei(effect.source, AL_SOURCE_STATE, &state);
        if (state != AL_STOPPED) return false;
        alDeleteSources(1, &effect.source);
        return true;
    });
}

// The caller must hold effectsMutex_, as PlaySound and the preparation thread do. Returns 0 when
// the effect cannot be loaded.
ALuint SoundManager::BufferFor(const std::string& name) {
    auto found = buffers_.find(name);
    if (found != buffers_.end()) return found->second;
    ALuint buffer = LoadBuffer(name);
    if (buffer) buffers_[name] = buffer;
    return buffer;
}

// Missing or damaged files are not remembered, so a file that arrives with a later patch plays.
ALuint SoundManager::LoadBuffer(const std::string& name) {
    std::string error;
    std::vector<int16_t> samples;
    std::unique_ptr<SoundStream> stream = OpenSoundFile(name, error);
    // The text is set only when reading succeeded but gave no samples, so a real reading error
    // keeps its own reason.
    if (stream && stream->ReadAll(kMaxEffectFrames, samples, error) && samples.empty()) error = "no audio";
    if (!stream || samples.empty()) {
        LogPrintf("Sound: cannot play %s.caf: %s\n", name.c_str(), error.c_str());
        return 0;
    }
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    ALenum format = stream->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
                 stream->SampleRate());
    // One check covers both creating and filling the buffer. If creating failed, the name is still
    // 0, and deleting buffer 0 does nothing.
    if (alGetError() != AL_NO_ERROR) {
        LogPrintf("Sound: cannot load %s.caf into the mixer\n", name.c_str());
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

void SoundManager::PlayMusic(const std::string& name) {
    // Stored before the option is checked, so a track requested while music is off can be started
    // later by ReplayMusic. ToLowerAscii works on its own copy, so ReplayMusic may pass musicName_
    // itself. With music on, an empty name just stops the running track.
    musicName_ = ToLowerAscii(name);
    if (!IsOn(musicEnabled_)) return;
    music_.Stop();
    if (musicName_.empty()) return;
    OpenPendingDevice();
    if (IsSilent()) return;
    std::string error;
    std::unique_ptr<SoundStream> stream = OpenSoundFile(musicName_, error);
    if (!stream) {
        LogPrintf("Music: cannot play %s.caf: %s\n", musicName_.c_str(), error.c_str());
        return;
    }
    music_.Start(std::move(stream), musicGain_);
}

void SoundManager::ReplayMusic() {
    if (!musicName_.empty()) PlayMusic(musicName_);
}

void SoundManager::StopMusic() { music_.Stop(); }

void SoundManager::SetMusicGain(float gain) {
    // clamp would let NaN through, so it is replaced by full volume first.
    musicGain_ = std::isnan(gain) ? 1.0f : std::clamp(gain, 0.0f, 1.0f);
    // A running track picks the new gain up when its thread next wakes; a later track gets it
    // through Start.
    music_.SetGain(musicGain_);
}

bool SoundManager::Vibrate() {
    if (!IsOn(vibrateEnabled_)) return false;
    LogPrintf("Vibrate: no vibration motor on this platform\n");
    return true;
}

void SoundManager::OnSuspend() {
    // A repeated suspend must stop here: the music is already stopped by then, so a second pass
    // would record that nothing was running and the track would not come back.
    if (suspended_) return;
    suspended_ = true;
    // Read before Stop, which clears the running state.
    resumeMusic_ = music_.IsRunning();
    music_.Stop();
}

void SoundManager::OnResume() {
    if (!suspended_) return;
    // The track is opened anew by ReplayMusic, so it comes back from its beginning and not from
    // where it was interrupted.
    suspended_ = false;
    // A scene's own resume hook may have restarted its track already; do not start it twice.
    if (resumeMusic_ && !music_.IsRunning()) ReplayMusic();
    resumeMusic_ = false;
}

void SoundManager::UseUserSettingsForOptions() {
    // The setting is looked up on each call, so a changed option takes effect at the next sound or
    // track. The vibration hook is left as it was.
    soundEnabled_ = [] { return GetUserSetting("SoundPanel_Option") != "n"; };
    musicEnabled_ = [] { return GetUserSetting("MusicPanel_Option") != "n"; };
}

void SoundManager::RegisterEngineHooks() {
    // Through Get(), so the hooks stay valid when the global engine is replaced.
    EngineHooks::Get().onSuspend.push_back([] { SoundManager::Get().OnSuspend(); });
    EngineHooks::Get().onResume.push_back([] { SoundManager::Get().OnResume(); });
}

}  // namespace vesk
