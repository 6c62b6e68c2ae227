#pragma once
// The game's sound engine: effects by name (the file name without ".caf"), played once or looped,
// and one background track streamed on its own thread. Without an output device the engine runs
// silent: every call still works and simply plays nothing.
#include <AL/alc.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "App/Sound/MusicStreamer.h"

namespace vesk {

class SoundManager {
public:
    // Effects longer than this are refused rather than decoded into memory whole.
    static constexpr int64_t kMaxEffectFrames = 4 * 1024 * 1024;
    // More effects than this at once would exhaust the mixer's sources; extra requests are dropped.
    static constexpr size_t kMaxPlayingEffects = 64;

    // The global engine. Until CreateGlobal runs it is a silent one, so callers never get null.
    static SoundManager& Get();
    // The global engine on the default output device (silent without one), opened when a sound or
    // a track first needs it; hooks music into suspend/resume.
    static void CreateGlobal();
    static void DestroyGlobal();

    static std::unique_ptr<SoundManager> CreateSilent();
    // Opens the named output device, or the default one for null; silent when that fails.
    static std::unique_ptr<SoundManager> CreateForDevice(const char* deviceName = nullptr);
    // Takes ownership of an opened device and its context; tests pass a loopback device here.
    static std::unique_ptr<SoundManager> CreateWithDevice(ALCdevice* device, ALCcontext* context);
    // An engine that opens the named output device (the default one for null) when PlaySound or
    // PlayMusic first needs it. The mixer's context takes megabytes and tens of milliseconds to set
    // up, and the title's first frame plays nothing: opening it there only delayed the first frame.
    static std::unique_ptr<SoundManager> CreateOnFirstUse(const char* deviceName = nullptr);

    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // No output: none could be opened, or none was asked for. An output still to be opened on
    // first use does not count as silent.
    bool IsSilent() const { return device_ == nullptr && !openPending_; }
    // The output device is open (not silent, nor waiting for its first use).
    bool HasOpenDevice() const { return device_ != nullptr; }

    // Opens the output waiting for its first use and decodes the effects into the mixer, on a thread
    // of their own, so that the first press of a button plays at once instead of paying the output's
    // opening (tens of milliseconds) in that frame. Once per engine; nothing while the sound option
    // is off or without an output to open.
    void PrepareInBackground(std::vector<std::string> effects);
    // Waits until the preparation has ended (tests; the engine's end waits too).
    void WaitForPreparation();
    // The effect is decoded into the mixer, ready to play.
    bool IsEffectLoaded(const std::string& name) const;

    // Plays the effect once, or looped until stopped. Nothing plays for an empty name, while the
    // sound option is off, or when the file is missing or damaged. True when it started.
    bool PlaySound(const std::string& name, bool loop);
    // Stops every playing instance of the effect.
    void StopSound(const std::string& name);
    void StopAllSounds();
    // Effects still sounding; finished ones are released first.
    size_t PlayingSoundCount();

    // A run nobody hears (headless) keeps the names of the effects that started, oldest first, at
    // most the newest kPlayRecordLength: the one way to tell afterwards what a moment played.
    // RecordedSoundCount counts every name recorded, also those gone from the record, so a reader
    // can tell which names came after a moment of its own. Turning the record off forgets it;
    // other runs keep nothing.
    static constexpr size_t kPlayRecordLength = 64;
    void KeepPlayRecord(bool keep);
    std::vector<std::string> PlayedSounds() const;
    size_t RecordedSoundCount() const;

    // Remembers the name lower-cased as the current track; unless the music option is off, stops
    // the running track and streams this one from its start, looping.
    void PlayMusic(const std::string& name);
    // PlayMusic with the remembered track, if there is one.
    void ReplayMusic();
    // Stops the track; the remembered name stays.
    void StopMusic();
    bool IsMusicPlaying() const { return music_.IsRunning(); }
    bool IsMusicSounding() const { return music_.IsSounding(); }
    const std::string& GetMusicName() const { return musicName_; }
    // Music volume from 0 to 1; kept across tracks.
    void SetMusicGain(float gain);
    float GetMusicGain() const { return musicGain_; }

    // There is no vibration motor here: logs the request when vibration is enabled. True then.
    bool Vibrate();

    // Music stops while the application is in the background and comes back afterwards.
    void OnSuspend();
    void OnResume();
    void RegisterEngineHooks();

    // The player's options, read at the moment they matter. An unset hook counts as on.
    // Reads the current user's "SoundPanel_Option" and "MusicPanel_Option": only "n" is off.
    void UseUserSettingsForOptions();
    void SetSoundEnabledHook(std::function<bool()> hook);
    void SetMusicEnabledHook(std::function<bool()> hook);
    void SetVibrateEnabledHook(std::function<bool()> hook);

private:
    struct PlayingEffect {
        std::string name;
        ALuint source;
    };

    SoundManager(ALCdevice* device, ALCcontext* context);
    static bool IsOn(const std::function<bool()>& hook);

    // Opens the output waiting for its first use; silent when that fails.
    void OpenPendingDevice();
    ALuint BufferFor(const std::string& name);
    ALuint LoadBuffer(const std::string& name);
    void ReapFinishedEffects();
    void StopEffectsWhere(const std::function<bool(const PlayingEffect&)>& match);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    // Set until the output waiting for its first use is opened (or fails to open).
    std::atomic<bool> openPending_{false};
    std::string pendingDeviceName_;
    bool pendingDefaultDevice_ = true;
    std::mutex openMutex_;
    std::thread preparer_;

    // The playing list and the buffer cache may be touched from any thread.
    mutable std::mutex effectsMutex_;
    std::vector<PlayingEffect> playing_;
    std::map<std::string, ALuint> buffers_;
    bool keepPlayRecord_ = false;
    std::deque<std::string> played_;
    size_t recordedCount_ = 0;

    MusicStreamer music_;
    std::string musicName_;
    float musicGain_ = 1.0f;
    bool suspended_ = false;
    bool resumeMusic_ = false;

    std::function<bool()> soundEnabled_;
    std::function<bool()> musicEnabled_;
    std::function<bool()> vibrateEnabled_;
};

}  // namespace vesk
