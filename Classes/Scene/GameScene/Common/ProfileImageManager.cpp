/*
 * Turns a profile key or an invitation address into a Caches file name, records both in maps, and
 * then either announces the picture at once or fetches it. The two requests run alike: derive the
 * name, call UpdateMaps, try the texture, fetch. A finished fetch writes the file and calls its
 * request again, so pictures just fetched are announced by the same code as pictures on hand.
 * BeginFetch guards both fetchers through fetching_ and fetchCounts_. A completion must take its
 * file out of fetching_ before asking again, or the retry would be refused.
 */
#include "Scene/GameScene/Common/ProfileImageManager.h"

#include <algorithm>
#include <any>
#include <memory>
#include <vector>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "Graphics/RgbaImage.h"
#include "Graphics/TextureManager.h"
#include "Network/HttpClient.h"
#include "Platform/GameService.h"
#include "Platform/NotificationCenter.h"
#include "Platform/TandrelPlatformIOS.h"
#include "State/TandrelInfo.h"
#include "UI/SceneManager.h"

namespace {
constexpr size_t kProfileDroppedIdCharacters = 2;
constexpr int kProfileAtlasGroup = 1;
constexpr int kProfileJpegQuality = 100;
constexpr const char* kNotifyProfilePhotoLoaded = "onProfilePhotoLoaded";
// A download that stalls below 1 KiB/s for 20 s is given up.
constexpr LowSpeedLimit kProfileDownloadLowSpeed{1024, 20};

// What a game-service completion hands over to the main thread.
struct ProfilePhotoArrival {
    // The request's own values travel with the bytes, so OnPhotoArrived can ask again with the
    // same account and tag.
    int32_t accountNo = 0;
    std::string profileUrl;
    std::string fileName;
    int32_t tag = -1;
    std::string bytes;
};

// The views point into url, so they last no longer than the text behind it. Empty parts are kept
// and there is at least one part: "a//b/" gives "a", "", "b" and "".
std::vector<std::string_view> SplitProfileUrl(std::string_view url) {
    std::vector<std::string_view> segments;
    size_t start = 0;
    while (true) {
        const size_t slash = url.find('/', start);
        segments.push_back(
            url.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) return segments;
        start = slash + 1;
    }
}

bool IsPortraitNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == ':';
}

// Portraits live only in Caches; a file not there is not looked up at all, so no failed look-up
// logs a name that carries a player's platform id.
bool IsLoadableTexture(const std::string& fileName) {
    if (TextureManager::GetTexture(fileName) != nullptr) return true;
    const std::string path = GetCachesPath(fileName);
    // A file that is readable but yields no texture counts as not loadable, which sends the two
    // requests on to fetch it again.
    return !path.empty() && IsReadableFile(path) &&
           TextureManager::GetSpriteTexture(fileName, kProfileAtlasGroup) != nullptr;
}
}  // namespace

ProfileImageManager& ProfileImageManager::Get() {
    static ProfileImageManager instance;
    return instance;
}

int ProfileImageManager::Init() {
    NotificationCenter::Default().AddObserver(
        kNotifyProfilePhotoLoaded, [](const PlatformNotification& note) {
            // The pointer form of any_cast gives null for another type, so a note with a different
            // payload is skipped instead of throwing.
            if (const auto* photo = std::any_cast<ProfilePhotoArrival>(&note.object))
                Get().OnPhotoArrived(photo->accountNo, photo->profileUrl, photo->fileName, photo->tag,
                                     photo->bytes);
        });
    return 1;
}

bool ProfileImageManager::IsPortraitFileName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxFileNameLength && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), IsPortraitNameCharacter) && IsFlatResourceName(name);
}

std::string ProfileImageManager::ImageFileName(std::string_view profileUrl) {
    const std::string_view folder = kProfileImageFolderUrl;
    if (!profileUrl.starts_with(folder)) return "";
    const std::string_view player = profileUrl.substr(folder.size());
    // An id holding a separator would change which part names the file: refused outright.
    if (player.size() <= kProfileDroppedIdCharacters || player.find_first_of("/\\") != std::string_view::npos)
        return "";
    // The length check leaves at least one character after the dropped two: "ab123" gives
    // "prof_123", while "ab" was refused above.
    std::string name = "prof_" + std::string(player.substr(kProfileDroppedIdCharacters));
    return IsPortraitFileName(name) ? name : "";
}

