#pragma once
// The last step of a patch installation, written down before it starts: the staged files to move
// into the patch folder, the installed files to delete and the versions they make. The renames are
// many steps; if the process ends among them, the next start finishes them from the journal before
// anything reads the files, so the patch folder never holds a mix of two versions under either
// version's numbers. When the journal cannot be finished, the installed patches are purged and the
// bundle's data is in force until the next check installs them again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class PatchInstallJournal {
public:
    // In Caches, outside the temporary folder that every patch check empties.
    static constexpr const char* kFileName = "patch_install.journal";
    // The largest journal written or read (a line per staged file and per list line): an
    // installation that would need a larger one is refused, and a larger file is damaged, unread.
    static constexpr std::uintmax_t kMaxBytes = 16u * 1024u * 1024u;

    int32_t csvVersion = 0;
    int32_t patchVersion = 0;
    struct ListLine {
        char kind;  // 'D' deletes the installed file; 'U' and 'A' need nothing after the moves
        std::string name;
    };
    std::vector<std::string> moves;  // staged names, moved from the stage into the patch folder
    std::vector<ListLine> lines;     // the file lists' usable lines, applied after the moves

    // Writes the journal atomically; false when it could not be written or would be larger than
    // kMaxBytes (nothing is installed then).
    bool Write() const;
    // The journal left by an installation that did not finish; false when there is none or it is
    // damaged (`damaged` tells which).
    static bool Read(PatchInstallJournal& journal, bool& damaged);

    // Moves what is still staged, applies the list lines, records the versions and removes the
    // journal. Each step can be run again after an interruption. `onLine` is told k of n after each
    // list line. False when a named file is neither staged nor installed, or a move fails.
    bool Apply(const std::function<void(int64_t done, int64_t total)>& onLine = {}) const;

    // At start-up (InitCurrentVersion), before any resource is read: finishes an interrupted installation, or
    // purges the installed patches when that is impossible. True when nothing was left to do or it finished.
    static bool FinishInterrupted();
    // Empties the patch folder and the stage, forgets the journal, and records the bundle's versions
    // as the installed ones.
    static void Purge();
};

// Told before each move with the number of moves already done, and once more after the last move
// (tests that end the process there).
void SetPatchMoveObserver(std::function<void(int32_t moved)> observer);
