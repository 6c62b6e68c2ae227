#include "App/ResourceFolders.h"

#include <cstdlib>
#include <filesystem>

namespace {
std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && *value) return std::string(value) + "/dragontown";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/" + fallbackUnderHome + "/dragontown";
}
}  // namespace

ResourceFolders& ResourceFolders::Get() {
    static ResourceFolders folders;
    return folders;
}

void ResourceFolders::UseDefaults(const std::string& executablePath) {
    namespace fs = std::filesystem;
    const fs::path exeDir = fs::path(executablePath).parent_path();
    for (const fs::path& candidate : {exeDir / "assets", exeDir / ".." / "assets", fs::path("assets")}) {
        if (fs::is_directory(candidate)) {
            bundle_ = fs::weakly_canonical(candidate).string();
            break;
        }
    }
    caches_ = XdgFolder("XDG_CACHE_HOME", ".cache");
    documents_ = XdgFolder("XDG_DATA_HOME", ".local/share");
}
