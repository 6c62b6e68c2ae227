#pragma once
// Players' profile pictures for the screens. A screen asks with the account number, the player's
// profile key and a tag of its own; the picture is announced to the loaded scenes
// (SceneManager::NotifyImageLoaded) under its image file name, with the same account and tag, at
// once when the file is in Caches. Fetching pictures that are not there needs a platform photo
// service this system does not have: such requests announce nothing.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class ProfileImageManager {
public:
    static ProfileImageManager& Get();

    int Init() { return 1; }

    // The image file name of a profile key ("prof_" + the player part from its third character),
    // or "" when the key is not a profile key or the name would not be a plain file name in Caches
    // (a player id from a reply holding a separator or "..").
    static std::string ImageFileName(std::string_view profileUrl);

    void RequestProfileImage(int32_t accountNo, const std::string& profileUrl, int32_t tag);

    // The profile key last asked for each account, for this run.
    std::map<int32_t, std::string> accountUrls;
};