std::string ProfileImageManager::InviteImageFileName(std::string_view imageUrl) {
    if (!imageUrl.starts_with("http://") && !imageUrl.starts_with("https://")) return "";
    const std::vector<std::string_view> segments = SplitProfileUrl(imageUrl);
    if (segments.size() < 3) return "";
    const size_t n = segments.size();
    // Host h with the path a/b/c.jpg splits into "http:", "", "h", "a", "b", "c.jpg" and gives
    // "prof_a_b_c.jpg". An address ending in a query is refused below, since "?" is not a portrait
    // name character.
    std::string name = "prof_" + std::string(segments[n - 3]) + "_" + std::string(segments[n - 2]) + "_" +
                       std::string(segments[n - 1]);
    return IsPortraitFileName(name) ? name : "";
}

// Searches both maps by value, because profile keys and invitation addresses share the one
// fileNames map.
bool ProfileImageManager::IsUrlNamed(const std::string& url) const {
    const auto names = [&url](const auto& keys) {
        return std::any_of(keys.begin(), keys.end(),
                           [&url](const auto& entry) { return entry.second == url; });
    };
    return names(accountUrls) || names(inviteUrls);
}

// Different addresses can share a file: two invitation addresses that differ only in a host before
// the path a/b/c both give "prof_a_b_c". The file may go only when no fileNames entry holds it, so
// the caller must change the map first.
void ProfileImageManager::DeleteUnlessNamed(const std::string& fileName) {
    const bool stillNamed = std::any_of(fileNames.begin(), fileNames.end(),
                                        [&fileName](const auto& entry) { return entry.second == fileName; });
    if (!stillNamed && IsPortraitFileName(fileName)) RemoveCachesFile(fileName);
}

// Used with account numbers for accountUrls and with friend keys for inviteUrls. Files to drop are
// gathered in stale and deleted once both maps are final, so DeleteUnlessNamed judges the new
// state. Asking again with the same url and file changes nothing and writes no list.
template <typename Key>
void ProfileImageManager::UpdateMaps(std::map<Key, std::string>& keys, const Key& key, const std::string& url,
                                     const std::string& fileName) {
    bool changed = false;
    std::vector<std::string> stale;
    const auto known = keys.find(key);
    // A copy, because the assignment to keys[key] below overwrites the string it is read from.
    const std::string oldUrl = known == keys.end() ? "" : known->second;
    if (known == keys.end() || oldUrl != url) {
        keys[key] = url;
        changed = true;
    }
    const auto recorded = fileNames.find(url);
    if (recorded == fileNames.end()) {
        fileNames[url] = fileName;
        changed = true;
    } else if (recorded->second != fileName) {
        stale.push_back(recorded->second);
        recorded->second = fileName;
        changed = true;
    }
    // The player's portrait moved: the old address's file goes unless another entry still names it.
    if (!oldUrl.empty() && oldUrl != url && !IsUrlNamed(oldUrl)) {
        // The key already holds the new url here, so it no longer counts as naming the old one.
        const auto old = fileNames.find(oldUrl);
        if (old != fileNames.end()) {
            stale.push_back(old->second);
            fileNames.erase(old);
        }
    }
    for (const std::string& file : stale) DeleteUnlessNamed(file);
    if (changed) SaveProfileList();
}

// Recording comes before the look-up, so KnownProfileUrl answers for the account even while its
// picture is still on the way.
bool ProfileImageManager::RequestProfileImage(int32_t accountNo, const std::string& profileUrl, int32_t tag) {
    const std::string fileName = ImageFileName(profileUrl);
    if (fileName.empty()) return false;
    UpdateMaps(accountUrls, accountNo, profileUrl, fileName);
    if (IsLoadableTexture(fileName)) {
        SceneManager::Get().NotifyImageLoaded(accountNo, fileName, tag);
        return true;
    }
    return LoadGameCenterPhoto(accountNo, profileUrl, fileName, tag);
}

// Answers from fileNames, so a key not recorded since the last Reset is not on hand even if its
// file lies in Caches.
bool ProfileImageManager::IsPortraitOnHand(const std::string& profileUrl) const {
    const auto file = fileNames.find(profileUrl);
    return file != fileNames.end() && IsLoadableTexture(file->second);
}

