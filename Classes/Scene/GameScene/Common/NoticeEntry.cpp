#include "Scene/GameScene/Common/NoticeEntry.h"

#include <string_view>
#include <vector>

#include "App/FileUtil.h"
#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "Data/CsvText.h"

namespace {
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c == ';')
            out += "\\;";
        else
            out += c;
    }
    return out;
}

// Splits at unescaped ";" and undoes the escapes.
std::vector<std::string> SplitFields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            fields.back() += next == 'n' ? '\n' : next;
        } else if (c == ';') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

constexpr size_t kImageField = 10;
constexpr size_t kTextField = 12;

// The text of field `index` (0-based) as the line holds it, escapes unread; empty when the line
// has fewer fields.
std::string_view RawField(std::string_view line, size_t index) {
    size_t from = 0;
    for (size_t field = 0; field < index; ++field) {
        from = line.find(';', from);
        if (from == std::string_view::npos) return {};
        ++from;
    }
    return line.substr(from, line.find(';', from) - from);
}

// Current lines name the image in field 11 by its file name in Caches; older files held its
// absolute path there (or nothing, before the image had been looked for) and escaped nothing but
// the text's newlines. The first ten fields are numbers and flags, written alike by both, so
// field 11 tells the two forms apart before anything is unescaped.
bool IsCurrentLine(std::string_view line) {
    return RawField(line, kImageField) == NoticeEntry::ImageNameFor(ParseDecimalOr(RawField(line, 0), 0));
}

// An older line read as it was written: every ";" ends a field (one inside a text or an address
// too, and the fields after it shift), and in the text each backslash and "n" becomes a newline.
// No other character was escaped, so a backslash stands for itself.
std::vector<std::string> SplitOlderFields(const std::string& line) {
    std::vector<std::string> fields;
    for (const std::string_view piece : SplitText(line, ';')) fields.emplace_back(piece);
    if (fields.size() <= kTextField) return fields;
    fields[kTextField] = CsvLineBreaks(fields[kTextField]);
    return fields;
}

// A damaged field (missing, no digits, out of range) reads as 0.
template <typename Number>
Number Field(const std::vector<std::string>& fields, size_t index) {
    Number value = 0;
    return index < fields.size() && ParseDecimal(fields[index], value) ? value : 0;
}

bool Flag(const std::vector<std::string>& fields, size_t index) {
    return index < fields.size() && fields[index] == "1";
}
}  // namespace

NoticeEntry::NoticeEntry(const std::string& line) {
    const std::vector<std::string> f = IsCurrentLine(line) ? SplitFields(line) : SplitOlderFields(line);
    id = Field<int32_t>(f, 0);
    displayOrder = Field<int32_t>(f, 1);
    type = Field<int32_t>(f, 2);
    startDate = Field<int64_t>(f, 3);
    endDate = Field<int64_t>(f, 4);
    displayStartDate = Field<int64_t>(f, 5);
    displayEndDate = Field<int64_t>(f, 6);
    isListed = Flag(f, 7);
    closedDate = Field<int32_t>(f, 8);
    isDisplayDate = Flag(f, 9);
    // Field 11 names the image (older files: its path); the image's path always follows from the id.
    imageUrl = f.size() > 11 ? f[11] : "";
    text = f.size() > 12 ? f[12] : "";
}

NoticeEntry NoticeEntry::FromReply(const PropertyTree& element) {
    NoticeEntry entry;
    entry.id = element.GetInt("ID");
    entry.displayOrder = element.GetInt("DISPLAY_ORDER");
    entry.type = element.GetInt("TYPE");
    entry.startDate = element.GetInt64("START_DATE");
    entry.endDate = element.GetInt64("END_DATE");
    entry.displayStartDate = element.GetInt64("DISPLAY_START_DATE");
    entry.displayEndDate = element.GetInt64("DISPLAY_END_DATE");
    entry.isListed = entry.displayOrder != 0;
    entry.isDisplayDate = element.GetInt("IS_DISPLAY_DATE") != 0;
    entry.imageUrl = element.GetString("IMAGE_URL");
    entry.text = element.GetString("TEXT");
    return entry;
}

std::string NoticeEntry::WriteLine() const {
    std::string line;
    for (const int64_t n : {int64_t{id}, int64_t{displayOrder}, int64_t{type}, startDate, endDate,
                            displayStartDate, displayEndDate}) {
        line += std::to_string(n) + ";";
    }
    line += std::string(isListed ? "1" : "0") + ";" + std::to_string(closedDate) + ";" +
            (isDisplayDate ? "1" : "0") + ";" + ImageName() + ";" + Escape(imageUrl) + ";" + Escape(text) +
            ";\n";
    return line;
}

std::string NoticeEntry::ImageNameFor(int32_t id) { return "notice_" + std::to_string(id) + ".png"; }

std::string NoticeEntry::ImageName() const { return ImageNameFor(id); }

std::string NoticeEntry::ImagePath() const { return GetCachesPath(ImageName()); }

bool NoticeEntry::HasImage() const { return IsReadableFile(ImagePath()); }
