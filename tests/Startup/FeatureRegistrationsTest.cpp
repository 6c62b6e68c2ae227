// The feature folders' registrations: what each installs is its own, the list installs what its
// folders do and nothing else, and the account hooks alone install no screen and no reply handler.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "Network/ReplyDispatchTable.h"
#include "Scene/GameScene/FeatureRegistrations.h"
#include "UI/SceneManager.h"
#include "UI/SceneRegistry.h"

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

}  // namespace
