#pragma once
// Brings the game data up to the versions the publisher configuration announces: fetches the
// patch list and the archives it names from the download server, installs them into the Caches
// patch folder and records the new versions. Every way a check ends (nothing to do, success or a
// failure) takes the percent to 100 and raises the title's patch-finished flag; a failure leaves
// the installed files and the versions in force as they were, so the next start tries again.
//
// Threads: the check, the list and the downloads run on the main thread (the HTTP client delivers
// there); unpacking and installing run on one worker thread. The worker only writes the percent;
// Poll, on the main thread, hands it to the download scene and the title.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Network/LowSpeedLimit.h"
#include "Scene/GameScene/Startup/PatchErrorCode.h"
#include "Scene/GameScene/Startup/PatchInstallJournal.h"
#include "Scene/GameScene/Startup/PatchListReader.h"
#include "Scene/GameScene/Startup/ZipArchive.h"

struct HttpResult;

class PatchManager : public UnzipObserver {
public:
    static constexpr const char* kTmpFolder = "tmp";
    // Archives unpack here, apart from the archives and the list, so an entry can never replace them.
    static constexpr const char* kStageFolder = "tmp/files";
    static constexpr int64_t kMaxListBytes = 64 * 1024;
    static constexpr int64_t kMaxArchiveBytes = 256ll * 1024 * 1024;
    // A patch fails on a link that stays below 1 KB/s for 30 s, never for taking long as such.
    static constexpr LowSpeedLimit kDownloadLowSpeed{1024, 30};

    // The engine's instance, made by the start-up.
    static PatchManager& Get();
    static void Create();

    PatchManager() = default;
    ~PatchManager() override;
    PatchManager(const PatchManager&) = delete;
    PatchManager& operator=(const PatchManager&) = delete;

    // Starts a check (main thread); a check already running is left alone. Always 0.
    int CheckPatch();
    bool NeedsPatch(int32_t localCsv, int32_t localPatch) const;
    void BuildTasks();
    void DownloadTask();
    bool AdvanceTask();
    // After an archive arrived: the next download, or the installation on the worker thread.
    int ApplyPatches();
    // The installation of archives that already lie in the temporary folder, on the calling
    // thread, recording the given versions: what the worker runs after the last download, for the
    // installer's fuzz target, which has no download server.
    void InstallDownloaded(std::vector<PatchTask> tasks, int32_t latestCsv, int32_t latestPatch);
    // phase 1 list, 2 downloads, 3 unpacking, 4 file lists; step -1 reports a failure.
    void SetPatchState(int phase, int step, int64_t current, int64_t total);
    void SetProgress(int32_t percent);
    std::string GetTmpPath() const;
    void ClearTmpFolder();

    void OnUnzipProgress(int32_t archive, int32_t index, const std::string& name, int32_t status) override;
    // Reads the staged file lists: 0 when they name at least one usable line, PATCH_ERROR_EMPTY_TASK
    // when they name none, PATCH_ERROR_LIST_NAME when a usable line names a path.
    int32_t ProcessFileLists();

    // Main thread, every frame while the title is up: moves the shown percent towards the real one
    // on the download scene and raises the title's flag once the work has ended.
    void Poll();

    int32_t Percent() const { return percent_.load(); }
    int32_t ErrorCode() const { return errorCode_.load(); }
    bool Running() const { return running_.load(); }
    const std::vector<PatchTask>& Tasks() const { return tasks_; }
    // Told about every percent set, on the thread that set it (tests, diagnostics).
    void SetPercentObserver(std::function<void(int32_t)> observer);
    // Waits for the installation worker (tests, shutdown).
    void JoinWorker();
    // Quitting: asks the worker to stop at its next step (before the next archive or before the
    // installation moves, which then run again at the next start) and waits for it, so nothing of
    // it runs while the program's statics are torn down.
    void StopWorker();
    bool StopRequested() const { return stopRequested_.load(); }

private:
    using ListLine = PatchInstallJournal::ListLine;
    void EndWithoutArchives();
    void InstallPatches();
    // True when the worker is to stop: the check ends without a result, and without a report.
    bool Stopped();
    // After an archive is unpacked (its names from firstOfArchive on): its entries replace the earlier
    // archives' entries of their names; PATCH_ERROR_ENTRY_TWICE when it names one file twice.
    int32_t TakeOverEarlierEntries(size_t firstOfArchive);
    // Checks and installs the staged files: 0 when installed, else the code of the check that
    // refused the patch (PATCH_ERROR_UNKNOWN when the installation itself could not be written).
    int32_t InstallStagedFiles();
    void Fail(int32_t code, int phase);
    // A failed download: PATCH_ERROR_DOWNLOAD_NOSPACE when Caches could not take it, else the code.
    void FailDownload(const HttpResult& result, int32_t code, int phase);
    void StorePercent(int32_t percent);

    std::atomic<int32_t> percent_{0};
    std::vector<PatchTask> tasks_;
    int64_t totalBytes_ = 0;
    int64_t bytesDone_ = 0;
    int32_t taskIndex_ = 0;
    PatchListReader patchList_;
    std::string tmpFolder_;
    std::atomic<int32_t> errorCode_{PATCH_ERROR_UNKNOWN};
    int32_t entriesTotal_ = 0;
    int32_t entriesDone_ = 0;
    std::string downloadAddress_;

    std::vector<std::string> stagedNames_;
    std::vector<ListLine> listLines_;
    std::atomic<bool> running_{false};
    std::atomic<bool> finishPending_{false};
    std::atomic<bool> stopRequested_{false};
    bool pollerActive_ = false;
    int32_t shownPercent_ = 0;
    std::thread worker_;
    std::mutex observerMutex_;
    std::function<void(int32_t)> percentObserver_;
};
