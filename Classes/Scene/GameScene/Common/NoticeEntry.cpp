#include "Scene/GameScene/Common/NoticeEntry.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "App/FileUtil.h"
#include "App/PropertyTree.h"
#include "App/StringUtil.h"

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

constexpr size_t kPathField = 10;
constexpr size_t kTextField = 12;
constexpr size_t kFieldCount = 13;

// Whether the current writer could have written the line: each of its 13 fields ended by a ";"
// of its own, and every backslash the start of one of its escapes.
bool IsCurrentForm(const std::string& line) {
    size_t separators = 0;
    bool endsWithSeparator = false;
    for (size_t i = 0; i < line.size(); ++i) {
        endsWithSeparator = false;
        if (line[i] == '\\') {
            if (i + 1 == line.size()) return false;
            const char next = line[++i];
            if (next != 'n' && next != '\\' && next != ';') return false;
        } else if (line[i] == ';') {
            ++separators;
            endsWithSeparator = true;
        }
    }
    return separators == kFieldCount && endsWithSeparator;
}

// Older files kept the image's absolute path in field 11 (empty until the image had been looked
// for) and escaped nothing but the text's newlines (as backslash and "n"); current lines leave field
// 11 empty and escape backslashes, ";" and newlines. The first ten fields are numbers and flags, so
// field 11 can be found by counting separators. An older line with an empty field 11 is told by what
// the current writer never writes: a backslash that starts no escape, or a ";" too many or too few.
// (One whose texts hold only what reads alike in both forms reads alike.)
bool IsOlderLine(const std::string& line) {
    size_t from = 0;
    for (size_t field = 0; field < kPathField; ++field) {
        from = line.find(';', from);
        if (from == std::string::npos) return false;
        ++from;
    }
    return (from < line.size() && line[from] != ';') || !IsCurrentForm(line);
}

// An older line read as it was written: split at every ";", and the text (the rest of the line up
// to its closing ";", semicolons included) with each backslash and "n" turned back into a newline.
std::vector<std::string> SplitOlderFields(const std::string& line) {
    std::vector<std::string> fields;
    size_t from = 0;
    while (fields.size() < kTextField) {
        const size_t end = line.find(';', from);
        if (end == std::string::npos) {
            fields.push_back(line.substr(from));
            return fields;
        }
        fields.push_back(line.substr(from, end - from));
        from = end + 1;
    }
    std::string_view rest(line);
    rest.remove_prefix(std::min(from, rest.size()));
    if (rest.ends_with(';')) rest.remove_suffix(1);
    std::string text;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '\\' && i + 1 < rest.size() && rest[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += rest[i];
        }
    }
    fields.push_back(std::move(text));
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
    const std::vector<std::string> f = IsOlderLine(line) ? SplitOlderFields(line) : SplitFields(line);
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
    // Field 11 held an image path in older files; the path now always follows from the id.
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
            (isDisplayDate ? "1" : "0") + ";;" + Escape(imageUrl) + ";" + Escape(text) + ";\n";
    return line;
}

std::string NoticeEntry::ImageNameFor(int32_t id) { return "notice_" + std::to_string(id) + ".png"; }

std::string NoticeEntry::ImageName() const { return ImageNameFor(id); }

std::string NoticeEntry::ImagePath() const { return GetCachesPath(ImageName()); }

bool NoticeEntry::HasImage() const { return IsReadableFile(ImagePath()); }
