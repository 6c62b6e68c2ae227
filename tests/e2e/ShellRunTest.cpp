#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/TempFolders.h"

extern char** environ;

namespace {
constexpr long kResidentLimitKb = 200 * 1024;
// The long run's frames: enough that a run whose driver queues each frame's rendering unfinished
// ends well above the limit, and a sound run well below it (measured peaks after 600 frames: 173 MB
// sound, 279 to 302 MB unfinished).
constexpr const char* kLongRunFrames = "600";

std::string BuildDir() {
    const char* dir = std::getenv("DT_BUILD_DIR");
    return dir && *dir ? dir : BuildPath("");
}

// Starts build/dragontown headless with its own Caches and Documents and the repository's bundle.
class GameProcess {
public:
    // dropEnv: environment variables the program does not inherit. Its standard error goes to the
    // log as well.
    GameProcess(const TempFolders& folders, std::vector<std::string> extra,
                const std::vector<std::string>& dropEnv = {}) {
        std::vector<std::string> args = {
            BuildDir() + "/dragontown", "--headless",  "--assets",         SourceAssetsFolder(), "--caches",
            folders.Caches(),           "--documents", folders.Documents()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        logPath_ = folders.Root() + "/game.log";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::vector<char*> env;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string_view entry(*variable);
            const bool dropped = std::any_of(dropEnv.begin(), dropEnv.end(), [&](const std::string& name) {
                return entry.starts_with(name + "=");
            });
            if (!dropped) env.push_back(*variable);
        }
        env.push_back(nullptr);
        started_ = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env.data()) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }

    // Waits until the program's log holds the text.
    bool WaitForLog(const std::string& text, std::chrono::seconds limit = std::chrono::seconds(30)) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream log(logPath_);
            const std::string contents((std::istreambuf_iterator<char>(log)),
                                       std::istreambuf_iterator<char>());
            if (contents.find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::string Log() const { return ReadWholeFile(logPath_); }
    bool Started() const { return started_; }
    void Signal(int signal) const { kill(pid_, signal); }

    // The exit status, or -1 when the process did not exit normally within the time.
    int Wait(std::chrono::seconds limit = std::chrono::seconds(60)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            peakResidentKb_ = std::max(peakResidentKb_, HighWaterResidentKb());
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The largest resident size the program reached, as Wait last saw it while the program ran.
    // Not the exit's ru_maxrss: the spawn's child starts on this test process's memory, so that
    // figure is never below this process's own size, which grows as the whole program runs.
    long PeakResidentKb() const { return peakResidentKb_; }

private:
    // The program's own high-water resident size so far (VmHWM), 0 when it cannot be read.
    long HighWaterResidentKb() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("VmHWM:")) return std::strtol(line.c_str() + 6, nullptr, 10);
        }
        return 0;
    }

    std::string logPath_;
    pid_t pid_ = -1;
    bool started_ = false;
    long peakResidentKb_ = 0;
};

TEST(ShellRun, HeadlessRunWritesScreenshotOfTheScreenSize) {
    TempFolders folders;
    const std::string png = folders.Root() + "/out.png";
    GameProcess game(folders, {"--frames", "120", "--screenshot", png});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 0);
    SDL_Surface* image = IMG_Load(png.c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 960);
    EXPECT_EQ(image->h, 640);
    SDL_FreeSurface(image);
}

// Documents holds the player's identity and receipts: the first run makes it for the player only.
TEST(ShellRun, AFirstRunMakesItsDocumentsForThePlayerOnly) {
    TempFolders folders;
    const std::string documents = folders.Root() + "/first/Documents";
    GameProcess game(folders, {"--frames", "1", "--documents", documents});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 0);
    for (const std::string& folder : {folders.Root() + "/first", documents})
        EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all)
            << folder;
}

TEST(ShellRun, FixedStepRunStopsAfterTheFrameLimit) {
    TempFolders folders;
    GameProcess game(folders, {"--fixed-step", "--frames", "300"});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 0);
    // Every firing advances the virtual clock by one 16 ms step: the first fills the accumulator,
    // each later one draws, so 300 frames take exactly 301 firings whatever the machine's load.
    EXPECT_TRUE(game.WaitForLog("after 300 frames in 4816 ms", std::chrono::seconds(1)));
}

// Nothing paces an off-screen frame, so each frame's rendering must be finished before the next:
// otherwise the driver queues the work and memory grows with every frame.
TEST(ShellRun, LongFixedStepRunKeepsItsResidentSizeBounded) {
#ifdef DT_UNDER_SANITIZERS
    // There the driver renders on the calling thread, which queues nothing, and the sanitizer's
    // shadow and quarantine swamp the figure; the 300-frame run above already looks for memory
    // faults over many frames, and this one cost the sanitizer run about 18 s of a core.
    GTEST_SKIP() << "the resident size is measured by the build without sanitizers";
#endif
    TempFolders folders;
    GameProcess game(folders, {"--fixed-step", "--frames", kLongRunFrames});
    ASSERT_TRUE(game.Started());
    ASSERT_EQ(game.Wait(std::chrono::seconds(600)), 0) << game.Log();
    EXPECT_GT(game.PeakResidentKb(), 0) << "the program's resident size was never read";
    EXPECT_LT(game.PeakResidentKb(), kResidentLimitKb) << "peak resident size in KB";
}

TEST(ShellRun, QuitSignalsEndTheRunCleanly) {
    for (int signal : {SIGTERM, SIGINT}) {
        TempFolders folders;
        GameProcess game(folders, {});
        ASSERT_TRUE(game.Started());
        // The window is up (and the handlers in place) once the video driver is reported.
        ASSERT_TRUE(game.WaitForLog("Video driver"));
        game.Signal(signal);
        EXPECT_EQ(game.Wait(std::chrono::seconds(10)), 0) << "signal " << signal;
    }
}

TEST(ShellRun, ScreenshotThatCannotBeWrittenFailsTheRun) {
    TempFolders folders;
    GameProcess game(folders,
                     {"--fixed-step", "--frames", "2", "--screenshot", folders.Root() + "/missing/out.png"});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 1);
}

TEST(ShellRun, RefusesBadOptionsAndMissingBundle) {
    TempFolders folders;
    GameProcess badOption(folders, {"--frames", "0"});
    ASSERT_TRUE(badOption.Started());
    EXPECT_EQ(badOption.Wait(), 2);
    GameProcess noBundle(folders, {"--assets", folders.Root() + "/missing", "--frames", "1"});
    ASSERT_TRUE(noBundle.Started());
    EXPECT_EQ(noBundle.Wait(), 1);
}

TEST(ShellRun, HeadlessRunWithoutASoundDevicePrintsNoSoundLibraryMessages) {
    TempFolders folders;
    // As a player's shell would start it: no sound settings from the test environment.
    GameProcess game(folders, {"--fixed-step", "--frames", "30"},
                     {"ALSOFT_DRIVERS", "ALSOFT_LOGLEVEL", "SDL_AUDIODRIVER"});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 0);
    const std::string log = game.Log();
    ASSERT_NE(log.find("stopped after 30 frames"), std::string::npos) << log;
    for (const char* noise : {"ALSA lib", "AL lib", "Sound:"})
        EXPECT_EQ(log.find(noise), std::string::npos) << log;
}
}  // namespace
