/*
 * Gives a test bundle, caches and documents folders under one new temporary root and points the
 * shared ResourceFolders at them. Beside that, it builds paths into the source and build trees and
 * reads files whole.
 */
#include "support/TempFolders.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "App/FileUtil.h"
#include "App/ResourceFolders.h"

namespace fs = std::filesystem;

TempFolders::TempFolders() {
    std::string pattern = (fs::temp_directory_path() / "dt-test-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    for (const auto& folder : {Bundle(), Caches(), Documents()}) fs::create_directories(folder);
    ResourceFolders& folders = ResourceFolders::Get();
    folders.SetBundle(Bundle());
    folders.SetCaches(Caches());
    folders.SetDocuments(Documents());
}

TempFolders::~TempFolders() {
    // The error code keeps remove_all from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void TempFolders::Write(const std::string& path, const std::string& contents) {
    // An ofstream creates no folders, so the parents must exist first.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

namespace {
// An empty relative path gives the folder itself, with no trailing slash.
std::string Below(const char* folder, const std::string& relative) {
    return relative.empty() ? std::string(folder) : std::string(folder) + "/" + relative;
}
}  // namespace

std::string SourcePath(const std::string& relative) { return Below(DT_SOURCE_DIR, relative); }

std::string BuildPath(const std::string& relative) { return Below(DT_BUILD_DIR, relative); }

std::string SourceAssetsFolder() { return SourcePath("assets"); }

std::string FixturePath(const std::string& name) { return SourcePath("tests/fixtures/" + name); }

std::string ReadWholeFile(const std::string& path) {
    const FileDataPtr file = LoadFileAtPath(path);
    // A file that did not load reads as "", just like an empty one.
    return file ? std::string(file->view()) : std::string();
}

bool FolderIsEmpty(const std::string& folder) {
    std::error_code ec;
    // An unnamed folder, or one that cannot be examined, counts as empty; ec is tested last
    // because is_empty sets it.
    return folder.empty() || std::filesystem::is_empty(folder, ec) || ec;
}
