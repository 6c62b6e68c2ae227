#include "support/QueuedRequests.h"

#include <filesystem>
#include <regex>
#include <vector>

#include "support/TempFolders.h"

// A builder names a request as literals after the request's message id (`Queue(ProtocolId::X,
// "friend", "find")`, `body.Queue(id, "field", "edit_batch")`), or a helper names the category and
// takes the action from its callers (`QueueLogin(ProtocolId::AuthLogin, "login", ...)` of a helper
// ending in `body.Queue(id, "auth", action)`).
std::set<Request> QueuedRequests() {
    static const std::regex kLiteral(
        R"re((?:ProtocolId::\w+|Queue\w*\(\s*\w+),\s*"([a-z_]+)",\s*"([a-z_0-9]+)")re");
    static const std::regex kHelper(R"re(\.Queue\w*\(\s*\w+,\s*"([a-z_]+)",\s*[a-z]\w*\s*[,)])re");
    static const std::regex kFunction(R"re(\bint\s+(\w+)\()re");
    std::set<Request> found;
    std::set<std::pair<std::string, std::string>> helpers;  // helper name, category
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourcePath("Classes"))) {
        if (entry.path().extension() != ".cpp") continue;
        std::string text = ReadWholeFile(entry.path().string());
        if (text.find("Queue") == std::string::npos) continue;
        for (std::sregex_iterator it(text.begin(), text.end(), kLiteral), end; it != end; ++it)
            found.emplace((*it)[1], (*it)[2]);
        for (std::sregex_iterator it(text.begin(), text.end(), kHelper), end; it != end; ++it) {
            // The helper is the function the call stands in: the last one begun before it.
            const std::string before = text.substr(0, static_cast<size_t>(it->position()));
            std::string name;
            for (std::sregex_iterator f(before.begin(), before.end(), kFunction), fend; f != fend; ++f)
                name = (*f)[1];
            if (!name.empty()) helpers.emplace(name, (*it)[1]);
        }
        texts.push_back(std::move(text));
    }
    for (const auto& [helper, category] : helpers) {
        const std::regex call("\\b" + helper + R"re(\(\s*ProtocolId::\w+,\s*"([a-z_0-9]+)")re");
        for (const std::string& text : texts) {
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
                found.emplace(category, (*it)[1]);
        }
    }
    return found;
}
