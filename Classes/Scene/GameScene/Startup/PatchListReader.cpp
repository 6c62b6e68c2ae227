/*
 * Turns the text of the downloaded patch list into a header's two versions and the archive entries
 * a client can choose from. Reading loads the cached file and hands its text on; the first line is
 * taken as the header, and later ones become tasks sorted by the start of their file name. The
 * patch manager then compares the versions with its own and asks for the patch entry that fits.
 */
#include "Scene/GameScene/Startup/PatchListReader.h"

#include "App/FileUtil.h"
#include "App/StringUtil.h"
#include "Scene/GameScene/Startup/PatchManager.h"

namespace {
bool StartsWith(const std::string& text, const char* prefix, size_t minLength) {
    return text.size() >= minLength && text.rfind(prefix, 0) == 0;
}
}  // namespace

std::vector<std::string> SplitText(const std::string& text, char separator, int maxParts) {
    std::vector<std::string> parts;
    std::string rest = text;
    while (!rest.empty()) {
        if (static_cast<int>(parts.size()) >= maxParts) {
            parts.push_back(rest);
            break;
        }
        const size_t at = rest.find(separator);
        if (at == std::string::npos) {
            parts.push_back(rest);
            break;
        }
        // A leading separator is dropped, so an empty field shifts the later ones left:
        // "a::5:0:ios" gives four parts, too few for a list line.
        if (at == 0) {
            rest.erase(0, 1);
            continue;
        }
        if (at == rest.size() - 1) {
            parts.push_back(rest.substr(0, at));
            break;
        }
        parts.push_back(rest.substr(0, at));
        rest = rest.substr(at + 1);
    }
    return parts;
}

PatchListHeader ParseListHeader(const std::string& line) {
    PatchListHeader header;
    const std::vector<std::string> parts = SplitText(line, ':', 4);
    // "patch:12:csv:34" gives 12 and 34; a fifth field makes five parts, and both versions stay
    // -1.
    if (parts.size() != 4 || parts[0] != "patch" || parts[2] != "csv") return header;
    ParseDigitsOnly(parts[1], header.latestPatch);
    ParseDigitsOnly(parts[3], header.latestCsv);
    return header;
}

PatchTask ParseListLine(const std::string& line) {
    PatchTask task;
    const std::vector<std::string> parts = SplitText(line, ':', 5);
    if (parts.size() < 5) return task;
    task.valid = true;
    task.fileName = parts[0];
    task.note = parts[1];
    task.platform = parts[4];
    if (!ParseDigitsOnly(parts[2], task.size)) task.size = 0;
    if (!ParseDigitsOnly(parts[3], task.baseVersion)) task.baseVersion = 0;
    return task;
}

int PatchListReader::Read() {
    // Never more than its download may bring.
    FileDataPtr file = LoadFileFromCaches(kListPath, PatchManager::kMaxListBytes);
    if (!file || file->size <= 0) return -1;
    ReadText(std::string(file->bytes.get(), static_cast<size_t>(file->size)));
    return 0;
}

void PatchListReader::ReadText(const std::string& text) {
    bool first = true;
    for (const std::string_view piece : ::SplitText(text, '\n')) {
        const std::string line(piece);
        if (first) {
            const PatchListHeader header = ParseListHeader(line);
            latestPatchVersion = header.latestPatch;
            latestCsvVersion = header.latestCsv;
            first = false;
            continue;
        }
        const PatchTask task = ParseListLine(line);
        if (!task.valid) continue;
        // The minimum length demands at least one character after the prefix, so a bare "patch" or
        // "csv" is skipped.
        if (StartsWith(task.fileName, "patch", 6)) {
            // A later line with the same base version replaces the earlier one.
            if (task.platform == kPlatform) patchEntries[task.baseVersion] = task;
        } else if (StartsWith(task.fileName, "csv", 4)) {
            csvEntry = task;
        }
    }
}

PatchTask PatchListReader::GetPatchEntry(int32_t patchVersion) const {
    for (const int32_t key : {patchVersion, latestPatchVersion, 0}) {
        const auto found = patchEntries.find(key);
        if (found != patchEntries.end()) return found->second;
    }
    // An invalid task, which makes the patch manager drop its tasks and end the check without
    // archives.
    return {};
}
