// The local server answers the game from its store: every request the client's code can queue is
// answered by a part of the server that reads and writes the store, not by its sample reply file,
// but for the few the README's "What it does not do" names. The requests are found in the client's
// request builders themselves, so a builder added without a desk to answer it fails here.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/QueuedRequests.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace {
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
