#include "Scene/GameScene/Common/NoticeManager.h"

#include <algorithm>
#include <cstring>

#include "App/Clock.h"
#include "App/DateUtil.h"
#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "Network/HttpClient.h"

namespace {
std::unique_ptr<NoticeManager> g_noticeManager;

bool IsWebAddress(const std::string& url) {
    auto startsWith = [&url](const char* prefix) {
        const size_t n = std::strlen(prefix);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

bool IsPngFile(const std::string& path) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool longer = false;
    FileDataPtr file = LoadFileHeadAtPath(path, sizeof kSignature, longer);
    return file && file->size >= 8 && std::memcmp(file->bytes.get(), kSignature, 8) == 0;
}
}  // namespace

int32_t NoticeDay(int64_t unixSeconds) { return DateToYmd(unixSeconds - NoticeManager::kDayStartSeconds); }

NoticeManager& NoticeManager::Get() {
    if (!g_noticeManager) g_noticeManager = std::make_unique<NoticeManager>();
    return *g_noticeManager;
}

void NoticeManager::Create() {
    g_noticeManager = std::make_unique<NoticeManager>();
    g_noticeManager->DownloadImages();
}

NoticeManager::NoticeManager() { Load(); }

void NoticeManager::Load() {
    list_.clear();
    // A missing, empty, unreadable or over-large cache is started over: the next login lists the
    // notices again.
    FileDataPtr file = LoadFileFromCaches(kFileName, kMaxFileBytes);
    if (!file || file->size <= 0) {
        WriteTextToCaches(kFileName, "");
        return;
    }
    const std::string text(file->bytes.get(), static_cast<size_t>(file->size));
    const int64_t now = GetTimeSeconds();
    std::string kept;
    int32_t lines = 0;
    for (const std::string_view line : SplitText(text, '\n')) {
        if (line.empty()) break;
        // The game writes at most the list a login gives: a longer cache is damaged, and reading
        // it (a look-up in the list per line) held the start for minutes.
        if (++lines > kMaxNotices) {
            LogPrintf("Error : %s holds more than %d notices; it is emptied\n", kFileName, kMaxNotices);
            list_.clear();
            WriteTextToCaches(kFileName, "");
            return;
        }
        const NoticeEntry entry{std::string(line)};
        if (entry.displayEndDate < now) {
            RemoveCachesFile(entry.ImageName());
            continue;
        }
        AddIfNew(entry);
        kept += entry.WriteLine();
    }
    WriteTextToCaches(kFileName, kept);
}

void NoticeManager::Save() const {
    std::string text;
    for (const NoticeEntry& entry : list_) text += entry.WriteLine();
    WriteTextToCaches(kFileName, text);
}

void NoticeManager::ParseNoticeList(const PropertyTree& data) {
    const int32_t count = std::min(data.GetArraySize("NOTICE_POPUP_LIST"), kMaxNotices);
    std::vector<NoticeEntry> next;
    for (int32_t i = 0; i < count; ++i) {
        const PropertyTree* element = data.GetObject("NOTICE_POPUP_LIST", i);
        if (!element) continue;
        NoticeEntry entry = NoticeEntry::FromReply(*element);
        if (const NoticeEntry* old = Find(entry.id)) {
            entry.closedDate = old->closedDate;
            if (old->imageUrl != entry.imageUrl) RemoveCachesFile(old->ImageName());
        }
        next.push_back(std::move(entry));
    }
    list_ = std::move(next);
    std::stable_sort(list_.begin(), list_.end(), [](const NoticeEntry& a, const NoticeEntry& b) {
        return a.displayOrder < b.displayOrder;
    });
    Save();
    DownloadImages();
}

// One fetch at a time: a running chain takes up every missing image itself.
void NoticeManager::DownloadImages() {
    if (fetching_) return;
    const auto missing = std::find_if(list_.begin(), list_.end(), [](const NoticeEntry& e) {
        return !e.HasImage() && IsWebAddress(e.imageUrl);
    });
    if (missing == list_.end()) {
        Save();
        return;
    }
    fetching_ = true;
    // The image arrives under a temporary name, so a partial or refused file never counts as present.
    const int32_t id = missing->id;
    const std::string url = missing->imageUrl;
    HttpClient::Get().Download(
        url, GetCachesPath(missing->ImageName() + ".part"), kImageLowSpeed, kMaxImageBytes, nullptr,
        [this, id, url](const HttpResult& result) { OnImageFetched(id, url, result.ok); });
}

void NoticeManager::OnImageFetched(int32_t id, const std::string& url, bool ok) {
    fetching_ = false;
    const std::string name = NoticeEntry::ImageNameFor(id);
    const std::string part = name + ".part";
    // A login reply may have given the notice another picture (or dropped it) while this one was on
    // its way: the old picture is thrown away and the chain fetches the one the entry names now.
    const NoticeEntry* entry = Find(id);
    if (!entry || entry->imageUrl != url) {
        RemoveCachesFile(part);
        DownloadImages();
        return;
    }
    const bool png = ok && IsPngFile(GetCachesPath(part));
    if (ok && !png) LogPrintf("Notice image refused: not a PNG\n");
    if (!png || RenameCachesFile(part, name) != 0) {
        RemoveCachesFile(part);
        return;  // the chain ends; the next start or login reply tries again
    }
    DownloadImages();
}

NoticeEntry NoticeManager::GetNextNotice() {
    const int64_t now = GetTimeSeconds();
    const int32_t today = NoticeDay(now);
    for (const NoticeEntry& entry : list_) {
        if (entry.isListed && entry.HasImage() && entry.closedDate != today && !entry.isShown &&
            entry.displayStartDate <= now && entry.displayEndDate >= now) {
            return entry;
        }
    }
    return {};
}

void NoticeManager::MarkShown(int32_t id) {
    if (NoticeEntry* entry = Find(id)) entry->isShown = true;
    Save();
}

void NoticeManager::CloseForToday(int32_t id) {
    if (NoticeEntry* entry = Find(id)) entry->closedDate = NoticeDay(GetTimeSeconds());
    Save();
}

void NoticeManager::AddIfNew(const NoticeEntry& entry) {
    if (!Find(entry.id)) list_.push_back(entry);
}

NoticeEntry* NoticeManager::Find(int32_t id) {
    const auto found =
        std::find_if(list_.begin(), list_.end(), [id](const NoticeEntry& e) { return e.id == id; });
    return found == list_.end() ? nullptr : &*found;
}
