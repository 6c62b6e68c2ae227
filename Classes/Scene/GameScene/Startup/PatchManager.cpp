#include "Scene/GameScene/Startup/PatchManager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>

#include "App/DeviceInfo.h"
#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/ResourceKind.h"
#include "App/StringUtil.h"
#include "Network/HttpClient.h"
#include "Network/NetworkServices.h"
#include "Network/NetworkUnit.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "Scene/GameScene/Startup/InstalledFileReader.h"
#include "Scene/GameScene/Startup/PatchCacheCheck.h"
#include "Scene/GameScene/Startup/PatchInstallJournal.h"
#include "Scene/GameScene/Startup/ScenePatchDownload.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "UI/SceneManager.h"

namespace {
std::unique_ptr<PatchManager> g_patchManager;

constexpr const char* kListFiles[] = {"csv-files.txt", "patch-files.txt"};

// An empty or unusable value announces nothing (0).
int32_t ConfigNumber(const char* key) {
    int32_t value = 0;
    return ParseDecimal(TandrelManager::Get().GetConfigInfo(key), value) ? value : 0;
}

std::string StagedPath(const std::string& name) {
    return std::string(PatchManager::kStageFolder) + "/" + name;
}
std::string PatchPath(const std::string& name) { return std::string(kPatchFolderName) + "/" + name; }

bool IsListFile(const std::string& name) { return name == kListFiles[0] || name == kListFiles[1]; }

// Usable lines: "D:", "U:" or "A:" and a name, which keeps whatever else its line holds (a list
// written with CRLF line ends keeps the carriage return, so its "D" lines match no file). False when
// a usable line names a path (a folder part, a parent, an absolute path) or nothing a file can be
// named: such a list is damaged or hostile and nothing of the patch is installed.
bool CollectListLines(const std::string& text, std::vector<PatchInstallJournal::ListLine>& lines) {
    for (const std::string_view piece : SplitText(text, '\n')) {
        const std::string line(piece);
        if (line.size() < 3 || line[1] != ':' || (line[0] != 'D' && line[0] != 'U' && line[0] != 'A'))
            continue;
        const std::string name = line.substr(2);
        if (!IsFolderFreeName(name)) return false;
        lines.push_back({line[0], name});
    }
    return true;
}
}  // namespace

const char* PatchErrorName(int32_t code) {
    switch (code) {
        case 901:
            return "PATCH_ERROR_DOWNLOAD_INFO";
        case 902:
            return "PATCH_ERROR_DOWNLOAD_FILES";
        case 903:
            return "PATCH_ERROR_DOWNLOAD_NOSPACE";
        case 904:
            return "PATCH_ERROR_EMPTY_TASK";
        case 905:
            return "PATCH_ERROR_CHECKSUM";
        case 906:
            return "PATCH_ERROR_LIST_NAME";
        case 907:
            return "PATCH_ERROR_ENTRY_SIZE";
        case 908:
            return "PATCH_ERROR_FILE_REFUSED";
        case 909:
            return "PATCH_ERROR_ENTRY_TWICE";
        case 911:
            return "PATCH_ERROR_UNZIP_COUNT";
        case 912:
            return "PATCH_ERROR_UNZIP_ZIPOPEN";
        case 913:
            return "PATCH_ERROR_UNZIP_INDEX";
        case 914:
            return "PATCH_ERROR_UNZIP_OPEN";
        case 915:
            return "PATCH_ERROR_UNZIP_WRITE_1";
        case 916:
            return "PATCH_ERROR_UNZIP_WRITE_2";
        default:
            return "PATCH_ERROR_UNKNOWN";
    }
}

PatchManager& PatchManager::Get() {
    if (!g_patchManager) Create();
    return *g_patchManager;
}

void PatchManager::Create() { g_patchManager = std::make_unique<PatchManager>(); }

PatchManager::~PatchManager() { JoinWorker(); }

void PatchManager::JoinWorker() {
    if (worker_.joinable()) worker_.join();
}

void PatchManager::StopWorker() {
    stopRequested_ = true;
    JoinWorker();
    stopRequested_ = false;
}

bool PatchManager::Stopped() {
    if (!stopRequested_) return false;
    LogPrintf("Patch installation stopped by quitting; it runs again at the next start\n");
    running_ = false;
    return true;
}

void PatchManager::SetPercentObserver(std::function<void(int32_t)> observer) {
    std::lock_guard lock(observerMutex_);
    percentObserver_ = std::move(observer);
}

