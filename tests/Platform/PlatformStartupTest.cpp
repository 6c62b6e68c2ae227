// The platform start-up of a launch: the identity is read from the keychain file of the launch's own
// Documents folder, also when an earlier launch of the same process used another folder.
#include <gtest/gtest.h>

#include "App/AppConfig.h"
#include "App/ResourceFolders.h"
#include "Platform/FileKeychain.h"
#include "Platform/PlatformStartup.h"
#include "Platform/TandrelPlatformIOS.h"
#include "support/TempFolders.h"

namespace {

TEST(PlatformStartup, EachLaunchReadsTheKeychainOfItsOwnDocuments) {
    const std::string savedDocuments = ResourceFolders::Get().Documents();
    AppConfig::Get().Set("bundle_id", "org.dragontown.client");
    TempFolders first, second;
    for (const auto& [folders, type] : {std::pair<const TempFolders&, const char*>{first, "GC"},
                                        std::pair<const TempFolders&, const char*>{second, "RAND"}}) {
        FileKeychain(folders.Documents() + "/keychain.json", "org.dragontown.client")
            .Store("LoginIdType", type);
        ResourceFolders::Get().SetDocuments(folders.Documents());
        StartPlatform();
        EXPECT_EQ(TandrelPlatformIOS::sharedInstance().getLoginType(), type) << folders.Documents();
    }
    ResourceFolders::Get().SetDocuments(savedDocuments);
    StartPlatform();
}

}  // namespace
