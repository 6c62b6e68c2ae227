/*
 * Collects the names that UI templates, master tables and source code give to bundle assets, and
 * lists those the bundle has nothing for. Construction first indexes the asset folder into sets of
 * file paths, texture pieces, effect motions and text keys, then three collectors append what they
 * find to one reference list through Add. Missing runs that list through Resolves, which picks a
 * lookup by kind against the sets. Two spellings are in play: pieces are stored with backslashes
 * and files with forward slashes, so a name is converted before it is looked up. The public
 * queries are const and work on what the constructor gathered.
 */
#include "Data/BundleReferences.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {
namespace fs = std::filesystem;

// A file that cannot be opened yields an empty string, so an absent template or lang.csv simply
// contributes nothing. Binary mode keeps "\r", which SplitTableLine then has to drop.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Backslashed(std::string name) {
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

std::string Slashed(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// Looks for a dot after the last separator, so a dot in a folder name does not count: in
// "v1.2/icon" the search starts at "icon" and finds none.
bool HasExtension(const std::string& name) {
    const size_t slash = name.find_last_of("\\/");
    return name.find('.', slash == std::string::npos ? 0 : slash + 1) != std::string::npos;
}

// The fields of one line of a master table: ";" separated, a field in double quotes may hold ";"
// and doubled quotes.
std::vector<std::string> SplitTableLine(const std::string& line) {
    // Starting with one field means an empty line gives one empty field and "a;b;" gives three,
    // which keeps positions aligned with the header.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            // Inside quotes a doubled quote stands for one character, and the extra step skips its
            // second half: "a""b" in the table reads as a"b.
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == ';' && !quoted) {
            fields.emplace_back();
        } else if (c != '\r') {
            // getline leaves the "\r" of a CRLF line in place; kept, it would turn a last header
            // such as snd_bgm into a name TableColumns does not know.
            fields.back() += c;
        }
    }
    return fields;
}

// Code without its comments, so that names in explanations are not taken for names the game asks for.
std::string WithoutComments(const std::string& code) {
    std::string out;
    out.reserve(code.size());
    bool inString = false;
    for (size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (inString) {
            // String contents are copied untouched, so "//" inside a literal does not start a
            // comment.
            out += c;
            // The escaped character is copied together with its backslash, otherwise \" would be
            // taken for the end of the string.
            if (c == '\\' && i + 1 < code.size()) {
                out += code[++i];
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
            out += c;
        } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '/') {
            while (i < code.size() && code[i] != '\n') ++i;
            // The skip loop stops on the line end and the outer loop steps past it, so the newline
            // is put back here to keep the neighbouring lines apart.
            out += '\n';
        } else if (c == '/' && i + 1 < code.size() && code[i + 1] == '*') {
            const size_t end = code.find("*/", i + 2);
            // end + 1 is the closing slash, which the loop's own increment then passes. An
            // unclosed comment drops the rest of the code.
            i = end == std::string::npos ? code.size() : end + 1;
        } else {
            out += c;
        }
    }
    return out;
}

// A C++ string literal's text with its escaped backslashes undone.
std::string Unescaped(const std::string& literal) {
    std::string out;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '\\' && i + 1 < literal.size()) ++i;
        out += literal[i];
    }
    return out;
}

// The master-table columns that name something of the bundle, by what they name.
const std::map<std::string, BundleReferences::Kind>& TableColumns() {
    using Kind = BundleReferences::Kind;
    // Keys must equal the header text exactly; CollectTables passes over a column that is not
    // listed here, so a new asset column has to be added to be checked.
    static const std::map<std::string, Kind> columns = {
        {"image", Kind::Picture},
        {"image_for_inven", Kind::Picture},
        {"image_flip", Kind::Picture},
        {"land_image_name", Kind::Picture},
        {"large_image", Kind::Picture},
        {"balloon_image", Kind::Picture},
        {"talk_portrait", Kind::Picture},
        {"icon", Kind::Picture},
        {"disable_icon", Kind::Picture},
        {"bg_image", Kind::Picture},
        {"gift_icon", Kind::Picture},
        {"sprite", Kind::SpriteSet},
        {"land_sprite_name", Kind::SpriteSet},
        {"sprite_spectator", Kind::SpriteSet},
        {"picking_sound", Kind::Sound},
        {"snd_attack", Kind::Sound},
        {"snd_hit", Kind::Sound},
        {"snd_die", Kind::Sound},
        {"snd_bgm", Kind::Music},
    };
    return columns;
}
}  // namespace

// The directory iterators throw filesystem_error when either folder does not exist, so a wrong
// path fails here and does not pass as an empty bundle.
BundleReferences::BundleReferences(std::string assets, std::string classes)
    : assets_(std::move(assets)), classes_(std::move(classes)) {
    IndexBundle();
    CollectTemplates();
    CollectTables();
    CollectCode();
}

