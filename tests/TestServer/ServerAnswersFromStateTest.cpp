// The local server answers the game from its store: every request the client's code can queue is
// answered by a part of the server that reads and writes the store, not by its sample reply file,
// but for the few the README's "What it does not do" names. The requests are found in the client's
// request builders themselves, so a builder added without a desk to answer it fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace {
using Request = std::pair<std::string, std::string>;  // category, action

// Answered from a sample file still, each named in the README's "What it does not do".
const std::set<Request> kFromSampleFiles = {
    // Nothing in the game opens the adventure.
    {"adventure", "start"},
    {"adventure", "finish"},
    // Developer tools, off unless switched on.
    {"dev", "cheat"},
    {"dev", "quest_reset"},
    {"dev", "town_reset"},
    // The sample's bag and balls.
    {"inven", "list"},
    {"dragon", "dragon_ball_list"},
    // The store keeps a withdrawn town.
    {"auth", "withdrawal"},
};

std::string Text(const std::filesystem::path& file) { return ReadWholeFile(file.string()); }

// Every category and action the client's code queues. A builder names them as literals after the
// request's message id (`Queue(ProtocolId::X, "friend", "find")`, `body.Queue(id, "field",
// "edit_batch")`), or a helper names the category and takes the action from its callers
// (`QueueLogin(ProtocolId::AuthLogin, "login", ...)` of a helper ending in `body.Queue(id, "auth",
// action)`).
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
        std::string text = Text(entry.path());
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

TEST(ServerAnswersFromState, EveryRequestTheClientQueuesIsAnsweredFromTheStoreButThoseTheReadmeNames) {
    const std::set<Request> requests = QueuedRequests();
    // The scan reads each way a builder names its request.
    for (const Request& known :
         {Request{"friend", "find"}, Request{"field", "edit_batch"}, Request{"auth", "login"},
          Request{"auth", "relogin"}, Request{"friend", "kakao_present"}})
        EXPECT_EQ(requests.count(known), 1U) << known.first << "/" << known.second << " was not found";
    ASSERT_GT(requests.size(), 60U);

    TestServer server;
    ASSERT_TRUE(server.Running());
    const std::string readme = ReadWholeFile(SourcePath("README.md"));
    const size_t notDone = readme.find("## What it does not do");
    ASSERT_NE(notDone, std::string::npos);
    const std::string named = readme.substr(notDone, readme.find("\n## ", notDone + 1) - notDone);
    for (const auto& [category, action] : requests) {
        const std::string request = category + "/" + action;
        const std::string source = server.AnswerSource(category, action);
        if (kFromSampleFiles.count({category, action}) > 0) {
            EXPECT_NE(named.find("`" + request + "`"), std::string::npos)
                << request << " is answered from its sample file, and the README does not say so";
            continue;
        }
        EXPECT_EQ(source, "state") << request << " is answered from its sample file, not from the store";
    }
    // An exemption names a request the client still sends.
    for (const Request& exempt : kFromSampleFiles)
        EXPECT_EQ(requests.count(exempt), 1U) << exempt.first << "/" << exempt.second << " is sent no more";
}
}  // namespace