int PatchManager::CheckPatch() {
    if (running_) return 0;  // a second check would clear the folder under the running one
    JoinWorker();
    const TandrelManager& platform = TandrelManager::Get();
    NetworkUnit::Get().SetHttpAddress(platform.GetConfigInfo("SERVER_IP_HTTP"));
    NetworkUnit::Get().SetHttpsAddress(platform.GetConfigInfo("SERVER_IP_HTTPS"));
    if (const std::string download = platform.GetConfigInfo("DOWNLOAD_IP"); !download.empty()) {
        downloadAddress_ = download;
    }
    tasks_.clear();
    totalBytes_ = bytesDone_ = 0;
    taskIndex_ = 0;
    ClearTmpFolder();
    MakeKeptFolder(GetTmpPath());
    const DataVersions local = DataVersions::Unpack(GetCurrentVersions());
    if (!NeedsPatch(local.csv, local.patch)) {
        EndWithoutArchives();
        return 0;
    }
    StorePercent(0);
    running_ = true;
    pollerActive_ = true;
    shownPercent_ = 0;
    tmpFolder_ = GetTmpPath();
    if (tmpFolder_.empty() || downloadAddress_.empty()) {
        Fail(PATCH_ERROR_DOWNLOAD_INFO, 1);
        return 0;
    }
    const std::string url = downloadAddress_ + "/" + GetAppVersion() + "/latest.cfg";
    HttpClient::Get().Download(url, tmpFolder_ + "/latest.cfg", kDownloadLowSpeed, kMaxListBytes, nullptr,
                               [this](const HttpResult& result) {
                                   if (!result.ok) return FailDownload(result, PATCH_ERROR_DOWNLOAD_INFO, 1);
                                   SetPatchState(1, 0, 0, 0);
                                   BuildTasks();
                               });
    return 0;
}

bool PatchManager::NeedsPatch(int32_t localCsv, int32_t localPatch) const {
    return ConfigNumber("PATCH_VERSION") > localPatch || ConfigNumber("CSV_VERSION") > localCsv;
}

void PatchManager::BuildTasks() {
    const DataVersions local = DataVersions::Unpack(GetCurrentVersions());
    patchList_.Read();
    bool usable = true;
    auto add = [this, &usable](const PatchTask& task) {
        if (!task.valid) {
            usable = false;
            return;
        }
        tasks_.push_back(task);
        totalBytes_ += task.size;
    };
    if (local.csv < patchList_.latestCsvVersion) add(patchList_.csvEntry);
    if (usable && local.patch < patchList_.latestPatchVersion) add(patchList_.GetPatchEntry(local.patch));
    if (!usable || tasks_.empty()) {
        tasks_.clear();
        EndWithoutArchives();
        return;
    }
    for (const PatchTask& task : tasks_) {
        // The name becomes part of the address and of a local path.
        if (!IsFlatResourceName(task.fileName)) {
            LogPrintf(
                "Error : the patch list names an archive by a path, not a file name; the patch is "
                "refused\n");
            return Fail(PATCH_ERROR_LIST_NAME, 1);
        }
    }
    if (auto* scene = SceneManager::Get().GetScene<ScenePatchDownload>("PatchDownload"))
        scene->SetProgress(0.0f);
    DownloadTask();
}

void PatchManager::DownloadTask() {
    tmpFolder_ = GetTmpPath();
    const PatchTask& task = tasks_[static_cast<size_t>(taskIndex_)];
    const std::string url = downloadAddress_ + "/" + GetAppVersion() + "/" + task.fileName;
    HttpClient::Get().Download(
        url, tmpFolder_ + "/" + task.fileName, kDownloadLowSpeed, kMaxArchiveBytes,
        [this](int64_t received) { SetPatchState(2, 1, bytesDone_ + received, totalBytes_); },
        [this](const HttpResult& result) {
            if (!result.ok) return FailDownload(result, PATCH_ERROR_DOWNLOAD_FILES, 2);
            ApplyPatches();
        });
}

bool PatchManager::AdvanceTask() {
    if (taskIndex_ < static_cast<int32_t>(tasks_.size())) {
        bytesDone_ += tasks_[static_cast<size_t>(taskIndex_)].size;
        ++taskIndex_;
    }
    return taskIndex_ < static_cast<int32_t>(tasks_.size());
}

int PatchManager::ApplyPatches() {
    if (AdvanceTask()) {
        DownloadTask();
        return 0;
    }
    JoinWorker();
    worker_ = std::thread([this] { InstallPatches(); });
    return 0;
}

void PatchManager::InstallDownloaded(std::vector<PatchTask> tasks, int32_t latestCsv, int32_t latestPatch) {
    JoinWorker();
    tasks_ = std::move(tasks);
    tmpFolder_ = GetTmpPath();
    patchList_.latestCsvVersion = latestCsv;
    patchList_.latestPatchVersion = latestPatch;
    running_ = true;
    InstallPatches();
}

