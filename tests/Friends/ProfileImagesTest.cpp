// Players' portraits: found in Caches and announced at once, fetched once from the game service
// and announced after writing, invitation pictures downloaded, shrunk and announced to the friend
// screen; the list files; and names from replies that must never reach a file outside Caches.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "App/FileUtil.h"
#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "Graphics/RgbaImage.h"
#include "Network/HttpClient.h"
#include "Platform/LocalGameService.h"
#include "Platform/NotificationCenter.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Scene/GameScene/Common/FriendEntry.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "State/GameStateManager.h"
#include "State/StateTestSupport.h"
#include "State/TandrelInfo.h"
#include "UI/SceneManager.h"
#include "support/GameServiceDouble.h"
#include "support/GlTestContext.h"
#include "support/TestServer.h"

namespace {

// A screen that notes every portrait announced to it as "account file tag".
class PortraitScreen : public Scene {
public:
    PortraitScreen() : Scene("PortraitScreen") {}
    void OnImageLoaded(int64_t account, const std::string& image, int32_t tag) override {
        heard.push_back(std::to_string(account) + " " + image + " " + std::to_string(tag));
    }
    // Static because the scene manager owns the screen it builds from the factory, so a test has
    // no instance to ask. It outlives each screen, and SetUp therefore has to clear it before a
    // test counts or compares entries.
    static inline std::vector<std::string> heard;
};

class ProfileImagesTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        REQUIRE_GL_CONTEXT();
        ResourceFolders::Get().SetCaches(folders.Caches());
        ResourceFolders::Get().SetDocuments(folders.Documents());
        ASSERT_TRUE(MakeDirectory(folders.Caches()));
        ASSERT_TRUE(MakeDirectory(folders.Documents()));
        Manager().Reset();
        SceneKakaoFriend::Get().ClearFriendData();
        NotificationCenter::Default().RemoveAllObservers();
        // Photos arrive on the service's threads and are delivered on this one, whichever thread
        // an earlier test of the process started the platform on.
        NotificationCenter::Default().SetMainThread(std::this_thread::get_id());
        Manager().Init();
        // The fixture and the platform share this one object: tests fill its photos map and read
        // photoRequests through the same pointer the platform was given.
        service = std::make_shared<GameServiceDouble>();
        TandrelPlatformIOS::sharedInstance().SetGameService(service);
        PortraitScreen::heard.clear();
        // Any screen left open is shut down and the old factories dropped before the listening
        // screen is registered. OpenScene is followed by ProcessCommands here so that the screen
        // is in place before the test body makes its first request.
        SceneManager::Get().Shutdown();
        SceneManager::ClearRegisteredScenes();
        SceneManager::RegisterScene("PortraitScreen", [] { return std::make_unique<PortraitScreen>(); });
        SceneManager::Get().Init();
        SceneManager::Get().OpenScene("PortraitScreen");
        SceneManager::Get().ProcessCommands();
    }

    void TearDown() override {
        // SetUp can stop at a failed assertion before the service is made, and googletest still
        // runs TearDown, hence the null check. Joining and then delivering drains late completions
        // while the manager and the observers still exist; they are reset further down.
        if (service) service->Join();
        NotificationCenter::Default().DeliverPending();
        // The platform outlives the test, so it gets a LocalGameService back instead of keeping
        // the double and its canned photos.
        TandrelPlatformIOS::sharedInstance().SetGameService(std::make_shared<LocalGameService>());
        SceneManager::Get().Shutdown();
        SceneManager::ClearRegisteredScenes();
        GlTestContext::ResetGraphics();
        NotificationCenter::Default().RemoveAllObservers();
        Manager().Reset();
        SceneKakaoFriend::Get().ClearFriendData();
        StateTest::TearDown();
    }

    static ProfileImageManager& Manager() { return ProfileImageManager::Get(); }

    // JPEG bytes of a small picture.
    std::string Jpeg(int width, int height) {
        // The bytes come from a round trip through the real encoder: the picture is saved to a
        // file and read back. That file lies in Documents, so it never shows up when a test
        // inspects Caches; each call overwrites it.
        RgbaImage image;
        image.width = width;
        image.height = height;
        // Four bytes for each pixel, all the same value: 8 by 8 gives 256 bytes. The cast comes
        // first so that the whole product is computed as size_t.
        image.pixels.assign(static_cast<size_t>(width) * height * 4, 0x80);
        const std::string path = folders.Documents() + "/sample.jpg";
        EXPECT_TRUE(SaveImageJpeg(image, path, 90));
        FileDataPtr file = LoadFileAtPath(path);
        return file ? std::string(file->view()) : std::string();
    }

    void PutInCaches(const std::string& name) {
        // ASSERT_TRUE leaves only this helper when it fails; the calling test is marked as failed
        // but runs on.
        ASSERT_TRUE(WriteFileAtomically(folders.Caches() + "/" + name, Jpeg(8, 8)));
    }
    bool InCaches(const std::string& name) const { return IsReadableFile(folders.Caches() + "/" + name); }
    std::string ProfileList() const {
        FileDataPtr file = LoadFileAtPath(folders.Documents() + "/profile_list.cfg");
        // The marker keeps a list that does not exist apart from one that exists and is empty.
        return file ? std::string(file->view()) : "<none>";
    }
    // Lets the game service's completions reach the main thread.
    void DeliverPhotos() {
        // The order matters: once Join has returned, the service's work is finished and its
        // completions are waiting. Delivering first could miss a photo still on its way, and the
        // checks after it would depend on timing.
        service->Join();
        NotificationCenter::Default().DeliverPending();
    }

    TempFolders folders;
    std::shared_ptr<GameServiceDouble> service;
};

