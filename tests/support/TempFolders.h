#pragma once
// Gives a test its own empty bundle, Caches and Documents folders, removed again afterwards.
#include <string>

class TempFolders {
public:
    TempFolders();
    ~TempFolders();
    TempFolders(const TempFolders&) = delete;
    TempFolders& operator=(const TempFolders&) = delete;

    const std::string& Root() const { return root_; }
    std::string Bundle() const { return root_ + "/bundle"; }
    std::string Caches() const { return root_ + "/caches"; }
    std::string Documents() const { return root_ + "/documents"; }

    // Writes a file below one of the folders (creating parent folders).
    static void Write(const std::string& path, const std::string& contents);

private:
    std::string root_;
};

// A path below the source tree or the build folder ("" names the folder itself). The two folders are
// compiled into one file only, so the tests' objects do not depend on where the tree is checked out.
std::string SourcePath(const std::string& relative);
std::string BuildPath(const std::string& relative);
// The repository's sample bundle (assets/).
std::string SourceAssetsFolder();
// The whole file at the path; "" when it is missing or unreadable.
std::string ReadWholeFile(const std::string& path);
// Whether the folder holds nothing (a missing folder holds nothing).
bool FolderIsEmpty(const std::string& folder);

// A file under tests/fixtures/.
std::string FixturePath(const std::string& name);