void PatchManager::InstallPatches() {
    entriesTotal_ = 0;
    for (const PatchTask& task : tasks_) {
        const int64_t count = ZipFileCount(tmpFolder_ + "/" + task.fileName);
        if (count < 0 || entriesTotal_ + count > kMaxZipEntries) return Fail(PATCH_ERROR_UNZIP_COUNT, 3);
        entriesTotal_ += static_cast<int32_t>(count);
    }
    const std::string stage = GetCachesPath(kStageFolder);
    ClearDirectory(stage, false);
    if (!MakeKeptFolder(stage)) return Fail(PATCH_ERROR_UNKNOWN, 3);
    stagedNames_.clear();
    entriesDone_ = 0;
    for (const PatchTask& task : tasks_) {
        if (Stopped()) return;
        const std::string archive = tmpFolder_ + "/" + task.fileName;
        const size_t before = stagedNames_.size();
        if (const int result = ExtractZipToFolder(archive, stage, this); result != 0) return Fail(result, 3);
        RemoveFile(archive);
        entriesDone_ += static_cast<int32_t>(stagedNames_.size() - before);
        if (const int32_t refused = TakeOverEarlierEntries(before); refused != 0) return Fail(refused, 3);
    }
    if (Stopped()) return;
    if (const int32_t error = ProcessFileLists(); error != 0) return Fail(error, 4);
    if (const int32_t error = InstallStagedFiles(); error != 0) return Fail(error, 4);
    const auto lines = static_cast<int64_t>(listLines_.size());
    SetPatchState(4, 0, lines, lines);
    ClearTmpFolder();
    running_ = false;
}

void PatchManager::OnUnzipProgress(int32_t /*archive*/, int32_t index, const std::string& name,
                                   int32_t /*status*/) {
    SetPatchState(3, 0, entriesDone_ + index, entriesTotal_);
    stagedNames_.push_back(name);
}

int32_t PatchManager::ProcessFileLists() {
    std::vector<ListLine> lines;
    for (const char* list : kListFiles) {
        FileDataPtr file = LoadFileFromCaches(StagedPath(list), MaxResourceBytes(list));
        if (!file || file->size <= 0) continue;
        if (!CollectListLines(std::string(file->bytes.get(), static_cast<size_t>(file->size)), lines)) {
            LogPrintf(
                "Error : a line of %s names a path, not a file of the patch folder; the patch is "
                "refused\n",
                list);
            return PATCH_ERROR_LIST_NAME;
        }
    }
    listLines_ = std::move(lines);
    if (listLines_.empty()) {
        LogPrintf("Error : the patch's file lists hold no usable line; the patch is refused\n");
        return PATCH_ERROR_EMPTY_TASK;
    }
    return 0;
}

// An update behind in both versions brings the CSV archive and then the patch archive, unpacked in
// that order into one stage: an entry of the later archive was unpacked over the earlier one's entry
// of that name and replaces it, as a later file replaces an installed one. Two entries of one name
// in one archive have no later one: the patch is refused.
int32_t PatchManager::TakeOverEarlierEntries(size_t firstOfArchive) {
    const auto first = stagedNames_.begin() + static_cast<std::ptrdiff_t>(firstOfArchive);
    const std::set<std::string> own(first, stagedNames_.end());
    if (own.size() != stagedNames_.size() - firstOfArchive) {
        LogPrintf("Error : a patch archive holds two entries of one name; the patch is refused\n");
        return PATCH_ERROR_ENTRY_TWICE;
    }
    const auto replaced = std::remove_if(stagedNames_.begin(), first,
                                         [&own](const std::string& name) { return own.count(name) > 0; });
    stagedNames_.erase(replaced, first);
    return 0;
}