TEST_F(ProfileImagesTest, ACachedPortraitIsAnnouncedBeforeTheRequestReturns) {
    PutInCaches("prof_1234_prof.jpg");
    // DeliverPhotos is not called anywhere in this test, so the announcement checked next must
    // have been made inside this call.
    Manager().RequestProfileImage(5, MakeServerProfileImageKey("G:1234"), 7);
    EXPECT_EQ(PortraitScreen::heard, (std::vector<std::string>{"5 prof_1234_prof.jpg 7"}));
    EXPECT_TRUE(service->photoRequests.empty()) << "a portrait at hand is not fetched";
    // A row of the list is the account, the key and the file name, separated by semicolons and
    // ended by a newline.
    EXPECT_EQ(ProfileList(), "5;" + MakeServerProfileImageKey("G:1234") + ";prof_1234_prof.jpg\n");

    // The same key again changes nothing on disk: the list is not written again.
    ASSERT_TRUE(RemoveFile(folders.Documents() + "/profile_list.cfg"));
    Manager().RequestProfileImage(5, MakeServerProfileImageKey("G:1234"), -1);
    EXPECT_EQ(ProfileList(), "<none>");
    EXPECT_TRUE(InCaches("prof_1234_prof.jpg"));
    EXPECT_EQ(PortraitScreen::heard.back(), "5 prof_1234_prof.jpg -1") << "the tag comes back unchanged";
}

TEST_F(ProfileImagesTest, ANewKeyDeletesTheOldFileAndTheListNamesTheNewKey) {
    PutInCaches("prof_1234_prof.jpg");
    PutInCaches("prof_5678_prof.jpg");
    PutInCaches("prof_9999_prof.jpg");
    const std::string first = MakeServerProfileImageKey("G:1234");
    const std::string moved = MakeServerProfileImageKey("G:5678");
    const std::string other = MakeServerProfileImageKey("G:9999");
    // Account 5 asks before account 3, yet the list expected below starts with 3: rows are ordered
    // by account number, not by the order of requests.
    Manager().RequestProfileImage(5, first, -1);
    Manager().RequestProfileImage(3, other, -1);
    Manager().RequestProfileImage(5, moved, -1);
    // No account names this file once 5 has moved to the new key, so it goes. The file of account
    // 3 has to survive the same clean-up.
    EXPECT_FALSE(InCaches("prof_1234_prof.jpg"));
    EXPECT_TRUE(InCaches("prof_5678_prof.jpg"));
    EXPECT_TRUE(InCaches("prof_9999_prof.jpg"));
    EXPECT_EQ(ProfileList(), "3;" + other + ";prof_9999_prof.jpg\n5;" + moved + ";prof_5678_prof.jpg\n");
    // The key's entry in memory must disappear together with the file, or the manager would still
    // map the old key to a picture that is gone.
    EXPECT_EQ(Manager().fileNames.count(first), 0u);
}

