#pragma once
// Players' profile pictures for the screens. A screen asks with the account number, the player's
// profile key and a tag of its own; the picture is announced to the loaded scenes
// (SceneManager::NotifyImageLoaded) under its image file name, with the same account and tag: at
// once when the file is loaded or in Caches, else once the game service's photo has been written to
// Caches. The friend screen's invitation pictures come over HTTP(S) instead and are announced to it.
//
// Every file name derived from a reply or an address must be a plain Caches file name of safe
// characters and bounded length; anything else is never fetched, written or deleted. One fetch runs
// per file, a file that keeps failing to load is fetched a bounded number of times, and only a few
// downloads run together.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

class ProfileImageManager {
public:
    static ProfileImageManager& Get();

    // Listens for the game service's photos (which arrive on other threads); returns 1.
    int Init();

    // The image file name of a profile key ("prof_" + the player part from its third character),
    // or "" when the key is not a profile key or the name would not be a portrait file name.
    static std::string ImageFileName(std::string_view profileUrl);
    // The image file name of an invitation picture's address: "prof_" + its last three path
    // segments joined by "_"; "" for an address that is not http(s), has too few segments or gives
    // a name that is not a portrait file name.
    static std::string InviteImageFileName(std::string_view imageUrl);
    // A flat Caches file name of letters, digits and ".", "_", "-", ":" only, not starting with ".",
    // of at most kMaxFileNameLength bytes.
    static bool IsPortraitFileName(std::string_view name);

    // Announces the portrait at once when it is on hand, else starts its fetch. False when it
    // cannot come for this request (no portrait name, no platform id, no game service, a fetch
    // already running or used up): the caller counts it as done rather than wait for it.
    bool RequestProfileImage(int32_t accountNo, const std::string& profileUrl, int32_t tag);
    // The portrait of the profile key is recorded and loaded, or loadable from Caches. A file not in
    // Caches is never looked up, so no failed look-up logs a name built from a platform id.
    bool IsPortraitOnHand(const std::string& profileUrl) const;
    // The profile key last asked for the account this run; "" when none.
    std::string KnownProfileUrl(int32_t accountNo) const {
        const auto found = accountUrls.find(accountNo);
        return found == accountUrls.end() ? std::string() : found->second;
    }
    void RequestKakaoProfileImage(const std::string& friendKey, const std::string& imageUrl);

    // The two list files in Documents ("profile_list.cfg" then "profile_list_Kakao.cfg").
    void SaveProfileList() const;
    void SaveKakaoProfileList() const;

    // The fetchers behind the two requests.
    // False when no fetch was started.
    bool LoadGameCenterPhoto(int32_t accountNo, const std::string& profileUrl, const std::string& fileName,
                             int32_t tag);
    void DownloadProfileImage(const std::string& friendKey, const std::string& imageUrl,
                              const std::string& fileName);

    // Writes a photo the game service delivered and announces it (main thread). Refused: empty or
    // oversized bytes, or bytes that are not a JPEG/PNG of an accepted size; a refused photo, or one
    // that still cannot be had, is reported to the friend screen as not coming.
    void OnPhotoArrived(int32_t accountNo, const std::string& profileUrl, const std::string& fileName,
                        int32_t tag, const std::string& bytes);

    // Back to a fresh run: no keys, no fetch in flight or waiting (tests, and an account change).
    void Reset();

    // What the friend screen does with the pictures it asked for: shows an invitation picture once
    // on hand, and stops waiting for a portrait that cannot come. Set by that screen's registration;
    // a reset keeps them.
    std::function<void(const std::string& friendKey, const std::string& fileName)> onInviteImageLoaded;
    std::function<void(int32_t accountNo)> onImageUnavailable;

    bool IsFetching(const std::string& fileName) const { return fetching_.contains(fileName); }

    static constexpr size_t kMaxFileNameLength = 120;
    // Photo and download bytes accepted before decoding.
    static constexpr size_t kMaxImageBytes = 1024 * 1024;
    // Fetches of one file per run: a file that was written but still does not load is not fetched
    // for ever.
    static constexpr int kMaxFetchesPerFile = 2;
    static constexpr int kMaxDownloadsAtOnce = 3;
    // Invitation pictures are stored at this size.
    static constexpr int kInviteImageSide = 86;

    // The profile key last asked for each account, for this run.
    std::map<int32_t, std::string> accountUrls;
    // The image file recorded for each profile key or invitation address.
    std::map<std::string, std::string> fileNames;
    // The invitation address last asked for each friend key of the friend screen.
    std::map<std::string, std::string> inviteUrls;

private:
    struct Download {
        std::string friendKey;
        std::string imageUrl;
        std::string fileName;
    };

    // Records url -> file under the key; deletes files no entry names any more; rewrites the lists
    // when anything changed.
    template <typename Key>
    void UpdateMaps(std::map<Key, std::string>& keys, const Key& key, const std::string& url,
                    const std::string& fileName);
    void DeleteUnlessNamed(const std::string& fileName);
    // Writes an acceptable photo to its Caches file; false when refused or not written.
    static bool StorePhoto(const std::string& fileName, const std::string& bytes);
    bool IsUrlNamed(const std::string& url) const;
    // Marks the file as being fetched; false when a fetch runs or the file's fetches are used up.
    bool BeginFetch(const std::string& fileName);
    void StartDownload(const Download& download);
    void FinishDownload(const Download& download, bool ok);
    void StartWaitingDownloads();

    std::set<std::string> fetching_;
    std::map<std::string, int> fetchCounts_;
    std::deque<Download> waitingDownloads_;
    int downloadsRunning_ = 0;
};
