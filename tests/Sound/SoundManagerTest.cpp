/*
 * Plays fixture tones through the sound engine and checks its output by level and pitch, and its
 * state by its getters. The fixture's engine plays into a loopback device whose clock moves only
 * when Render is called, while the music thread works in real time, so the music tests mix
 * rendering with short sleeps. The later tests make engines on the default output or on one that
 * cannot be opened, and check state alone. The bundle folder, engine hooks, user settings and
 * global engine are shared by the whole process, so tests set up the ones they depend on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "App/EngineHooks.h"
#include "App/ResourceFolders.h"
#include "App/Sound/SoundManager.h"
#include "App/UserSettingsStore.h"
#include "Sound/LoopbackMixer.h"
#include "support/TempFolders.h"

namespace {

constexpr double kAudible = 0.1;  // the fixtures' tones mix in at about 0.25 RMS
// About 250 times below the level of a sounding tone.
constexpr double kSilent = 1e-3;

// Members are destroyed in reverse order, so the engine goes first, while the mixer and the
// temporary folders still exist.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFolders::Get().SetBundle(FixturePath("sound"));
        engine_ = mixer_.CreateEngine();
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can use engine_
        // without a null check.
        ASSERT_TRUE(engine_) << "OpenAL Soft's loopback device is needed";
        ASSERT_FALSE(engine_->IsSilent());
    }

    // The music thread fills its first buffers asynchronously.
    bool WaitForMusic() {
        // Polls for up to 2 seconds (200 times 10 ms) and returns as soon as the music sounds. The
        // state is read once more after the loop, so a start during the last sleep still counts.
        for (int i = 0; i < 200 && !engine_->IsMusicSounding(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return engine_->IsMusicSounding();
    }

    // Renders and drops a little, so gain ramps and stopped sources have settled.
    void Settle() { mixer_.Render(0.05); }

    TempFolders folders_;
    LoopbackMixer mixer_;
    std::unique_ptr<vesk::SoundManager> engine_;
};

void ExpectTone(const std::vector<float>& mix, double frequency, const std::string& what) {
    EXPECT_GT(Rms(mix), kAudible) << what;
    // The 3% tolerance allows 970 to 1030 Hz for the 1000 Hz tone. Over 0.1 s one crossing is
    // worth 10 Hz, so that is three crossings either way.
    EXPECT_NEAR(ZeroCrossingFrequency(mix, LoopbackMixer::kRate), frequency, frequency * 0.03) << what;
}

}  // namespace

TEST_F(SoundManagerTest, EffectSoundsAtItsFrequencyUntilStopped) {
    for (const char* name : {"tone_pcm", "tone_ima4"}) {
        ASSERT_TRUE(engine_->PlaySound(name, false)) << name;
        ExpectTone(mixer_.Render(0.1), 1000, name);
        EXPECT_EQ(engine_->PlayingSoundCount(), 1u) << name;
        engine_->StopSound(name);
        Settle();
        // This window covers 0.15 to 0.25 s after the start, when the 0.25 s tone would still
        // sound, so silence here comes from StopSound and not from the tone's end.
        EXPECT_LT(Rms(mixer_.Render(0.1)), kSilent) << name;
        EXPECT_EQ(engine_->PlayingSoundCount(), 0u) << name;
    }
}

TEST_F(SoundManagerTest, LoopedEffectOutlastsItsLengthAndAOneShotEnds) {
    struct Case {
        bool loop;
        bool soundingAfterEnd;
        size_t playing;
    };
    for (const Case c : {Case{true, true, 1}, Case{false, false, 0}}) {
        ASSERT_TRUE(engine_->PlaySound("tone_pcm", c.loop));
        // The level is then measured from 0.6 to 0.7 s, well after a single pass has ended and in
        // the third pass of a loop.
        mixer_.Render(0.6);  // the tone lasts 0.25 s
        double level = Rms(mixer_.Render(0.1));
        EXPECT_EQ(level > kAudible, c.soundingAfterEnd) << "loop " << c.loop << ", level " << level;
        EXPECT_EQ(engine_->PlayingSoundCount(), c.playing) << "loop " << c.loop;
        // Clears the looped sound, which would otherwise add to the level and count of the next
        // case.
        engine_->StopAllSounds();
        Settle();
    }
}

TEST_F(SoundManagerTest, UnplayableNamesPlayNothing) {
    // Gives the name "broken" a file that holds only the four magic bytes, so this case tests a
    // failed decode and not a missing file.
    TempFolders::Write(folders_.Caches() + "/broken.caf", "caff");
    // Joined to the bundle folder, "../sound/tone_pcm" would lead back to a real fixture, so its
    // refusal shows that names with a path are rejected.
    for (const char* name : {"", "missing", "../sound/tone_pcm", "/tmp/tone_pcm", "broken"}) {
        EXPECT_FALSE(engine_->PlaySound(name, false)) << name;
    }
    EXPECT_EQ(engine_->PlayingSoundCount(), 0u);
    for (const char* name : {"missing", "broken"}) {
        engine_->PlayMusic(name);
        // The requested name is kept even when its track cannot play.
        EXPECT_EQ(engine_->GetMusicName(), name);
        EXPECT_FALSE(engine_->IsMusicPlaying()) << name;
    }
    EXPECT_LT(Rms(mixer_.Render(0.1)), kSilent);
}

TEST_F(SoundManagerTest, ThePlayRecordHoldsWhatStartedNewestLastOnlyWhileKept) {
    ASSERT_TRUE(engine_->PlaySound("tone_pcm", false));
    EXPECT_TRUE(engine_->PlayedSounds().empty()) << "nothing is kept before the record is asked for";
    engine_->KeepPlayRecord(true);
    bool soundOn = true;
    // The hook reads soundOn by reference, so each step's value takes effect without setting the
    // hook again.
    engine_->SetSoundEnabledHook([&] { return soundOn; });
    struct Step {
        const char* name;
        bool soundOption;
        bool kept;
    };
    // Only plays that start may enter the record: a missing file, an empty name and a sound the
    // option keeps off leave it as it was. Two names are kept, tone_ima4 and then tone_pcm.
    const Step steps[] = {{"tone_ima4", true, true},
                          {"missing", true, false},
                          {"", true, false},
                          {"tone_pcm", false, false},
                          {"tone_pcm", true, true}};
    std::vector<std::string> expected;
    for (const Step& step : steps) {
        soundOn = step.soundOption;
        EXPECT_EQ(engine_->PlaySound(step.name, false), step.kept) << step.name;
        if (step.kept) expected.push_back(step.name);
        EXPECT_EQ(engine_->PlayedSounds(), expected) << step.name;
    }
    engine_->StopAllSounds();
    EXPECT_EQ(engine_->PlayedSounds(), expected) << "what played stays recorded after it stopped";
    // A long run keeps the newest names only.
    constexpr size_t kLength = vesk::SoundManager::kPlayRecordLength;
    for (size_t i = 0; i < kLength; ++i) {
        // Only the last name differs, which shows the order at the end of the record. Stopping
        // after each play keeps sounds from piling up over the long run.
        ASSERT_TRUE(engine_->PlaySound(i + 1 == kLength ? "tone_ima4" : "tone_pcm", false));
        engine_->StopAllSounds();
    }
    const std::vector<std::string> kept = engine_->PlayedSounds();
    ASSERT_EQ(kept.size(), kLength);
    // The count includes the two names kept by the steps above, which have left the record by now.
    EXPECT_EQ(engine_->RecordedSoundCount(), expected.size() + kLength)
        << "the count goes on past the record";
    EXPECT_EQ(kept.front(), "tone_pcm") << "the oldest names went first";
    EXPECT_EQ(kept.back(), "tone_ima4");
    // Turning the record off clears both the names and the count, and later plays are not kept.
    engine_->KeepPlayRecord(false);
    EXPECT_TRUE(engine_->PlayedSounds().empty());
    EXPECT_EQ(engine_->RecordedSoundCount(), 0u);
    ASSERT_TRUE(engine_->PlaySound("tone_pcm", false));
    EXPECT_TRUE(engine_->PlayedSounds().empty());
}

TEST_F(SoundManagerTest, MusicStreamsLoopingUntilStopped) {
    // Mixed case checks that the name is put in lower case, both for finding the file and for
    // GetMusicName.
    engine_->PlayMusic("Tone_IMA4");
    EXPECT_EQ(engine_->GetMusicName(), "tone_ima4");
    ASSERT_TRUE(WaitForMusic());
    // 2.5 s of a 0.25 s track: several trips round the loop and through every queued buffer.
    for (int chunk = 0; chunk < 25; ++chunk) {
        ExpectTone(mixer_.Render(0.1), 1000, "chunk " + std::to_string(chunk));
        // Rendering takes audio faster than real time; the pause gives the music thread time to
        // refill the buffers before the next chunk.
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    engine_->StopMusic();
    EXPECT_FALSE(engine_->IsMusicPlaying());
    // StopMusic keeps the name, which is what ReplayMusic starts again below.
    EXPECT_EQ(engine_->GetMusicName(), "tone_ima4");
    Settle();
    EXPECT_LT(Rms(mixer_.Render(0.1)), kSilent);

    engine_->ReplayMusic();
    ASSERT_TRUE(WaitForMusic());
    ExpectTone(mixer_.Render(0.1), 1000, "replayed");
}

TEST_F(SoundManagerTest, MusicGainIsClampedAndApplied) {
    // Pairs of requested and resulting gain: values are limited to 0 to 1, and NaN counts as 1.
    // NaN comes last, so the music below starts at full gain and gives the reference level.
    const std::pair<float, float> gains[] = {{0.4f, 0.4f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 1.0f}};
    for (auto [asked, kept] : gains) {
        engine_->SetMusicGain(asked);
        EXPECT_EQ(engine_->GetMusicGain(), kept) << asked;
    }
    engine_->PlayMusic("tone_pcm");
    ASSERT_TRUE(WaitForMusic());
    double full = Rms(mixer_.Render(0.1));
    engine_->SetMusicGain(0.25f);
    // The stream thread applies the gain at its next wake-up, which a loaded machine may delay.
    double ratio = 1;
    // Starting from a ratio of 1 makes the loop run at least once. It tries up to 100 times and
    // ends early once the ratio is within 0.05 of 0.25, the same tolerance as the final check.
    for (int i = 0; i < 100 && std::abs(ratio - 0.25) > 0.05; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Settle();
        ratio = Rms(mixer_.Render(0.1)) / full;
    }
    EXPECT_NEAR(ratio, 0.25, 0.05);
}

TEST_F(SoundManagerTest, OptionsAreReadWhenTheyMatter) {
    bool soundOn = false, musicOn = false, vibrateOn = false;
    engine_->SetSoundEnabledHook([&] { return soundOn; });
    engine_->SetMusicEnabledHook([&] { return musicOn; });
    engine_->SetVibrateEnabledHook([&] { return vibrateOn; });

    EXPECT_FALSE(engine_->PlaySound("tone_pcm", false));
    EXPECT_FALSE(engine_->Vibrate());
    engine_->PlayMusic("TONE_PCM");
    // A request made with music off still stores the name, so ReplayMusic can start that track
    // once the option is on.
    EXPECT_EQ(engine_->GetMusicName(), "tone_pcm");
    EXPECT_FALSE(engine_->IsMusicPlaying());
    EXPECT_LT(Rms(mixer_.Render(0.1)), kSilent);

    soundOn = musicOn = vibrateOn = true;
    EXPECT_TRUE(engine_->PlaySound("tone_pcm", false));
    EXPECT_TRUE(engine_->Vibrate());
    engine_->ReplayMusic();
    EXPECT_TRUE(engine_->IsMusicPlaying());

    // Switching music off stops nothing by itself; it only keeps later requests silent.
    musicOn = false;
    engine_->PlayMusic("tone_ima4");
    // The stored name moves on although the request stays silent, so it can differ from the track
    // still playing.
    EXPECT_EQ(engine_->GetMusicName(), "tone_ima4");
    EXPECT_TRUE(engine_->IsMusicPlaying());
}

TEST_F(SoundManagerTest, UserSettingsTurnOnlyOnExactlyN) {
    engine_->UseUserSettingsForOptions();
    LoadUserSettings(7);
    const std::pair<const char*, bool> values[] = {
        {"", true}, {"y", true}, {"n", false}, {"N", true}, {"no", true}};
    for (auto [value, on] : values) {
        // The empty value is not written: it tests the default when no setting exists, so it must
        // come before the cases that store one.
        if (*value) {
            ASSERT_TRUE(SetUserSetting("SoundPanel_Option", value));
            ASSERT_TRUE(SetUserSetting("MusicPanel_Option", value));
        }
        EXPECT_EQ(engine_->PlaySound("tone_pcm", false), on) << "'" << value << "'";
        engine_->PlayMusic("tone_ima4");
        EXPECT_EQ(engine_->IsMusicPlaying(), on) << "'" << value << "'";
        engine_->StopMusic();
    }
    // The store is shared by the whole process, so the last stored values must not reach later
    // tests.
    UserSettingsStore::Get().Unload();
}

TEST_F(SoundManagerTest, MusicPausesWhileSuspended) {
    engine_->PlayMusic("tone_ima4");
    ASSERT_TRUE(WaitForMusic());
    engine_->OnSuspend();
    // Suspending twice must need only one resume, and the second call must not lose the fact that
    // music was playing.
    engine_->OnSuspend();
    EXPECT_FALSE(engine_->IsMusicPlaying());
    Settle();
    EXPECT_LT(Rms(mixer_.Render(0.1)), kSilent);
    engine_->OnResume();
    ASSERT_TRUE(WaitForMusic());
    ExpectTone(mixer_.Render(0.1), 1000, "after resume");

    // Music that was stopped before the suspend stays stopped.
    engine_->StopMusic();
    engine_->OnSuspend();
    engine_->OnResume();
    EXPECT_FALSE(engine_->IsMusicPlaying());
}

TEST(SoundManagerGlobal, FollowsTheEngineSuspendHooks) {
    TempFolders folders;
    ResourceFolders::Get().SetBundle(FixturePath("sound"));
    // Empties the hook lists first, so that the loops below run only what is registered from here
    // on.
    EngineHooks::Get().Reset();
    vesk::SoundManager::CreateGlobal();  // the null output driver in tests: real time, no sound card
    vesk::SoundManager& engine = vesk::SoundManager::Get();
    engine.PlayMusic("tone_ima4");
    // Without an output the engine is silent and plays no music; comparing with IsSilent lets the
    // test hold either way.
    EXPECT_EQ(engine.IsMusicPlaying(), !engine.IsSilent());
    for (auto& hook : EngineHooks::Get().onSuspend) hook();
    EXPECT_FALSE(engine.IsMusicPlaying());
    for (auto& hook : EngineHooks::Get().onResume) hook();
    EXPECT_EQ(engine.IsMusicPlaying(), !engine.IsSilent());
    vesk::SoundManager::DestroyGlobal();
    // Drops the hooks after the engine is destroyed, so that none is left to call into it.
    EngineHooks::Get().Reset();
}

// The output opens when a sound or a track first needs it, not when the engine is made: with the
// option off nothing opens it, and an output that cannot be opened leaves the engine silent.
TEST(SoundManagerOnFirstUse, OpensTheOutputWhenASoundFirstNeedsIt) {
    TempFolders folders;
    ResourceFolders::Get().SetBundle(FixturePath("sound"));
    struct Case {
        const char* device;  // null: the default output (the null driver in tests)
        bool opens;
    };
    for (const Case& c : {Case{nullptr, true}, Case{"no such output device", false}}) {
        auto engine = vesk::SoundManager::CreateOnFirstUse(c.device);
        ASSERT_TRUE(engine);
        EXPECT_FALSE(engine->HasOpenDevice());
        // An unopenable device also looks usable here; the engine turns silent only when the first
        // real use fails.
        EXPECT_FALSE(engine->IsSilent()) << "an output waiting for its first use is not silence";
        engine->StopAllSounds();
        EXPECT_EQ(engine->PlayingSoundCount(), 0u);
        engine->SetSoundEnabledHook([] { return false; });
        EXPECT_FALSE(engine->PlaySound("tone_pcm", false));
        EXPECT_FALSE(engine->HasOpenDevice()) << "a sound the option keeps off opens nothing";
        // With no hook set, sounds count as enabled.
        engine->SetSoundEnabledHook(nullptr);
        // Looped, so that it cannot end before the count is read; this output runs in real time.
        EXPECT_EQ(engine->PlaySound("tone_pcm", true), c.opens);
        EXPECT_EQ(engine->HasOpenDevice(), c.opens);
        EXPECT_EQ(engine->IsSilent(), !c.opens);
        EXPECT_EQ(engine->PlayingSoundCount(), c.opens ? 1u : 0u);
        engine->StopAllSounds();
        EXPECT_EQ(engine->PlayingSoundCount(), 0u);
    }
    // A track opens it as a sound does.
    auto engine = vesk::SoundManager::CreateOnFirstUse();
    engine->PlayMusic("tone_ima4");
    EXPECT_TRUE(engine->HasOpenDevice());
    EXPECT_TRUE(engine->IsMusicPlaying());
    engine->StopMusic();
}

// The preparation opens the output and decodes the effects off the caller's thread; with the sound
// option off it opens nothing, and a second call prepares nothing more.
TEST(SoundManagerOnFirstUse, APreparationOpensTheOutputAndDecodesTheEffectsBeforeAnyPlays) {
    TempFolders folders;
    ResourceFolders::Get().SetBundle(FixturePath("sound"));
    struct Case {
        bool soundOn;
        bool ready;
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.soundOn);
        auto engine = vesk::SoundManager::CreateOnFirstUse();
        // Capturing c by reference is enough, since the engine is destroyed at the end of each
        // round, while c still exists.
        engine->SetSoundEnabledHook([&c] { return c.soundOn; });
        // The unknown name must not keep tone_pcm from being loaded.
        engine->PrepareInBackground({"tone_pcm", "no_such_sound"});
        // The work runs on another thread, so the results can be checked only after this wait.
        engine->WaitForPreparation();
        EXPECT_EQ(engine->HasOpenDevice(), c.ready);
        EXPECT_EQ(engine->IsEffectLoaded("tone_pcm"), c.ready);
        EXPECT_FALSE(engine->IsEffectLoaded("no_such_sound"));
        EXPECT_EQ(engine->PlayingSoundCount(), 0u) << "prepared, not played";
    }
    auto engine = vesk::SoundManager::CreateOnFirstUse();
    engine->PrepareInBackground({"tone_pcm"});
    engine->PrepareInBackground({"tone_ima4"});
    engine->WaitForPreparation();
    // The second list is ignored as a whole, even though it names a different effect.
    EXPECT_FALSE(engine->IsEffectLoaded("tone_ima4")) << "once per engine";
    EXPECT_TRUE(engine->PlaySound("tone_pcm", false));
}

TEST(SoundManagerSilent, AcceptsEveryCallWithoutADevice) {
    TempFolders folders;
    ResourceFolders::Get().SetBundle(FixturePath("sound"));
    // Unlike CreateOnFirstUse, this tries the device at once, so the engine is silent from the
    // start.
    auto engine = vesk::SoundManager::CreateForDevice("no such output device");
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->IsSilent());
    EXPECT_FALSE(engine->PlaySound("tone_pcm", true));
    EXPECT_EQ(engine->PlayingSoundCount(), 0u);
    engine->StopSound("tone_pcm");
    engine->StopAllSounds();
    engine->PlayMusic("Tone_IMA4");
    // Names are still stored and put in lower case without a device.
    EXPECT_EQ(engine->GetMusicName(), "tone_ima4");
    EXPECT_FALSE(engine->IsMusicPlaying());
    engine->ReplayMusic();
    engine->SetMusicGain(0.5f);
    engine->OnSuspend();
    engine->OnResume();
    engine->StopMusic();
    EXPECT_FALSE(engine->IsMusicPlaying());
    // Vibration does not depend on the sound output.
    EXPECT_TRUE(engine->Vibrate());
}
