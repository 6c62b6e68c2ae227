// The feature folders' registrations: what each installs is its own, the list installs what its
// folders do and nothing else, and the account hooks alone install no screen and no reply handler.
// Every screen the game opens, closes or looks up by a written name is one the list registers.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "App/DeveloperSwitch.h"
#include "Network/ReplyDispatchTable.h"
#include "Scene/GameScene/FeatureRegistrations.h"
#include "UI/SceneManager.h"
#include "UI/SceneRegistry.h"
#include "support/AllFieldViewsForTests.h"
#include "support/TempFolders.h"

namespace {

struct Installed {
    std::set<std::string> screens;
    std::set<int32_t> replies;
};

Installed InstallOnEmptyTables(void (*install)(FeatureParts), FeatureParts parts) {
    SceneManager::ClearRegisteredScenes();
    ReplyDispatchTable::Get().Clear();
    install(parts);
    Installed out;
    for (const std::string& name : RegisteredSceneNames()) out.screens.insert(name);
    size_t count = 0;
    const ReplyTableEntry* entries = ReplyDispatchTable::Entries(count);
    for (size_t i = 0; i < count; ++i) {
        if (ReplyDispatchTable::Get().Find(entries[i].id) != nullptr) out.replies.insert(entries[i].id);
    }
    return out;
}

class FeatureRegistrationsTest : public ::testing::Test {
protected:
    void TearDown() override {
        SceneManager::ClearRegisteredScenes();
        ReplyDispatchTable::Get().Clear();
    }
};

TEST_F(FeatureRegistrationsTest, EachScreenAndReplyBelongsToOneFolderAndTheListInstallsThemAll) {
    Installed byFolders;
    for (const FeatureRegistration& feature : FeatureRegistrationList()) {
        SCOPED_TRACE(feature.folder);
        const Installed own = InstallOnEmptyTables(feature.registerFeature, {.accountHooks = false});
        EXPECT_FALSE(own.screens.empty() && own.replies.empty()) << "a folder that registers nothing";
        for (const std::string& screen : own.screens)
            EXPECT_TRUE(byFolders.screens.insert(screen).second) << screen;
        for (int32_t id : own.replies) EXPECT_TRUE(byFolders.replies.insert(id).second) << id;
    }
    const Installed all = InstallOnEmptyTables(RegisterFeatures, {.accountHooks = false});
    EXPECT_EQ(all.screens, byFolders.screens);
    EXPECT_EQ(all.replies, byFolders.replies);
    EXPECT_TRUE(all.screens.contains("MainField"));
    EXPECT_TRUE(all.screens.contains("Title"));
}

TEST_F(FeatureRegistrationsTest, TheAccountHooksAloneInstallNoScreenAndNoReplyHandler) {
    const Installed hooks = InstallOnEmptyTables(RegisterFeatures, {.screens = false});
    EXPECT_TRUE(hooks.screens.empty());
    EXPECT_TRUE(hooks.replies.empty());
}

// The text between the call's parentheses, or nothing when the call at `open` nests another.
std::optional<std::string_view> ArgumentsAt(std::string_view text, size_t open) {
    const size_t close = text.find_first_of("()", open + 1);
    if (close == std::string_view::npos || text[close] != ')') return std::nullopt;
    return text.substr(open + 1, close - open - 1);
}

// Where each call of the scene manager by name opens its parentheses.
std::vector<size_t> SceneCallsIn(std::string_view text) {
    static constexpr std::string_view kCalls[] = {"OpenScene(", "CloseScene(",          "ReplaceScene(",
                                                  "FindScene(", "OpenRegisteredScene(", "GetScene<"};
    std::vector<size_t> opens;
    for (std::string_view call : kCalls) {
        for (size_t at = text.find(call); at != std::string_view::npos; at = text.find(call, at + 1)) {
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_'))
                continue;
            size_t open = at + call.size() - 1;
            if (call.back() == '<') {
                open = text.find_first_of(">;", open);
                if (open == std::string_view::npos || text[open] != '>' || text.substr(open + 1, 1) != "(")
                    continue;
                ++open;
            }
            opens.push_back(open);
        }
    }
    return opens;
}

// Each screen name written as a literal in a call of the scene manager (either side of a choice
// too), with a file that writes it.
std::map<std::string, std::string> ScreenNamesWrittenInTheGame() {
    static const std::regex kName(R"re((?:^|[?:])\s*"([^"]+)")re");
    std::map<std::string, std::string> names;
    const std::filesystem::path classes = SourcePath("Classes");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(classes)) {
        const std::string path = entry.path().string();
        if (!entry.is_regular_file() || !(path.ends_with(".cpp") || path.ends_with(".h"))) continue;
        const std::string text = ReadWholeFile(path);
        for (size_t open : SceneCallsIn(text)) {
            const std::optional<std::string_view> found = ArgumentsAt(text, open);
            if (!found) continue;
            const std::string arguments(*found);
            for (std::sregex_iterator name(arguments.begin(), arguments.end(), kName), end; name != end;
                 ++name)
                names.emplace((*name)[1].str(), std::filesystem::relative(entry.path(), classes).string());
        }
    }
    return names;
}

// The developer screens are there only with the developer switch on, as the console and demo
// buttons that open them are.
TEST_F(FeatureRegistrationsTest, EveryScreenNameWrittenInTheGameIsRegistered) {
    const std::map<std::string, std::string> written = ScreenNamesWrittenInTheGame();
    ASSERT_TRUE(written.contains("MainField")) << "the scan reads the game's sources";
    const bool developer = DeveloperSwitch::IsOn();
    DeveloperSwitch::SetLaunchOption(true);
    const Installed all = InstallOnEmptyTables(RegisterFeatures, {.accountHooks = false});
    if (!developer) DeveloperSwitch::SetLaunchOption(false);
    for (const auto& [name, file] : written) {
        EXPECT_TRUE(all.screens.contains(name) || SceneManager::IsStockScene(name))
            << "\"" << name << "\" (" << file << ") names no registered screen";
    }
}

}  // namespace
