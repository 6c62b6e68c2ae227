#pragma once
// Keeps the installed patch whole between runs. Before an installation moves anything, each staged
// file must read with the reader that will use it and hold what the game asks of it
// (InstalledFileReader); after it, every file a patch brought has its size, CRC-32 and time of last
// change recorded in Caches/patch_manifest.txt, with the versions the installation made. At
// start-up, before any resource is read, the Caches entries the patch step needs are checked for
// their kind (a file or a link where a folder belongs, or the reverse, is moved aside, a link as the link);
// every file of the patch folder changed since its record (or not recorded) is read within its kind's bound
// by its reader and held to its record, while a recorded file of the recorded size and time is not read
// again; and the version file is believed only with a record of the versions it names. A damaged
// patch is purged, so the bundle's data is in force and the next patch check fetches it again.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Scene/GameScene/Startup/CurrentVersion.h"

class PatchCacheCheck {
public:
    static constexpr const char* kManifestName = "patch_manifest.txt";
    // The largest record read: a line per installed file, each file named once; far more than many
    // patches' files take. A larger record is damaged, unread.
    static constexpr std::uintmax_t kMaxRecordBytes = 16u * 1024u * 1024u;

    // Whether a file about to be installed, or installed without a record (at its path), is
    // damaged: unreadable, larger than its kind's bound (MaxResourceBytes), or refused by the
    // reader that will use it (InstalledFileReader). A file of a kind the game never reads is not read.
    static bool IsDamagedFile(const std::string& path);
    // After the installation's moves: records the files the patches brought, those the record
    // named already and the `brought` ones, each as it is now; a file no patch brought is left out.
    // The record names the versions given, else those it named already.
    static void RecordInstalled(const std::vector<std::string>& brought,
                                std::optional<DataVersions> versions = std::nullopt);
    // At start-up: repairs the kinds of the Caches entries and purges a patch folder that no longer
    // matches its record. True when the cache was sound (nothing had to be done).
    static bool CheckAtStart();
    // Whether the patch folder matches its record: a recorded file of the recorded size and time of
    // last change is taken as recorded; one changed since is held to its size and CRC-32 and read by
    // its reader. A file the record does not list (or every file, when nothing is recorded: an
    // installation made before records were kept, or a folder filled by hand) is checked as an
    // installation checks it (IsDamagedFile). `damaged` names the first file that differs.
    static bool MatchesRecord(std::string& damaged);
    // Whether the version file in Caches is believed: one that names data newer than the bundle's
    // needs a record of the installation that made those versions (a record written before records
    // named versions vouches for any).
    static bool VersionFileIsRecorded();
};
