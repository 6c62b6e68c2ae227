#pragma once
// Keeps the installed patch whole between runs. Before an installation moves anything, each staged
// JSON file must read as an object; after it, every file of the patch folder has its size and
// CRC-32 recorded in Caches/patch_manifest.txt. At start-up, before any resource is read, the Caches entries
// the patch step needs are checked for their kind (a file where a folder belongs, or the reverse, is moved
// aside) and the patch folder against the record: a damaged patch is purged, so the bundle's data
// is in force and the next patch check fetches the patch again.
#include <cstdint>
#include <string>

class PatchCacheCheck {
public:
    static constexpr const char* kManifestName = "patch_manifest.txt";
    // What a moved-aside entry's name gets.
    static constexpr const char* kAsideSuffix = ".damaged";
    // The largest record read: a line per installed file, each file named once; far more than many
    // patches' files take. A larger record is damaged, unread.
    static constexpr std::uintmax_t kMaxRecordBytes = 16u * 1024u * 1024u;

    // The largest JSON file read: far more than the game's largest (its templates). A larger one is
    // damaged, unread.
    static constexpr std::uintmax_t kMaxJsonBytes = 16u * 1024u * 1024u;

    // Whether a file about to be installed (at its path) is damaged: unreadable, or a JSON file the
    // game could not read, which would stand in for the bundle's copy at every start; the templates
    // must hold the start-up screens. Only JSON files are read, each up to kMaxJsonBytes.
    static bool IsDamagedFile(const std::string& path);
    // After the installation's moves: records the patch folder's files.
    static void RecordInstalled();
    // At start-up: repairs the kinds of the Caches entries and purges a patch folder that no longer
    // matches its record. True when the cache was sound (nothing had to be done).
    static bool CheckAtStart();
    // Whether the patch folder matches its record, each recorded file by its size and CRC-32. A file
    // the record does not list (or every file, when nothing is recorded: an installation made
    // before records were kept, or a folder filled by hand) is checked as an installation checks
    // it (IsDamagedFile). `damaged` names the first file that differs.
    static bool MatchesRecord(std::string& damaged);
};