TEST_F(ProfileImagesTest, AFileAnotherAccountStillNamesIsKept) {
    PutInCaches("prof_1234_prof.jpg");
    PutInCaches("prof_5678_prof.jpg");
    const std::string shared = MakeServerProfileImageKey("G:1234");
    Manager().RequestProfileImage(5, shared, -1);
    Manager().RequestProfileImage(6, shared, -1);
    EXPECT_TRUE(InCaches("prof_1234_prof.jpg")) << "a second account with the same key";
    // One of the two moves on: the other still shows the file.
    Manager().RequestProfileImage(5, MakeServerProfileImageKey("G:5678"), -1);
    EXPECT_TRUE(InCaches("prof_1234_prof.jpg"));
    // One announcement for each request: accounts 5 and 6 for the shared file, then account 5
    // again for its new one.
    EXPECT_EQ(PortraitScreen::heard.size(), 3u);
}

TEST_F(ProfileImagesTest, APlayerWithoutAnIdIsRecordedButNeverFetched) {
    const std::string key = MakeServerProfileImageKey("");
    Manager().RequestProfileImage(8, key, -1);
    // Waiting for the service before checking makes sure that a fetch started by mistake would
    // already have been noted.
    DeliverPhotos();
    EXPECT_TRUE(service->photoRequests.empty());
    EXPECT_TRUE(PortraitScreen::heard.empty());
    // The key spells an empty id as "null". The file name drops the first two characters of the
    // id, as it drops "G:" from "G:1234", so "null" leaves "ll" and the name becomes
    // prof_ll_prof.jpg.
    EXPECT_EQ(ProfileList(), "8;" + key + ";prof_ll_prof.jpg\n");
}

TEST_F(ProfileImagesTest, APhotoIsFetchedOnceWrittenAndThenAnnounced) {
    service->photos["G:42"] = Jpeg(16, 12);
    const std::string key = MakeServerProfileImageKey("G:42");
    Manager().RequestProfileImage(9, key, 3);
    Manager().RequestProfileImage(9, key, 3);  // asked again before it came
    // The fetch counts as running until its completion is delivered on this thread, even if the
    // service has already answered. That is what lets the second request above join the first
    // instead of starting another.
    EXPECT_TRUE(Manager().IsFetching("prof_42_prof.jpg"));
    DeliverPhotos();
    EXPECT_EQ(service->photoRequests, (std::vector<std::string>{"G:42"}));
    EXPECT_TRUE(InCaches("prof_42_prof.jpg"));
    // Two requests with the same account and tag still lead to a single announcement, made when
    // the photo arrives.
    EXPECT_EQ(PortraitScreen::heard, (std::vector<std::string>{"9 prof_42_prof.jpg 3"}));
    EXPECT_FALSE(Manager().IsFetching("prof_42_prof.jpg"));
}

TEST_F(ProfileImagesTest, APhotoThatIsNoPictureIsNotWrittenAndNotFetchedForEver) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"not an image", "<html>no photo</html>"},
        {"oversized", std::string(ProfileImageManager::kMaxImageBytes + 1, '\xFF')},
        {"empty", ""},
    };
    int player = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own id, G:70, G:71 and G:72, and so its own file name; fetches are
        // limited per file, and a shared name would let one case use up the tries of the next.
        const std::string id = "G:7" + std::to_string(player++);
        service->photos[id] = c.bytes;
        const std::string key = MakeServerProfileImageKey(id);
        const std::string file = ProfileImageManager::ImageFileName(key);
        // Each request is delivered before the next is made. Otherwise the later ones would be
        // held back because a fetch is running, and the limit on repeated tries would not be
        // reached.
        for (int ask = 0; ask < 4; ++ask) {
            Manager().RequestProfileImage(10, key, -1);
            DeliverPhotos();
        }
        EXPECT_FALSE(InCaches(file));
        // Failed photos are asked for again, but only up to the limit: the four requests lead to
        // exactly kMaxFetchesPerFile fetches.
        EXPECT_EQ(std::count(service->photoRequests.begin(), service->photoRequests.end(), id),
                  ProfileImageManager::kMaxFetchesPerFile);
    }
    EXPECT_TRUE(PortraitScreen::heard.empty());
}

