/*
 * Rewrites a tab-separated record in place, cutting the last field from each line of exactly four.
 */
#include "support/EarlierPatchRecord.h"

#include <string_view>
#include <vector>

#include "App/StringUtil.h"
#include "support/TempFolders.h"

void DropRecordedTimes(const std::string& recordPath) {
    const std::string record = ReadWholeFile(recordPath);
    std::string text;
    for (const std::string_view line : SplitText(record, '\n')) {
        if (line.empty()) continue;
        const std::vector<std::string_view> fields = SplitText(line, '\t');
        // A line "a, b, c, d" keeps a, b and c; a line with another number of fields keeps them
        // all.
        const size_t kept = fields.size() == 4 ? 3 : fields.size();
        for (size_t i = 0; i < kept; ++i) text += std::string(fields[i]) + (i + 1 < kept ? "\t" : "\n");
    }
    TempFolders::Write(recordPath, text);
}
