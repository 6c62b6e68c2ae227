#pragma once
// The three folders the game reads and writes: Caches (downloaded patches, caches), Documents
// (per-user files) and the read-only application bundle (assets/).
#include <string>

class ResourceFolders {
public:
    static ResourceFolders& Get();

    // Folders default to $XDG_CACHE_HOME/dragontown, $XDG_DATA_HOME/dragontown and the assets/
    // folder beside the executable; options and tests override them.
    void SetBundle(const std::string& path) { bundle_ = path; }
    void SetCaches(const std::string& path) { caches_ = path; }
    void SetDocuments(const std::string& path) { documents_ = path; }
    void UseDefaults(const std::string& executablePath);

    const std::string& Bundle() const { return bundle_; }
    const std::string& Caches() const { return caches_; }
    const std::string& Documents() const { return documents_; }

private:
    std::string bundle_ = "assets";
    std::string caches_;
    std::string documents_;
};