TEST_F(ProfileImagesTest, IdsThatWouldLeaveCachesTouchNoFile) {
    // A file beside Caches that a crafted id would reach.
    ASSERT_TRUE(WriteFileAtomically(folders.Documents() + "/x", "keep"));
    const std::string longId = "G:" + std::string(300, 'a');
    // The length is given because the text holds a zero byte: without it the string would end
    // after "G:ab". The ten characters are G, the colon, a, b, the zero byte, a slash, two dots, a
    // slash and x.
    const std::string withNul = std::string("G:ab\0/../x", 10);
    for (const std::string& id :
         {std::string("../x"), std::string("a/b"), std::string("..\\..\\x"), withNul, longId}) {
        // The ids have the lengths 4, 3, 7, 10 and 302, so the length alone tells which one
        // failed, without printing a zero byte or 300 letters.
        SCOPED_TRACE(id.size());
        const std::string key = MakeServerProfileImageKey(id);
        // An empty name is the refusal. The request made with such a key must then leave no trace:
        // no account entry, no fetch, no list and no file.
        EXPECT_EQ(ProfileImageManager::ImageFileName(key), "");
        Manager().RequestProfileImage(11, key, -1);
        DeliverPhotos();
    }
    EXPECT_TRUE(Manager().accountUrls.empty());
    EXPECT_TRUE(service->photoRequests.empty());
    EXPECT_EQ(ProfileList(), "<none>");
    EXPECT_TRUE(IsReadableFile(folders.Documents() + "/x"));
    EXPECT_TRUE(std::filesystem::is_empty(folders.Caches()));
}

TEST_F(ProfileImagesTest, InvitationAddressesGiveFlatNamesOrNone) {
    struct Case {
        const char* url;
        const char* file;
    };
    // An accepted address gives "prof_" and its last three path parts joined by underscores:
    // /x/u7/ab/photo.png keeps u7, ab and photo.png and drops x. Other schemes, a backslash, a
    // query and a bare file name all give an empty name.
    const Case cases[] = {
        {"http://127.0.0.1:9/a/b/c.jpg", "prof_a_b_c.jpg"},
        {"https://host/x/u7/ab/photo.png", "prof_u7_ab_photo.png"},
        {"file:///etc/a/b/c.jpg", ""},
        {"ftp://host/a/b/c.jpg", ""},
        {"http://host/a/b\\..\\c.jpg", ""},
        {"http://host/a/b/c.jpg?x=1&y=/2", ""},
        {"c.jpg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ProfileImageManager::InviteImageFileName(c.url), c.file);
    }
}

// Invitation pictures come over HTTP from the local test server's static files.
class InvitePicturesTest : public ProfileImagesTest {
protected:
    // Runs the HTTP client until it is idle, handing finished downloads to their callbacks on the
    // test's thread. The 200 rounds are an upper bound, so a stuck download makes this return
    // false instead of hanging the test.
    bool PumpDownloads() {
        for (int i = 0; i < 200 && HttpClient::Get().Busy(); ++i) {
            HttpClient::Get().WaitForResults(50);
            HttpClient::Get().DeliverResults();
        }
        return !HttpClient::Get().Busy();
    }
    TestServer server;
};

TEST_F(InvitePicturesTest, APictureIsDownloadedShrunkStoredAndAnnouncedToTheFriendScreen) {
    ASSERT_TRUE(server.Running());
    const std::string url = server.HttpBase() + "/invite/u7/ab/photo.png";
    Manager().RequestKakaoProfileImage("friend-1", url);
    Manager().RequestKakaoProfileImage("friend-1", url);  // one download for both
    ASSERT_TRUE(PumpDownloads());
    const std::string file = "prof_u7_ab_photo.png";
    // The friend screen learns the flat file name under the friend's id, not the address the
    // picture came from.
    EXPECT_EQ(SceneKakaoFriend::Get().inviteImages["friend-1"], file);
    FileDataPtr stored = LoadFileFromCaches(file);
    ASSERT_NE(stored, nullptr);
    int width = 0, height = 0;
    ASSERT_TRUE(ReadImageSize(stored->view(), width, height));
    EXPECT_EQ(width, ProfileImageManager::kInviteImageSide);
    EXPECT_EQ(height, ProfileImageManager::kInviteImageSide);
    // FF D8 is the marker that opens every JPEG. The stored name keeps its .png ending although
    // the content is now JPEG, so readers of the file must go by its bytes and not by its
    // extension.
    EXPECT_EQ(stored->view().substr(0, 2), std::string("\xFF\xD8")) << "stored as JPEG";
    // No ".part" file may remain beside the finished picture, nor after the failed download
    // further down.
    EXPECT_FALSE(InCaches(file + ".part"));
    FileDataPtr list = LoadFileAtPath(folders.Documents() + "/profile_list_Kakao.cfg");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(std::string(list->view()), "friend-1;" + url + ";" + file + "\n");

    // A missing picture stores nothing and announces nothing.
    SceneKakaoFriend::Get().inviteImages.clear();
    Manager().RequestKakaoProfileImage("friend-2", server.HttpBase() + "/invite/u8/ab/none.png");
    ASSERT_TRUE(PumpDownloads());
    // The entry of friend-1 was cleared above, so anything found here could only come from the
    // failed request.
    EXPECT_TRUE(SceneKakaoFriend::Get().inviteImages.empty());
    EXPECT_FALSE(InCaches("prof_u8_ab_none.png"));
    EXPECT_FALSE(InCaches("prof_u8_ab_none.png.part"));
}

}  // namespace