// FinishDownload calls this again after storing a picture, and that second pass finds the file and
// makes the announcement.
void ProfileImageManager::RequestKakaoProfileImage(const std::string& friendKey,
                                                   const std::string& imageUrl) {
    const std::string fileName = InviteImageFileName(imageUrl);
    if (fileName.empty()) return;
    UpdateMaps(inviteUrls, friendKey, imageUrl, fileName);
    if (IsLoadableTexture(fileName)) {
        if (onInviteImageLoaded) onInviteImageLoaded(friendKey, fileName);
        return;
    }
    DownloadProfileImage(friendKey, imageUrl, fileName);
}

// Writes both lists, so UpdateMaps needs one call whichever map changed. A line is
// account;url;file, and an entry whose url has no recorded file is left out.
void ProfileImageManager::SaveProfileList() const {
    std::string text;
    for (const auto& [account, url] : accountUrls) {
        const auto file = fileNames.find(url);
        if (file != fileNames.end()) text += std::to_string(account) + ";" + url + ";" + file->second + "\n";
    }
    WriteTextToDocuments("profile_list.cfg", text);
    SaveKakaoProfileList();
}

void ProfileImageManager::SaveKakaoProfileList() const {
    std::string text;
    for (const auto& [key, url] : inviteUrls) {
        const auto file = fileNames.find(url);
        if (file != fileNames.end()) text += key + ";" + url + ";" + file->second + "\n";
    }
    WriteTextToDocuments("profile_list_Kakao.cfg", text);
}

// Counts starts, not failures, and only Reset clears the count. With a limit of 2, two starts
// bring it to 1 and 2, and a third finds 2 >= 2 and is refused. A refusal because the file is
// already on its way uses nothing up.
bool ProfileImageManager::BeginFetch(const std::string& fileName) {
    if (fetching_.contains(fileName)) return false;
    int& count = fetchCounts_[fileName];
    if (count >= kMaxFetchesPerFile) return false;
    ++count;
    fetching_.insert(fileName);
    return true;
}

bool ProfileImageManager::LoadGameCenterPhoto(int32_t accountNo, const std::string& profileUrl,
                                              const std::string& fileName, int32_t tag) {
    const size_t lastSlash = profileUrl.rfind('/');
    if (lastSlash == std::string::npos || lastSlash == 0) return false;
    const std::string lastSegment = profileUrl.substr(lastSlash + 1);
    // The id is the last segment up to its first "_": "ab123_7" gives "ab123". Without a "_", find
    // returns npos and substr keeps the whole segment.
    const std::string playerId = lastSegment.substr(0, lastSegment.find('_'));
    // A player without a platform id has no photo: never asked, never delivered.
    if (playerId.empty() || playerId == "null") return false;
    std::shared_ptr<GameService> service = TandrelPlatformIOS::sharedInstance().GetGameService();
    // BeginFetch stands last, so an absent or unavailable service does not use up one of the
    // file's fetches.
    if (!service || !service->IsAvailable() || !BeginFetch(fileName)) return false;
    ProfilePhotoArrival request{accountNo, profileUrl, fileName, tag, {}};
    // The completion can run after this method has returned and on another thread, so it holds its
    // own copy of the request and touches no member of the manager.
    service->LoadPlayerPhoto(playerId, [request](const std::string& bytes) {
        ProfilePhotoArrival arrival = request;
        arrival.bytes = bytes;
        NotificationCenter::Default().Post({kNotifyProfilePhotoLoaded, std::move(arrival), {}});
    });
    return true;
}

void ProfileImageManager::OnPhotoArrived(int32_t accountNo, const std::string& profileUrl,
                                         const std::string& fileName, int32_t tag, const std::string& bytes) {
    // Cleared first, because the request below may have to fetch the same file once more. If the
    // stored file still does not load, the second fetch runs; after that BeginFetch refuses and
    // the account is reported as unavailable.
    fetching_.erase(fileName);
    // No portrait follows a photo refused here, nor one whose file cannot be had once written: the
    // friend screen must not keep a batch place for it.
    if (!StorePhoto(fileName, bytes) || !RequestProfileImage(accountNo, profileUrl, tag))
        if (onImageUnavailable) onImageUnavailable(accountNo);
}

