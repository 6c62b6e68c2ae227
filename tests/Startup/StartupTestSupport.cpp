/*
 * Gives start-up tests archives as byte strings, a patch check that runs to its end within the
 * call, and resource folders of their own. Both archive makers pass a callback to one builder,
 * which writes through a temporary file. The fixture swaps the paths in the process-wide folder
 * object during set-up and puts them back in tear-down, so a derived fixture has to call both base
 * methods.
 */
#include "StartupTestSupport.h"

#include <zip.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "App/AppConfig.h"
#include "App/FileUtil.h"
#include "App/ResourceFolders.h"
#include "Network/HttpClient.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Startup/PatchManager.h"

namespace {
// The process id separates test processes running at once, and the counter separates archives
// within one process.
std::string TempZipPath() {
    static int counter = 0;
    return (std::filesystem::temp_directory_path() /
            ("dt-zip-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".zip"))
        .string();
}

// Goes through a file on disk and deletes it after reading it back; the result is empty when the
// file cannot be opened.
template <class WriteEntries>
std::string BuildZip(WriteEntries write) {
    const std::string path = TempZipPath();
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip) return {};
    write(zip);
    zipClose(zip, nullptr);
    std::string bytes = ReadWholeFile(path);
    std::remove(path.c_str());
    return bytes;
}

void OpenEntry(zipFile zip, const std::string& name, bool stored) {
    zip_fileinfo info{};
    // Method 0 with level 0 stores the bytes as they are; the final 1 turns on zip64, which
    // entries of 4 GiB or more need.
    zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, stored ? 0 : Z_DEFLATED,
                          stored ? 0 : Z_DEFAULT_COMPRESSION, 1);
}
}  // namespace

std::string MakeZip(const ZipEntries& entries, bool stored) {
    return BuildZip([&](zipFile zip) {
        for (const auto& [name, content] : entries) {
            OpenEntry(zip, name, stored);
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
            zipCloseFileInZip(zip);
        }
    });
}

std::string MakeZeroZip(const std::string& name, uint64_t size) {
    return BuildZip([&](zipFile zip) {
        OpenEntry(zip, name, false);
        const std::string chunk(1 << 20, '\0');
        // A size of 2.5 MiB is written as 1, 1 and 0.5 MiB; size 0 skips the loop and leaves an
        // empty entry.
        for (uint64_t left = size; left > 0;) {
            const auto n = static_cast<unsigned>(std::min<uint64_t>(left, chunk.size()));
            zipWriteInFileInZip(zip, chunk.data(), n);
            left -= n;
        }
        zipCloseFileInZip(zip);
    });
}

void RunPatchCheck(PatchManager& manager) {
    manager.CheckPatch();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The deadline bounds only this loop; the join below still waits for the worker.
    while (manager.Running() && std::chrono::steady_clock::now() < deadline) {
        HttpClient::Get().DeliverResults();
        HttpClient::Get().WaitForResults(1);
    }
    manager.JoinWorker();
    // Hands over results that came in after the loop's last delivery.
    HttpClient::Get().DeliverResults();
}

void StartupTest::SetUp() {
    ResourceFolders& folders = ResourceFolders::Get();
    // Must be read before the setters below overwrite them.
    savedBundle_ = folders.Bundle();
    savedCaches_ = folders.Caches();
    savedDocuments_ = folders.Documents();
    folders.SetBundle(folders_.Bundle());
    folders.SetCaches(folders_.Caches());
    folders.SetDocuments(folders_.Documents());
    AppConfig::Get().Set("app_version", "1.1.2");
    // The title's test-login buttons show only with this account; a test that set one leaves it
    // in the process-wide configuration.
    AppConfig::Get().Set("test_login_account", "");
    TandrelManager::Get().Reset();
}

void StartupTest::TearDown() {
    TandrelManager::Get().Reset();
    ResourceFolders& folders = ResourceFolders::Get();
    folders.SetBundle(savedBundle_);
    folders.SetCaches(savedCaches_);
    folders.SetDocuments(savedDocuments_);
}

void StartupTest::WriteBundleVersions(int csv, int patch) {
    // Versions 12 and 3 give the lines "CSV-Version:12" and "Patch-Version:3".
    TempFolders::Write(
        folders_.Bundle() + "/current_version.cfg",
        "CSV-Version:" + std::to_string(csv) + "\nPatch-Version:" + std::to_string(patch) + "\n");
}

void StartupTest::WriteCachesVersions(const std::string& text) {
    TempFolders::Write(folders_.Caches() + "/current_version.cfg", text);
}

std::string StartupTest::CachesFile(const std::string& name) const {
    return ReadWholeFile(folders_.Caches() + "/" + name);
}