namespace {

TEST_F(ProfileImagesTest, AListedPlayerWithAPictureReplacesItsProfileAndAsksForItsPortrait) {
    PutInCaches("prof_1234_prof.jpg");
    // An older profile is put in place first, so the checks below show that its values are
    // replaced and not merely filled in where missing.
    GameStateManager::Get().profiles[5] = TandrelInfo{1, "old", "old key"};
    PropertyTree row;
    ASSERT_TRUE(row.Parse(
        R"({"TANDREL_INFO":{"MemberNo":77,"NickName":"米娅","ThirdPartyUserId":"G:1234","ProfileImgUrl":"x"}})"));
    RegisterFriendEntryProfile(row, 5);
    EXPECT_EQ(GameStateManager::Get().profiles[5].memberNo, 77);
    EXPECT_EQ(GameStateManager::Get().profiles[5].nickname, "米娅");
    // The key is built from ThirdPartyUserId. The address in ProfileImgUrl, here just "x", decides
    // whether a portrait is wanted at all but does not enter the key.
    EXPECT_EQ(GameStateManager::Get().profiles[5].profileImageKey, MakeServerProfileImageKey("G:1234"));
    EXPECT_EQ(PortraitScreen::heard, (std::vector<std::string>{"5 prof_1234_prof.jpg -1"}));

    // Without a picture address nothing is registered or asked, even with a platform id.
    PropertyTree noPicture;
    ASSERT_TRUE(noPicture.Parse(
        R"({"TANDREL_INFO":{"MemberNo":78,"ThirdPartyUserId":"G:1234","ProfileImgUrl":""}})"));
    RegisterFriendEntryProfile(noPicture, 6);
    // Uses count because reading profiles[6] would itself create the entry.
    EXPECT_EQ(GameStateManager::Get().profiles.count(6), 0u);
    EXPECT_EQ(PortraitScreen::heard.size(), 1u);

    // An empty platform id is written "null" in the key; such a portrait is never fetched.
    PropertyTree noId;
    ASSERT_TRUE(noId.Parse(R"({"TANDREL_INFO":{"MemberNo":79,"ThirdPartyUserId":"","ProfileImgUrl":"x"}})"));
    RegisterFriendEntryProfile(noId, 8);
    EXPECT_EQ(GameStateManager::Get().profiles[8].profileImageKey,
              std::string(kProfileImageFolderUrl) + "null_prof.jpg");
    // Holds for all three rows: the first found its picture in Caches, the second asked for none,
    // and the third has no id to fetch by.
    EXPECT_TRUE(service->photoRequests.empty());
}

}  // namespace
