#pragma once
// Reads an installed patch file as the game will read it, by its kind (ResourceKind), and holds it
// to what the game then asks of it. A master table must hold every column its reader reads and the
// rows it needs; lang.csv the game's language column and every key the bundle's copy gives a text;
// an atlas or sprite description must parse and name every piece, set and motion the bundle's copy
// names; a picture must decode and be as large as every atlas in force addresses it; a JSON file
// must be an object holding the bundle's copy's top-level entries, and the templates every screen
// of the bundle's with every widget it names (the screens the game's scenes build, with the widgets
// their code looks up); a sound must open. A file the game's reader would
// refuse, or that lacks what the game looks up in it, stands in for the bundle's sound copy at every
// start, so the start-up check and the installation drop it instead.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "App/FileData.h"

class InstalledFileReader {
public:
    // Whether the game reads files of the name's kind at all. A file of another kind (a note, a
    // list, a font: the system font is a setting, never a patched file) is not read.
    static bool IsRead(std::string_view name);
    // Whether the file at the path reads with the reader that will use it and holds what the game
    // asks of it. Atlases are looked for beside it first (a patch brings a sheet and its atlas
    // together), then in the patch folder, then in the bundle. A kind the game does not read reads
    // as sound. `refusal` says why a file does not.
    static bool Reads(const std::string& path, FileDataPtr file, std::string& refusal);

    // While one lives on a thread, the atlases read to check pictures are kept for the next
    // picture: a patch bringing many pictures reads the atlases once.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // The atlas texts by name, in force as seen from the folder.
        std::map<std::string, std::string>& AtlasesSeenFrom(const std::string& folder);

    private:
        Batch* outer_ = nullptr;
        std::string folder_;
        std::map<std::string, std::string> atlases_;
        bool read_ = false;
    };
};