// Everything that can refuse the patch is checked while nothing is installed yet: a name that is a
// folder in the patch folder and a file its reader refuses. Then the journal is written and the
// moves run; an interruption is finished at the next start.
int32_t PatchManager::InstallStagedFiles() {
    PatchInstallJournal journal;
    // The staged pictures share the texture lists read for them.
    const InstalledFileReader::Batch batch;
    for (const std::string& name : stagedNames_) {
        if (IsListFile(name)) continue;
        // A link there is replaced as a link by the move; only a folder of its own stands in the way.
        std::error_code ec;
        if (std::filesystem::is_directory(
                std::filesystem::symlink_status(GetCachesPath(PatchPath(name)), ec))) {
            LogPrintf("Error : a patch entry would replace a folder; the patch is refused\n");
            return PATCH_ERROR_LIST_NAME;
        }
        if (PatchCacheCheck::IsDamagedFile(GetCachesPath(StagedPath(name)))) {
            LogPrintf("Error : the patch file %s is damaged; the patch is refused\n", name.c_str());
            return PATCH_ERROR_FILE_REFUSED;
        }
        journal.moves.push_back(name);
    }
    journal.lines = listLines_;
    // A header number the list could not give keeps the local one.
    const DataVersions local = DataVersions::Unpack(GetCurrentVersions());
    journal.csvVersion = patchList_.latestCsvVersion >= 0 ? patchList_.latestCsvVersion : local.csv;
    journal.patchVersion = patchList_.latestPatchVersion >= 0 ? patchList_.latestPatchVersion : local.patch;
    if (!journal.Write()) return PATCH_ERROR_UNKNOWN;
    // The versions are written before the percent reaches 100, so the title reloads the data only
    // once they describe it.
    const bool applied = journal.Apply([this](int64_t line, int64_t lines) {
        if (line < lines) SetPatchState(4, 0, line, lines);
    });
    if (!applied) PatchInstallJournal::Purge();
    return applied ? 0 : PATCH_ERROR_UNKNOWN;
}

// The percent may stand at 100 already from an earlier check of this run, and then setting it
// changes nothing; so the title's flag is raised here, not through the change of the percent.
void PatchManager::EndWithoutArchives() {
    SetProgress(100);
    finishPending_ = true;
    running_ = false;
    Poll();
}

void PatchManager::FailDownload(const HttpResult& result, int32_t code, int phase) {
    // A download a full Caches could not take is no server out of reach: named as such. Any other
    // cause keeps the download's own code, with its cause in the log.
    if (result.diskFull) {
        LogPrintf("Error : the patch download cannot be written to Caches (%s): the disk is full\n",
                  result.errorText.c_str());
        code = PATCH_ERROR_DOWNLOAD_NOSPACE;
    } else {
        LogPrintf("Error : the patch download failed: %s\n", result.errorText.c_str());
    }
    Fail(code, phase);
}

void PatchManager::Fail(int32_t code, int phase) {
    errorCode_ = code;
    SetPatchState(phase, -1, 0, 0);
    if (phase >= 3) ClearTmpFolder();
}

void PatchManager::SetPatchState(int phase, int step, int64_t current, int64_t total) {
    double fraction = total == 0 ? 0.0 : static_cast<double>(current) / static_cast<double>(total);
    if (fraction > 1.0) fraction = 1.0;  // size fields that understate an archive must not pass 33
    fraction *= 33.0;
    if (phase == 2 && step == 1) SetProgress(static_cast<int32_t>(fraction));
    if (phase == 3 && step == 0) SetProgress(33 + static_cast<int32_t>(fraction));
    if (phase == 4) SetProgress(67 + static_cast<int32_t>(fraction));
    if (step != -1) return;
    const int32_t patch = DataVersions::Unpack(GetCurrentVersions()).patch;
    LogPrintf("Patch failed: %s\n", PatchErrorName(errorCode_));
    Net::ReportAnalytics("PatchStatus",
                         {{"status", PatchErrorName(errorCode_)}, {"patch", std::to_string(patch)}});
    if (percent_ != 0) StorePercent(0);
    SetProgress(100);
    running_ = false;
}

void PatchManager::SetProgress(int32_t percent) {
    if (percent == percent_) return;
    StorePercent(percent);
    if (percent >= 100) finishPending_ = true;
}

void PatchManager::StorePercent(int32_t percent) {
    percent_ = percent;
    std::lock_guard lock(observerMutex_);
    if (percentObserver_) percentObserver_(percent);
}

std::string PatchManager::GetTmpPath() const { return GetCachesPath(kTmpFolder); }

void PatchManager::ClearTmpFolder() {
    ClearDirectory(GetCachesPath(kStageFolder), false);
    ClearDirectory(GetTmpPath(), false);
}

void PatchManager::Poll() {
    auto* download = SceneManager::Get().GetScene<ScenePatchDownload>("PatchDownload");
    if (pollerActive_) {
        const int32_t target = percent_;
        while (shownPercent_ < target && shownPercent_ <= 99) {
            ++shownPercent_;
            if (download) download->SetProgress(static_cast<float>(shownPercent_) * 0.01f);
        }
        if (shownPercent_ > 99) {
            pollerActive_ = false;
            if (download) download->SetProgress(1.0f);
        }
    }
    if (finishPending_.exchange(false)) {
        if (auto* title = SceneManager::Get().GetScene<SceneTitle>("Title")) title->SetPatchFinished(true);
    }
}