// The words returned here begin the lines of Missing, so changing one changes its output and its
// sort order.
const char* BundleReferences::KindName(Kind kind) {
    switch (kind) {
        case Kind::Picture:
            return "picture";
        case Kind::SpriteSet:
            return "sprite set";
        case Kind::EffectMotion:
            return "effect motion";
        case Kind::Sound:
            return "sound";
        case Kind::Music:
            return "music";
        case Kind::Text:
            return "text";
    }
    return "?";
}

// Both patterns expect NAME as the first attribute, after a single space and in this letter case;
// an element written otherwise is not indexed.
void BundleReferences::IndexBundle() {
    static const std::regex piece(R"re(<image NAME="([^"]+)")re");
    static const std::regex motion(R"re(<Motion NAME="([^"]+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(assets_)) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), assets_).generic_string();
        // Recorded before the extension check, because pictures and sounds are later looked up by
        // file name alone.
        files_.insert(relative);
        if (entry.path().extension() != ".xml") continue;
        const std::string text = ReadText(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), piece), end; it != end; ++it)
            pieces_.insert(Backslashed((*it)[1]));
        // The path is relative to the bundle root, so a file of this name in a subfolder adds no
        // effect motions.
        if (relative == "effect_general_Export.xml") {
            for (std::sregex_iterator it(text.begin(), text.end(), motion), end; it != end; ++it)
                effectMotions_.insert((*it)[1]);
        }
    }
    // Unlike the master tables, this file is split at commas, and just the text before the first
    // one is kept as the key. A line without a comma is taken whole.
    std::istringstream lang(ReadText(fs::path(assets_) / "lang.csv"));
    std::string line;
    std::getline(lang, line);  // the header
    while (std::getline(lang, line)) texts_.insert(line.substr(0, line.find(',')));
}

// An empty table cell names nothing and is dropped here. Repeated names are kept, so All() counts
// uses, not distinct assets.
void BundleReferences::Add(Kind kind, std::string name, std::string source) {
    if (name.empty()) return;
    references_.push_back({kind, std::move(name), std::move(source)});
}

void BundleReferences::CollectTemplates() {
    static const std::regex key(R"re("(image|sprite|sound|textKey)"\s*:\s*"([^"]+)")re");
    for (const char* file : {"UITemplate.json", "UIToolTemplate.json"}) {
        const std::string text = ReadText(fs::path(assets_) / file);
        for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it) {
            const std::string field = (*it)[1];
            // The pattern admits four field names, so what is left after the three tests is
            // textKey.
            const Kind kind = field == "image"    ? Kind::Picture
                              : field == "sprite" ? Kind::SpriteSet
                              : field == "sound"  ? Kind::Sound
                                                  : Kind::Text;
            Add(kind, Unescaped((*it)[2]), std::string(file) + " " + field);
        }
    }
}

void BundleReferences::CollectTables() {
    // Does not descend into subfolders: tables are read from the bundle root, while IndexBundle
    // walks the whole tree.
    for (const auto& entry : fs::directory_iterator(assets_)) {
        const std::string file = entry.path().filename().string();
        if (entry.path().extension() != ".csv" || file == "lang.csv") continue;
        std::istringstream table(ReadText(entry.path()));
        std::string line;
        if (!std::getline(table, line)) continue;
        const std::vector<std::string> header = SplitTableLine(line);
        while (std::getline(table, line)) {
            const std::vector<std::string> fields = SplitTableLine(line);
            // Stopping at the shorter of header and row lets a row leave out trailing columns and
            // ignores fields that have no header.
            for (size_t column = 0; column < header.size() && column < fields.size(); ++column) {
                const auto named = TableColumns().find(header[column]);
                if (named == TableColumns().end()) continue;
                // A usable item's sprite is a motion of the shared effect set.
                const Kind kind = file == "master_usable_item.csv" && named->second == Kind::SpriteSet
                                      ? Kind::EffectMotion
                                      : named->second;
                Add(kind, fields[column], file + " " + header[column]);
            }
        }
    }
}

void BundleReferences::CollectCode() {
    static const std::regex played(R"re(Play(Sound|Music)\("([^"]+)")re");
    // This also matches the literal inside PlaySound("Sound_UI_002"), so such a call is recorded
    // twice with the same source; the set in Missing merges the two.
    static const std::regex soundName(R"re("(Sound_[A-Za-z0-9_-]+)")re");
    static const std::regex keyByNumber(R"re(GetText\("([A-Za-z0-9_]+)",\s*(\d+)\))re");
    static const std::regex keyLiteral(R"re("([A-Z][A-Za-z0-9_]*\.\d{4})")re");
    // Characters such as "%" are not accepted, so a format like "icon_%d.png" is not mistaken for
    // a picture name.
    static const std::regex picture(R"re("([A-Za-z0-9][A-Za-z0-9_\\/ .-]*\.png)")re");
    for (const auto& entry : fs::recursive_directory_iterator(classes_)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
        const std::string relative = fs::relative(path, classes_).generic_string();
        // Pictures are named by the screens; the platform layer's files are its own, not the bundle's.
        const bool screens = relative.rfind("Scene/", 0) == 0 || relative.rfind("UI/", 0) == 0;
        const std::string code = WithoutComments(ReadText(path));
        for (std::sregex_iterator it(code.begin(), code.end(), played), end; it != end; ++it)
            Add((*it)[1] == "Music" ? Kind::Music : Kind::Sound, (*it)[2], relative);
        for (std::sregex_iterator it(code.begin(), code.end(), soundName), end; it != end; ++it)
            Add(Kind::Sound, (*it)[1], relative);
        for (std::sregex_iterator it(code.begin(), code.end(), keyByNumber), end; it != end; ++it) {
            char number[16];
            // Pads the number to the four digits used in the keys: GetText("SceneA", 3) becomes
            // "SceneA.0003". The longest 32-bit value needs 12 bytes with dot and terminator, so
            // 16 are enough.
            std::snprintf(number, sizeof number, ".%04d", std::stoi((*it)[2]));
            Add(Kind::Text, std::string((*it)[1]) + number, relative);
        }
        for (std::sregex_iterator it(code.begin(), code.end(), keyLiteral), end; it != end; ++it)
            Add(Kind::Text, (*it)[1], relative);
        // Placed after the sound and text searches, which apply to the whole source tree; the
        // picture search alone is limited to the screens.
        if (!screens) continue;
        for (std::sregex_iterator it(code.begin(), code.end(), picture), end; it != end; ++it)
            Add(Kind::Picture, Unescaped((*it)[1]), relative);
    }
}

// The match is case-sensitive even where the disk is not, so a name in the wrong case counts as
// missing.
bool BundleReferences::HasFile(const std::string& relative) const {
    return files_.count(Slashed(relative)) > 0;
}

bool BundleReferences::PictureResolves(const std::string& name) const {
    // As the texture manager finds a picture: the piece of that name, or of the UI folder, or the
    // picture file itself; a name without an extension is a ".png".
    std::vector<std::string> candidates{Backslashed(name)};
    if (!HasExtension(name)) candidates.push_back(Backslashed(name) + ".png");
    // A folder's picture that the bundle holds as a loose file of the same name is drawn from that
    // file: the tiled backgrounds load the file first and name the folder's piece only after it.
    const std::string loose = candidates.back().substr(candidates.back().find_last_of('\\') + 1);
    // For "2_icon\none" the candidates are that name and "2_icon\none.png", and the loose file is
    // "none.png". A name without a folder is its own loose name, since npos + 1 is 0.
    return HasFile(loose) ||
           std::any_of(candidates.begin(), candidates.end(), [&](const std::string& candidate) {
               return pieces_.count(candidate) > 0 || pieces_.count("ui\\" + candidate) > 0 ||
                      HasFile(candidate);
           });
}

bool BundleReferences::SpriteSetResolves(const std::string& name) const {
    // A set is one description ("<set>_Export.xml" or "<set>.xml") or parts ("<set>_00_000.xml").
    if (HasFile(name + "_Export.xml") || HasFile(name + ".xml")) return true;
    // The set is sorted, so names sharing a prefix stand together: the walk begins at the first
    // possible part and ends at the first name without the prefix.
    for (auto part = files_.lower_bound(name + "_"); part != files_.end() && part->rfind(name + "_", 0) == 0;
         ++part) {
        // The size test keeps size() - 4 from wrapping below zero; a part with another extension
        // is passed over and the search goes on.
        if (part->size() > 4 && part->compare(part->size() - 4, 4, ".xml") == 0) return true;
    }
    return false;
}

bool BundleReferences::Resolves(const Reference& reference) const {
    switch (reference.kind) {
        case Kind::Picture:
            return PictureResolves(reference.name);
        case Kind::SpriteSet:
            return SpriteSetResolves(reference.name);
        case Kind::EffectMotion:
            return effectMotions_.count(reference.name) > 0;
        // Sounds and music share one lookup, so "Sound_UI_002" needs "Sound_UI_002.caf" and the
        // kind matters just for the reported word.
        case Kind::Sound:
        case Kind::Music:
            return HasFile(reference.name + ".caf");
        case Kind::Text:
            return texts_.count(reference.name) > 0;
    }
    return false;
}

std::vector<std::string> BundleReferences::Missing() const {
    // The set sorts the lines and merges equal ones, which makes the result independent of
    // directory order. The same name from two sources still gives two lines.
    std::set<std::string> lines;
    for (const Reference& reference : references_) {
        if (!Resolves(reference))
            lines.insert(std::string(KindName(reference.kind)) + " " + reference.name + " (" +
                         reference.source + ")");
    }
    return {lines.begin(), lines.end()};
}
