/*
 * Turns a profile key into an image file name and announces the picture to the scenes when its
 * texture can be found; otherwise the request ends silently.
 */
#include "Scene/GameScene/Friends/ProfileImageManager.h"

#include "App/FileUtil.h"
#include "Graphics/TextureManager.h"
#include "State/TandrelInfo.h"
#include "UI/SceneManager.h"

namespace {
constexpr size_t kDroppedIdCharacters = 2;
constexpr int kProfileAtlasGroup = 1;
}  // namespace

ProfileImageManager& ProfileImageManager::Get() {
    static ProfileImageManager instance;
    return instance;
}

std::string ProfileImageManager::ImageFileName(std::string_view profileUrl) {
    const std::string_view folder = kProfileImageFolderUrl;
    if (!profileUrl.starts_with(folder)) return "";
    const std::string_view player = profileUrl.substr(folder.size());
    if (player.size() <= kDroppedIdCharacters) return "";
    // For the player part "AB777" the first two characters go and the name is "prof_777"; a part
    // of two characters or fewer was turned away above.
    std::string name = "prof_" + std::string(player.substr(kDroppedIdCharacters));
    return IsFlatResourceName(name) ? name : "";
}

void ProfileImageManager::RequestProfileImage(int32_t accountNo, const std::string& profileUrl, int32_t tag) {
    const std::string fileName = ImageFileName(profileUrl);
    if (fileName.empty()) return;
    // Recorded before the texture check, so the key is kept even when no picture is announced.
    accountUrls[accountNo] = profileUrl;
    if (TextureManager::GetTexture(fileName) == nullptr &&
        TextureManager::GetSpriteTexture(fileName, kProfileAtlasGroup) == nullptr)
        return;
    SceneManager::Get().NotifyImageLoaded(accountNo, fileName, tag);
}