// The byte limit is tested before the image header is read, and nothing is written unless
// ReadImageSize accepts the bytes.
bool ProfileImageManager::StorePhoto(const std::string& fileName, const std::string& bytes) {
    int width = 0;
    int height = 0;
    if (bytes.empty() || bytes.size() > kMaxImageBytes || !ReadImageSize(bytes, width, height)) return false;
    const std::string path = GetCachesPath(fileName);
    return IsPortraitFileName(fileName) && !path.empty() && WriteFileAtomically(path, bytes);
}

// The file is marked by BeginFetch before it is queued, so a waiting download already counts as a
// fetch and the same file is not queued twice. With three running, a fourth waits until
// FinishDownload frees a place.
void ProfileImageManager::DownloadProfileImage(const std::string& friendKey, const std::string& imageUrl,
                                               const std::string& fileName) {
    const size_t lastSlash = imageUrl.rfind('/');
    if (lastSlash == std::string::npos || lastSlash == 0) return;
    if (!BeginFetch(fileName)) return;
    const Download download{friendKey, imageUrl, fileName};
    if (downloadsRunning_ >= kMaxDownloadsAtOnce) {
        waitingDownloads_.push_back(download);
        return;
    }
    StartDownload(download);
}

// Downloads to a ".part" name, so the final name does not stand for an incomplete transfer. The
// callback carries its own copy of the Download, as the caller's object is gone by then.
void ProfileImageManager::StartDownload(const Download& download) {
    ++downloadsRunning_;
    const std::string part = GetCachesPath(download.fileName + ".part");
    HttpClient::Get().Download(
        download.imageUrl, part, kProfileDownloadLowSpeed, static_cast<int64_t>(kMaxImageBytes), {},
        [download](const HttpResult& result) { Get().FinishDownload(download, result.ok); });
}

// Frees the place on success and failure alike, or waiting downloads would stall. The picture goes
// from ".part" through decoding and resizing to ".new" and is then renamed, so no look-up meets a
// partly saved JPEG.
void ProfileImageManager::FinishDownload(const Download& download, bool ok) {
    // Reset can zero the count while a transfer is still running; the floor keeps that late
    // completion from taking it below zero.
    downloadsRunning_ = std::max(0, downloadsRunning_ - 1);
    fetching_.erase(download.fileName);
    const std::string partName = download.fileName + ".part";
    bool stored = false;
    if (ok) {
        FileDataPtr file = LoadFileFromCaches(partName, kMaxImageBytes);
        // The log names no portrait: its name carries an address of another player.
        const RgbaImage image = file ? DecodeImage(file->view(), "invitation picture") : RgbaImage{};
        // Both sides become 86, so a picture that is not square loses its proportions.
        const RgbaImage small = StretchImage(image, kInviteImageSide, kInviteImageSide);
        const std::string tempName = download.fileName + ".new";
        stored = !small.Empty() && SaveImageJpeg(small, GetCachesPath(tempName), kProfileJpegQuality) &&
                 RenameCachesFile(tempName, download.fileName) == 0;
        if (!stored) RemoveCachesFile(tempName);
    }
    RemoveCachesFile(partName);
    LogPrintf(stored ? "Success getting photo\n" : "Error getting photo\n");
    // Runs before the queue is served, so if the new file does not load, its retry can take the
    // freed place ahead of the waiting downloads.
    if (stored) RequestKakaoProfileImage(download.friendKey, download.imageUrl);
    StartWaitingDownloads();
}

void ProfileImageManager::StartWaitingDownloads() {
    while (downloadsRunning_ < kMaxDownloadsAtOnce && !waitingDownloads_.empty()) {
        // Copied out, because pop_front destroys the entry.
        const Download next = waitingDownloads_.front();
        waitingDownloads_.pop_front();
        StartDownload(next);
    }
}

// Clears memory only: list files and pictures stay on disk, and transfers already handed over are
// not cancelled here. Emptying fetchCounts_ gives each file its full number of fetches again.
void ProfileImageManager::Reset() {
    accountUrls.clear();
    fileNames.clear();
    inviteUrls.clear();
    fetching_.clear();
    fetchCounts_.clear();
    waitingDownloads_.clear();
    downloadsRunning_ = 0;
}
