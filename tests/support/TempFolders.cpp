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
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void TempFolders::Write(const std::string& path, const std::string& contents) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

std::string SourceAssetsFolder() { return DT_SOURCE_DIR "/assets"; }

std::string FixturePath(const std::string& name) { return std::string(DT_SOURCE_DIR "/tests/fixtures/").append(name); }

std::string ReadWholeFile(const std::string& path) {
    const FileDataPtr file = LoadFileAtPath(path);
    return file ? std::string(file->view()) : std::string();
}
