#include <cjson/cJSON.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "App/FileUtil.h"
#include "App/LogObserver.h"
#include "App/ResourceKind.h"
#include "Graphics/PngEncoder.h"
#include "Graphics/RgbaImage.h"
#include "Network/HttpClient.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "Scene/GameScene/Startup/PatchCacheCheck.h"
#include "Scene/GameScene/Startup/PatchManager.h"
#include "Scene/GameScene/Startup/ZipArchive.h"
#include "StartupTestSupport.h"
#include "UI/UITemplateStore.h"
#include "support/EarlierPatchRecord.h"
#include "support/SmallDisk.h"
#include "support/TableCells.h"
#include "support/TestServer.h"
#include "support/WaitingFifo.h"

namespace fs = std::filesystem;

namespace {
const std::string kList = "patches/1.1.2/latest.cfg";

// The log while it lives; the worker thread logs too.
class CapturedLog {
public:
    CapturedLog() {
        SetLogObserver([this](std::string_view text) {
            std::lock_guard lock(mutex_);
            text_ += text;
        });
    }
    ~CapturedLog() { SetLogObserver({}); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;
    std::string Text() const {
        std::lock_guard lock(mutex_);
        return text_;
    }
    bool Holds(std::string_view part) const { return Text().find(part) != std::string::npos; }

private:
    mutable std::mutex mutex_;
    std::string text_;
};

std::string ListLine(const std::string& name, const std::string& bytes, int base) {
    return name + ":n:" + std::to_string(bytes.size()) + ":" + std::to_string(base) + ":ios\n";
}

class PatchManagerTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        ASSERT_TRUE(server_.Running());
        WriteBundleVersions(1, 1);
        Announce(2, 2);
        TempFolders::Write(folders_.Documents() + "/billOrder", "pending");
        TempFolders::Write(folders_.Root() + "/outside.txt", "outside");
        TempFolders::Write(folders_.Caches() + "/patch/installed.txt", "old");
        manager_.SetPercentObserver([this](int32_t p) {
            std::lock_guard lock(mutex_);
            percents_.push_back(p);
        });
    }

    void Announce(int csv, int patch) {
        auto& config = TandrelManager::Get().configInfo;
        config["DOWNLOAD_IP"] = server_.HttpBase() + "patches";
        config["CSV_VERSION"] = std::to_string(csv);
        config["PATCH_VERSION"] = std::to_string(patch);
    }

    void RunCheck() { RunPatchCheck(manager_); }

    void ServePatch(const std::string& list, const ZipEntries& entries) {
        server_.QueueStaticFile(kList, list);
        server_.QueueStaticFile("patches/1.1.2/patch_9.zip", MakeZip(entries));
    }

    std::vector<int32_t> Percents() {
        std::lock_guard lock(mutex_);
        return percents_;
    }

    DataVersions InForce() const { return DataVersions::Unpack(GetCurrentVersions()); }

    // A failed check: percent 100 at the end, versions and every file outside the stage untouched.
    void ExpectCleanFailure(const std::string& label) {
        EXPECT_EQ(manager_.Percent(), 100) << label;
        EXPECT_FALSE(manager_.Running()) << label;
        EXPECT_EQ(InForce().csv, 1) << label;
        EXPECT_EQ(InForce().patch, 1) << label;
        EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/installed.txt"), "old") << label;
        EXPECT_EQ(ReadWholeFile(folders_.Documents() + "/billOrder"), "pending") << label;
        EXPECT_EQ(ReadWholeFile(folders_.Root() + "/outside.txt"), "outside") << label;
        EXPECT_FALSE(fs::exists(folders_.Root() + "/x")) << label;
        EXPECT_FALSE(fs::exists(folders_.Caches() + "/x")) << label;
        EXPECT_FALSE(fs::exists(folders_.Caches() + "/patch/new.txt")) << label;
        EXPECT_FALSE(fs::exists(folders_.Caches() + "/current_version.cfg")) << label;
        const std::vector<int32_t> seen = Percents();
        ASSERT_GE(seen.size(), 2u) << label;
        EXPECT_EQ(seen.back(), 100) << label;
    }

    TestServer server_;
    PatchManager manager_;
    std::mutex mutex_;
    std::vector<int32_t> percents_;
};

// The sample set the test server keeps on disk: a CSV archive and a data archive.
TEST_F(PatchManagerTest, SamplePatchFromTheServerInstallsBothArchives) {
    TempFolders::Write(folders_.Caches() + "/patch/patch_retired_note.txt", "retired");
    RunCheck();
    EXPECT_EQ(manager_.Percent(), 100);
    EXPECT_EQ(manager_.ErrorCode(), PATCH_ERROR_UNKNOWN);  // never set on success
    ASSERT_EQ(manager_.Tasks().size(), 2u);
    EXPECT_EQ(manager_.Tasks()[0].fileName, "csv_2.zip");  // the CSV archive first
    EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/patch_sample_table.csv"), "id,name\n1,sample\n");
    EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/patch_sample_note.txt"),
              "Installed by the sample patch.\n");
    EXPECT_FALSE(fs::exists(folders_.Caches() + "/patch/patch_retired_note.txt"));
    EXPECT_FALSE(fs::exists(folders_.Caches() + "/patch/patch-files.txt"));  // lists are not installed
    EXPECT_EQ(CachesFile("current_version.cfg"), "CSV-Version:2\nPatch-Version:2\n");
    EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/installed.txt"), "old");
    const std::vector<int32_t> seen = Percents();
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));  // never backwards on success
}

// Quitting while the worker unpacks: the worker stops before the next archive, installs nothing
// and reports nothing, and the quit waits for it, so nothing of it outlives the program's statics.
TEST_F(PatchManagerTest, QuittingWhileInstallingStopsTheWorkerBeforeItInstalls) {
    std::atomic<bool> unpacking{false};
    manager_.SetPercentObserver([&](int32_t p) {
        if (p <= 33 || p >= 67 || unpacking.exchange(true)) return;
        // The worker holds here, in the first archive, until the quit has asked it to stop.
        while (!manager_.StopRequested()) std::this_thread::yield();
    });
    manager_.CheckPatch();
    while (!unpacking) {
        HttpClient::Get().DeliverResults();
        HttpClient::Get().WaitForResults(1);
    }
    manager_.StopWorker();
    EXPECT_FALSE(manager_.Running());
    EXPECT_FALSE(manager_.StopRequested());
    EXPECT_EQ(InForce().csv, 1);
    EXPECT_EQ(InForce().patch, 1);
    EXPECT_FALSE(fs::exists(folders_.Caches() + "/patch/patch_sample_note.txt"));
    EXPECT_FALSE(fs::exists(folders_.Caches() + "/patch/patch_sample_table.csv"));
    EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/installed.txt"), "old");
    EXPECT_NE(manager_.Percent(), 100) << "a stopped install is neither a success nor a failure";
}

// A file of the installed patch damaged between two runs (here the note; the game's templates
// alike): the next start drops the patch, the bundle's data is in force, and the check fetches the
// patch again.
TEST_F(PatchManagerTest, ADamagedInstalledPatchIsDroppedAtStartAndFetchedAgain) {
    RunCheck();
    ASSERT_EQ(InForce().patch, 2);
    const std::string note = folders_.Caches() + "/patch/patch_sample_note.txt";
    const std::string installed = ReadWholeFile(note);
    ASSERT_FALSE(installed.empty());
    for (const std::string& damage :
         {std::string("garbage"), std::string(installed.size(), 'x'), std::string()}) {
        TempFolders::Write(note, damage);
        InitCurrentVersion();
        EXPECT_EQ(InForce().csv, 1) << damage;
        EXPECT_EQ(InForce().patch, 1) << damage;
        EXPECT_EQ(CachesFile("current_version.cfg"), "CSV-Version:1\nPatch-Version:1\n")
            << "the bundle's versions are recorded as the installed ones " << damage;
        EXPECT_FALSE(fs::exists(note)) << damage;
        RunCheck();
        EXPECT_EQ(InForce().patch, 2) << damage;
        EXPECT_EQ(ReadWholeFile(note), installed) << damage;
    }
    // A sound patch is left as it is.
    InitCurrentVersion();
    EXPECT_EQ(InForce().patch, 2);
    EXPECT_EQ(ReadWholeFile(note), installed);
}

// Records the files as a build before the record kept times did: such a record vouched for a file
// its reader was never asked about, and the next start reads each file it names.
void RecordAsAnEarlierBuild(const std::vector<std::string>& names) {
    PatchCacheCheck::RecordInstalled(names);
    DropRecordedTimes(GetCachesPath(PatchCacheCheck::kManifestName));
}

// A file of that size that holds no byte on the disk.
void Sparse(const std::string& path, std::uintmax_t size) {
    TempFolders::Write(path, "");
    fs::resize_file(path, size);
}

// Templates holding every screen the start builds with the widgets it needs, but the one left out.
std::string StartTemplates(const std::string& without = "") {
    const std::pair<const char*, const char*> screens[] = {
        {"Title", R"([{"name":"LoginButton_Title"},{"name":"x","children":[{"name":"pnl_title_message"}]}])"},
        {"PatchDownload", R"([{"name":"Background_PatchDownload"}])"},
        {"Loading", "[{}]"},
        {"LoginPopup", R"([{"name":"txt_input_LoginPopup"},{"name":"LoginButton_LoginPopup"}])"},
    };
    std::string text;
    for (const auto& [screen, widgets] : screens) {
        if (screen != without)
            text += std::string(text.empty() ? "{" : ",") + "\"" + screen + "\":" + widgets;
    }
    return text + "}";
}

// The bundle's file cut to its first bytes.
std::string CutBundleFile(const std::string& name, size_t bytes) {
    return ReadWholeFile(SourcePath("assets/" + name)).substr(0, bytes);
}

// Every installed file is read at the start by the reader that will use it, recorded or not: a
// file its reader refuses (templates that cannot build the start, a cut atlas or font description,
// a cut picture, a sound of random bytes) was kept for good, and the title lost its prompt, its
// backing or its settings button at every start. The patch is dropped, fetched again once, and
// then kept.
TEST_F(PatchManagerTest, AnInstalledFileItsReaderRefusesDropsThePatchWhichIsFetchedAgainOnce) {
    struct Case {
        const char* label;
        const char* name;
        std::string bytes;
        bool recorded;  // an earlier build recorded it, or it lies unrecorded
    };
    std::string noise(4096, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919u) >> 3);
    const Case cases[] = {
        {"templates whose screens hold no widget object", "UITemplate.json",
         R"({"Title":[0],"PatchDownload":[0],"Loading":[0]})", false},
        {"templates without the nickname box", "UITemplate.json", StartTemplates("LoginPopup"), false},
        {"recorded templates of no screen", "UITemplate.json", "{}", true},
        {"a cut atlas and font description", "ui.xml", CutBundleFile("ui.xml", 20000), true},
        {"a cut picture", "2_title_sheet.png", CutBundleFile("2_title_sheet.png", 1200), true},
        {"a sound of random bytes", "Sound_UI_005.caf", noise, true},
        {"a text table cut inside a quote", "lang.csv", "key,zh-Hans\nA,\"cut", false},
    };
    RunCheck();
    ASSERT_EQ(InForce().patch, 2);
    const std::string patch = folders_.Caches() + "/patch/";
    const std::string installed = ReadWholeFile(patch + "patch_sample_note.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolders::Write(patch + c.name, c.bytes);
        if (c.recorded) RecordAsAnEarlierBuild({c.name});
        ASSERT_EQ(ReadWholeFile(folders_.Caches() + "/" + PatchCacheCheck::kManifestName).find(c.name) !=
                      std::string::npos,
                  c.recorded);
        InitCurrentVersion();
        EXPECT_EQ(InForce().patch, 1);
        EXPECT_FALSE(fs::exists(patch + c.name));
        RunCheck();
        EXPECT_EQ(InForce().patch, 2);
        EXPECT_EQ(ReadWholeFile(patch + "patch_sample_note.txt"), installed);
        // Sound now: the next start keeps it, and no check fetches it again.
        EXPECT_TRUE(PatchCacheCheck::CheckAtStart());
        EXPECT_EQ(InForce().patch, 2);
    }
    // The bundle's own files read as sound installed files.
    for (const char* name :
         {"ui.xml", "2_title_sheet.png", "Sound_UI_005.caf", "UITemplate.json", "lang.csv"}) {
        SCOPED_TRACE(name);
        TempFolders::Write(patch + name, ReadWholeFile(SourcePath(std::string("assets/") + name)));
        PatchCacheCheck::RecordInstalled({name});
        EXPECT_TRUE(PatchCacheCheck::CheckAtStart());
        EXPECT_TRUE(fs::exists(patch + name));
    }
}

// A table patch an operator ships installs and is in force: a shop offer retired by its own column,
// resale switched off, a research made free of energy, a text changed. A table holding a value past
// what its users do with it is refused whole, and the log names the file, the column, the value and
// the use; the versions in force stay. Each is one CSV archive from the server, installed the way
// every patch is.
TEST_F(PatchManagerTest, AnOperatorsTablePatchInstallsAndAValuePastItsUseIsRefusedAndLogged) {
    for (const char* table :
         {"master_shop.csv", "master_constants_client.csv", "master_research.csv", "master_field_object.csv",
          "master_harvest.csv", "master_town_level.csv", "lang.csv"})
        TempFolders::Write(folders_.Bundle() + "/" + table,
                           ReadWholeFile(SourcePath(std::string("assets/") + table)));
    const struct Case {
        const char* label;
        const char* table;
        std::string bytes;
        const char* refusal;  // null: installed
    } cases[] = {
        {"the lair wider than the town", "master_field_object.csv",
         BundleTableWith("master_field_object.csv", "1001", "width", "100000"),
         "the patch file master_field_object.csv is refused: its column width holds 100000, past 44: a "
         "footprint within the town's grid"},
        {"a mine paying rubies past their cap", "master_harvest.csv",
         BundleTableWith("master_harvest.csv", "1002", "max_cash", "2147483647"),
         "the patch file master_harvest.csv is refused: its column max_cash holds 2147483647, past 99999: "
         "an amount within its purse's cap"},
        {"a town level's XP 0", "master_town_level.csv",
         BundleTableWith("master_town_level.csv", "2", "required_xp", "0"),
         "the patch file master_town_level.csv is refused: its column required_xp holds 0, below 1"},
        {"an offer retired by visible 0", "master_shop.csv",
         BundleTableWith("master_shop.csv", "2002", "visible", "0"), nullptr},
        {"resale switched off", "master_constants_client.csv",
         BundleTableWith("master_constants_client.csv", "ENABLE_INVENTORY_RESELL", "value", "0"), nullptr},
        {"a research free of energy", "master_research.csv",
         BundleTableWith("master_research.csv", "1", "try_energy", "0"), nullptr},
        {"a text changed", "lang.csv",
         [] {
             std::string texts = ReadWholeFile(SourcePath("assets/lang.csv"));
             const size_t at = texts.find("确定");
             return at == std::string::npos ? std::string()
                                            : texts.replace(at, std::string("确定").size(), "好的");
         }(),
         nullptr},
    };
    int csv = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.bytes.empty());
        CapturedLog log;
        server_.Clear();
        Announce(csv + 1, 1);
        const std::string zip =
            MakeZip({{"csv-files.txt", std::string("U:") + c.table + "\n"}, {c.table, c.bytes}});
        const std::string archive = "csv_" + std::to_string(csv + 1) + ".zip";
        server_.QueueStaticFile(kList,
                                "patch:1:csv:" + std::to_string(csv + 1) + "\n" + ListLine(archive, zip, 0));
        server_.QueueStaticFile("patches/1.1.2/" + archive, zip);
        RunCheck();
        const std::string installed = folders_.Caches() + "/patch/" + c.table;
        if (c.refusal == nullptr) {
            // The code of the last failure stays with the manager; the log says nothing was refused.
            EXPECT_FALSE(log.Holds("refused")) << log.Text();
            EXPECT_EQ(InForce().csv, ++csv);
            EXPECT_EQ(ReadWholeFile(installed), c.bytes);
        } else {
            EXPECT_EQ(manager_.ErrorCode(), PATCH_ERROR_FILE_REFUSED);
            EXPECT_TRUE(log.Holds(c.refusal)) << log.Text();
            EXPECT_EQ(InForce().csv, csv) << "the versions in force stay";
            EXPECT_FALSE(fs::exists(installed));
        }
    }
}

// The record names only what a patch brought: a large file lying in the patch folder when a patch
// installs was recorded, and then read whole at every start to be measured.
TEST_F(PatchManagerTest, TheRecordNamesOnlyWhatThePatchesBrought) {
    const std::string patch = folders_.Caches() + "/patch/";
    Sparse(patch + "left.bin", MaxBytesOfKind(ResourceKind::Other) * 8);
    RunCheck();
    ASSERT_EQ(InForce().patch, 2);
    const std::string record = ReadWholeFile(folders_.Caches() + "/" + PatchCacheCheck::kManifestName);
    EXPECT_NE(record.find("patch_sample_note.txt\t"), std::string::npos);
    EXPECT_NE(record.find("patch_sample_table.csv\t"), std::string::npos);
    EXPECT_EQ(record.find("left.bin"), std::string::npos);
    EXPECT_EQ(record.find("installed.txt"), std::string::npos) << "no patch brought it either";
    // Unrecorded, of a kind the game never reads: not read, and the patch is kept.
    EXPECT_TRUE(PatchCacheCheck::CheckAtStart());
    EXPECT_EQ(InForce().patch, 2);
}

// The bundle's copy of a file.
std::string BundleText(const std::string& name) { return ReadWholeFile(SourcePath("assets/" + name)); }

// A picture of that size.
std::string Picture(int width, int height) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0xff);
    return EncodePng(image);
}

// The text with the first occurrence of `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The table with one more row: its last row again under the id given.
std::string WithRowOfItsOwn(const std::string& table, const std::string& id) {
    const size_t last = table.rfind('\n', table.size() - 2) + 1;
    const std::string row = table.substr(last);
    return table + id + row.substr(row.find(';'));
}

// The bundle's templates without one screen, or with it replaced by `json`.
std::string TemplatesWith(const std::string& screen, const char* json = nullptr) {
    cJSON* root = cJSON_Parse(BundleText(UITemplateStore::kTemplateFile).c_str());
    if (root == nullptr) return {};
    cJSON_DeleteItemFromObjectCaseSensitive(root, screen.c_str());
    if (json != nullptr) cJSON_AddItemToObject(root, screen.c_str(), cJSON_Parse(json));
    char* printed = cJSON_PrintUnformatted(root);
    std::string text = printed != nullptr ? printed : "";
    cJSON_free(printed);
    cJSON_Delete(root);
    return text;
}

// The bundle's templates with one key of a widget of the screen set to `json`.
cJSON* FindWidget(cJSON* widgets, const std::string& name) {
    for (cJSON* widget = widgets != nullptr ? widgets->child : nullptr; widget != nullptr;
         widget = widget->next) {
        const cJSON* own = cJSON_GetObjectItemCaseSensitive(widget, "name");
        if (cJSON_IsString(own) && name == own->valuestring) return widget;
        if (cJSON* found = FindWidget(cJSON_GetObjectItemCaseSensitive(widget, "children"), name))
            return found;
    }
    return nullptr;
}
std::string TemplatesWithWidget(const char* screen, const std::string& widget, const char* key,
                                const char* json) {
    cJSON* root = cJSON_Parse(BundleText(UITemplateStore::kTemplateFile).c_str());
    cJSON* found = FindWidget(cJSON_GetObjectItemCaseSensitive(root, screen), widget);
    if (found == nullptr) {
        cJSON_Delete(root);
        return {};
    }
    cJSON_DeleteItemFromObjectCaseSensitive(found, key);
    cJSON_AddItemToObject(found, key, cJSON_Parse(json));
    char* printed = cJSON_PrintUnformatted(root);
    std::string text = printed != nullptr ? printed : "";
    cJSON_free(printed);
    cJSON_Delete(root);
    return text;
}

// The start checks every installed file: by the record where it names the file (once, in a record
// of bounded size), else as an installation checks a file. A file is held to what the game asks of
// it: a master table to the columns its reader reads and a row at least (cut to its header, the town
// showed no building), lang.csv to its language's column and the bundle's keys (without them every
// text was blank), an atlas to the pieces the bundle's names (`<a/>` took the title's settings
// button), a sheet picture to the size its atlas addresses (a 1x1 sheet took the HUD's figures), the
// templates to every screen of the bundle's with the widgets it names (without the field's screen,
// the field had no HUD). Each was kept at every start. A recorded file unchanged since it was
// checked (its size and time as recorded) is not read again, so a quiet start costs what a clean one
// does; the version file is believed only with a record of the versions it names (without one, the
// game kept the bundle's data until the server passed the number). Files are read within a bound:
// a large file of a kind the game never reads is not read at all.
TEST_F(PatchManagerTest, EveryInstalledFileIsCheckedAtStartAndTheRecordIsBounded) {
    const std::string patch = folders_.Caches() + "/patch/";
    const std::string record = folders_.Caches() + "/" + PatchCacheCheck::kManifestName;
    // The bundle's copies the installed ones are held to.
    for (const char* name : {"UITemplate.json", "lang.csv", "ui.xml", "ui_sheet.png",
                             "master_field_object.csv", "master_town_level.csv"})
        TempFolders::Write(folders_.Bundle() + "/" + name, BundleText(name));
    const std::string kTemplates = BundleText("UITemplate.json");
    const std::string fieldObjects = BundleText("master_field_object.csv");
    const std::string fieldHeader = fieldObjects.substr(0, fieldObjects.find('\n') + 1);
    const std::string texts = BundleText("lang.csv");
    const std::string textsHeader = texts.substr(0, texts.find('\n') + 1);
    const auto install = [&](const std::string& name, const std::string& bytes) {
        TempFolders::Write(patch + name, bytes);
    };
    struct Case {
        const char* label;
        std::function<void()> damage;  // after a sound record of patch/installed.txt
        bool kept;
    };
    const Case cases[] = {
        {"sound", [] {}, true},
        {"an unrecorded sound template", [&] { install("UITemplate.json", kTemplates); }, true},
        {"an unrecorded template without the start-up screens", [&] { install("UITemplate.json", "{}"); },
         false},
        {"an unrecorded template without the download screen",
         [&] { install("UITemplate.json", TemplatesWith("PatchDownload")); }, false},
        {"an unrecorded template whose screens hold no widget objects",
         [&] { install("UITemplate.json", R"({"Title":[0],"PatchDownload":[0],"Loading":[0]})"); }, false},
        {"an unrecorded template whose title has no start widget",
         [&] { install("UITemplate.json", R"({"Title":[{}],"PatchDownload":[{}],"Loading":[{}]})"); }, false},
        {"an unrecorded template without the nickname box",
         [&] { install("UITemplate.json", TemplatesWith("LoginPopup")); }, false},
        {"an unrecorded template without the field's screen",
         [&] { install("UITemplate.json", TemplatesWith("MainField")); }, false},
        {"an unrecorded template whose field's screen is an object",
         [&] { install("UITemplate.json", TemplatesWith("MainField", R"({"name":"x"})")); }, false},
        {"an unrecorded template whose field's screen lost a widget",
         [&] { install("UITemplate.json", TemplatesWith("MainField", R"([{"name":"pnl_level"}])")); }, false},
        {"an unrecorded template whose battle result's box has no width",
         [&] {
             install("UITemplate.json",
                     TemplatesWithWidget("MissionBattleResult", "pnl_itembox", "width", "0"));
         },
         false},
        {"an unrecorded template whose battle result's box has a width below 0",
         [&] {
             install("UITemplate.json",
                     TemplatesWithWidget("MissionBattleResult", "pnl_itembox", "width", "-5"));
         },
         false},
        {"an unrecorded template whose battle result's box leaves its height to the widget",
         [&] {
             install("UITemplate.json",
                     TemplatesWithWidget("MissionBattleResult", "pnl_itembox", "height", "null"));
         },
         false},
        {"an unrecorded template whose title's start button is a panel",
         [&] {
             install("UITemplate.json",
                     TemplatesWithWidget("Title", "LoginButton_Title", "type", R"("panel")"));
         },
         false},
        {"an unrecorded template whose battle result's box is wider than the bundle's",
         [&] {
             install("UITemplate.json",
                     TemplatesWithWidget("MissionBattleResult", "pnl_itembox", "width", "160"));
         },
         true},
        {"an unrecorded template with a screen of its own besides the bundle's",
         [&] { install("UITemplate.json", TemplatesWith("PatchOnly", R"([{"name":"x"}])")); }, true},
        {"a template without the start-up screens an earlier build recorded",
         [&] {
             install("UITemplate.json", "{}");
             RecordAsAnEarlierBuild({"UITemplate.json"});
         },
         false},
        {"a master table cut to its header", [&] { install("master_field_object.csv", fieldHeader); }, false},
        {"a master table of one byte", [&] { install("master_field_object.csv", "x"); }, false},
        {"a master table of its header and blank lines",
         [&] { install("master_field_object.csv", fieldHeader + "\n;;\n\r\n"); }, false},
        {"a master table without a column its reader reads",
         [&] { install("master_field_object.csv", Replaced(fieldObjects, "master_fobject_id", "fobject")); },
         false},
        {"a master table cut short an earlier build recorded",
         [&] {
             install("master_town_level.csv", BundleText("master_town_level.csv").substr(0, 40));
             RecordAsAnEarlierBuild({"master_town_level.csv"});
         },
         false},
        {"the bundle's master table", [&] { install("master_field_object.csv", fieldObjects); }, true},
        {"a master table that drops rows of the bundle's, keeping one",
         [&] {
             const size_t second = fieldObjects.find('\n', fieldHeader.size());
             install("master_field_object.csv", fieldObjects.substr(0, second + 1));
         },
         false},
        {"a level table cut to its first level",
         [&] {
             const std::string levels = BundleText("master_town_level.csv");
             install("master_town_level.csv", levels.substr(0, levels.find('\n', levels.find('\n') + 1) + 1));
         },
         false},
        {"a master table with a row of its own",
         [&] { install("master_field_object.csv", WithRowOfItsOwn(fieldObjects, "9999")); }, true},
        {"a text table cut to its header", [&] { install("lang.csv", textsHeader); }, false},
        {"a text table without its language's column",
         [&] { install("lang.csv", "key,en\nSceneManager.0001,Settings\n"); }, false},
        {"a text table without a key the game looks up",
         [&] {
             const size_t first = texts.find('\n');
             const size_t second = texts.find('\n', first + 1);
             install("lang.csv", texts.substr(0, first + 1) + texts.substr(second + 1));
         },
         false},
        {"the bundle's text table with a key of its own",
         [&] { install("lang.csv", texts + "Patch.0001,x\n"); }, true},
        {"an atlas of no piece", [&] { install("ui.xml", "<a/>"); }, false},
        {"an atlas without a piece the bundle's names",
         [&] { install("ui.xml", Replaced(BundleText("ui.xml"), "orange36_00", "orange36_xx")); }, false},
        {"an atlas whose piece lies past its sheet",
         [&] {
             install("ui.xml", Replaced(BundleText("ui.xml"), R"(X="25" Y="0" WIDTH="24")",
                                        R"(X="100025" Y="0" WIDTH="24")"));
         },
         false},
        {"an atlas with a piece of a width below 0",
         [&] {
             install("ui.xml", Replaced(BundleText("ui.xml"), R"(X="25" Y="0" WIDTH="24")",
                                        R"(X="25" Y="0" WIDTH="-2147483648")"));
         },
         false},
        {"a grid atlas whose cells overflow its sheet",
         [&] {
             install(
                 "grid.xml",
                 R"(<RESOURCE NAME="grid" FILE="ui_sheet.png" XNUM="100000" YNUM="1" WIDTH="100000" HEIGHT="1"/>)");
         },
         false},
        {"a grid atlas inside its sheet",
         [&] {
             install(
                 "grid.xml",
                 R"(<RESOURCE NAME="grid" FILE="ui_sheet.png" XNUM="4" YNUM="2" WIDTH="16" HEIGHT="16"/>)");
         },
         true},
        {"the bundle's atlas", [&] { install("ui.xml", BundleText("ui.xml")); }, true},
        {"a sheet smaller than its atlas addresses", [&] { install("ui_sheet.png", Picture(1, 1)); }, false},
        {"the bundle's sheet", [&] { install("ui_sheet.png", BundleText("ui_sheet.png")); }, true},
        {"a picture no atlas addresses", [&] { install("patch_only.png", Picture(1, 1)); }, true},
        {"the whole bundle, installed by an earlier build",
         [&] {
             std::vector<std::string> names;
             for (const fs::directory_entry& entry : fs::directory_iterator(SourceAssetsFolder())) {
                 const std::string name = entry.path().filename().string();
                 if (!entry.is_regular_file() || name == kCurrentVersionFileName) continue;
                 fs::copy_file(entry.path(), patch + name);
                 names.push_back(name);
             }
             RecordAsAnEarlierBuild(names);
         },
         true},
        {"a recorded file changed in place, its size kept", [&] { install("installed.txt", "xyz"); }, false},
        {"a recorded file unchanged since its record is not read again",
         [&] {
             install("UITemplate.json", kTemplates);
             PatchCacheCheck::RecordInstalled({"UITemplate.json"});
             // Bytes the reader would refuse, with the recorded size and time: nothing reads them.
             const auto time = fs::last_write_time(patch + "UITemplate.json");
             install("UITemplate.json", std::string(kTemplates.size(), 'x'));
             fs::last_write_time(patch + "UITemplate.json", time);
         },
         true},
        {"a recorded file grown past its kind's bound",
         [&] { fs::resize_file(patch + "installed.txt", MaxBytesOfKind(ResourceKind::Other) + 1); }, false},
        {"an unrecorded file past the read cap that is no JSON, not read",
         [&] { Sparse(patch + "sound.bank", kMaxReadBytes + 1); }, true},
        {"an unrecorded JSON file past its bound",
         [&] {
             install("Animations.json", "{}");
             fs::resize_file(patch + "Animations.json", MaxBytesOfKind(ResourceKind::Json) + 1);
         },
         false},
        {"an unrecorded damaged template", [&] { install("UITemplate.json", "{garbage"); }, false},
        {"no record, sound files", [&] { fs::remove(record); }, true},
        {"no record, a sound template",
         [&] {
             fs::remove(record);
             install("UITemplate.json", kTemplates);
         },
         true},
        {"no record, a damaged template",
         [&] {
             fs::remove(record);
             install("UITemplate.json", "{garbage");
         },
         false},
        {"a file recorded twice",
         [&] {
             const std::string text = ReadWholeFile(record);
             TempFolders::Write(record, text.substr(0, text.find('\n') + 1) + text);
         },
         false},
        {"a record over its bound",
         [&] {
             const std::string text = ReadWholeFile(record);
             TempFolders::Write(record,
                                text + std::string(PatchCacheCheck::kMaxRecordBytes + 1 - text.size(), '\n'));
         },
         false},
        {"a version file of the recorded versions",
         [&] {
             PatchCacheCheck::RecordInstalled({}, DataVersions{2, 2});
             WriteCachesVersions("CSV-Version:2\nPatch-Version:2\n");
         },
         true},
        {"a version file of a record written before records named versions",
         [&] {
             const std::string text = ReadWholeFile(record);
             TempFolders::Write(record, text.substr(0, text.rfind("END")) + "END\n");
             WriteCachesVersions("CSV-Version:2\nPatch-Version:2\n");
         },
         true},
        {"a version file past the recorded versions",
         [&] {
             PatchCacheCheck::RecordInstalled({}, DataVersions{2, 2});
             WriteCachesVersions("CSV-Version:2\nPatch-Version:3\n");
         },
         false},
        {"a version file without a record",
         [&] {
             fs::remove(record);
             WriteCachesVersions("CSV-Version:2\nPatch-Version:2147483647\n");
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(folders_.Caches());
        TempFolders::Write(patch + "installed.txt", "old");
        PatchCacheCheck::RecordInstalled({"installed.txt"}, DataVersions{1, 1});
        c.damage();
        PatchCacheCheck::CheckAtStart();
        EXPECT_EQ(fs::exists(patch + "installed.txt"), c.kept);
    }
}

// A FIFO where the check writes (the list's download, a staged entry) held the check, and the quit
// that waits for it, for ever: the check's folders are emptied of anything but files and folders
// first, and the patch installs.
TEST_F(PatchManagerTest, AFifoInTheChecksFoldersNeitherHoldsItNorStopsThePatch) {
    for (const char* name : {"tmp/latest.cfg", "tmp/files/patch_sample_note.txt"}) {
        SCOPED_TRACE(name);
        fs::remove_all(folders_.Caches());
        fs::create_directories(folders_.Caches() + "/tmp/files");
        const WaitingFifo fifo(folders_.Caches() + "/" + name);
        ASSERT_TRUE(fifo.Made());
        RunCheck();
        EXPECT_EQ(InForce().patch, 2);
        EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/patch_sample_note.txt"),
                  "Installed by the sample patch.\n");
    }
}

// An entry is unpacked only into a regular file: a FIFO at its name fails the archive at once.
TEST_F(PatchManagerTest, AnEntryIsNeverUnpackedIntoAFifo) {
    const std::string archive = folders_.Caches() + "/entry.zip";
    TempFolders::Write(archive, MakeZip({{"note.txt", "bytes"}}));
    fs::create_directories(folders_.Caches() + "/stage");
    const WaitingFifo fifo(folders_.Caches() + "/stage/note.txt");
    ASSERT_TRUE(fifo.Made());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ExtractZipToFolder(archive, folders_.Caches() + "/stage", nullptr), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, WaitingFifo::kGrace / 2);
    EXPECT_EQ(fs::status(fifo.Path()).type(), fs::file_type::fifo);
}

// A Caches entry of the wrong kind failed or repeated the patch at every start: it is moved aside
// at the start, and the check then installs the patch.
TEST_F(PatchManagerTest, CachesEntriesOfTheWrongKindAreMovedAsideAtStart) {
    struct Case {
        const char* entry;
        bool folder;  // the damage: a folder where a file belongs, else a file where a folder belongs
    } cases[] = {{"tmp", false}, {"patch", false}, {"current_version.cfg", true}};
    for (const Case& c : cases) {
        fs::remove_all(folders_.Caches());
        fs::create_directories(folders_.Caches());
        const std::string path = folders_.Caches() + "/" + c.entry;
        if (c.folder)
            fs::create_directories(path + "/inside");
        else
            TempFolders::Write(path, "kept");
        InitCurrentVersion();
        EXPECT_TRUE(fs::exists(path + ".damaged")) << c.entry;
        RunCheck();
        EXPECT_EQ(InForce().csv, 2) << c.entry;
        EXPECT_EQ(InForce().patch, 2) << c.entry;
        EXPECT_TRUE(fs::exists(folders_.Caches() + "/patch/patch_sample_note.txt")) << c.entry;
    }
}

TEST_F(PatchManagerTest, PercentFollowsEntriesAndLines) {
    Announce(5, 9);
    const std::string csvZip =
        MakeZip({{"csv-files.txt", "U:a.csv\nD:gone.csv\n"}, {"a.csv", "1"}, {"b.csv", "2"}});
    const std::string patchZip =
        MakeZip({{"patch-files.txt", "A:new.txt\nX:ignored\nU:new.txt\n"}, {"new.txt", "n"}});
    server_.QueueStaticFile(
        kList, "patch:9:csv:5\n" + ListLine("csv_5.zip", csvZip, 0) + ListLine("patch_9.zip", patchZip, 1));
    server_.QueueStaticFile("patches/1.1.2/csv_5.zip", csvZip);
    server_.QueueStaticFile("patches/1.1.2/patch_9.zip", patchZip);
    TempFolders::Write(folders_.Caches() + "/patch/gone.csv", "old");
    TempFolders::Write(folders_.Caches() + "/patch/a.csv", "old");
    RunCheck();
    const std::vector<int32_t> seen = Percents();
    std::vector<int32_t> tail;
    for (int32_t p : seen) {
        if (p > 33) tail.push_back(p);
    }
    // 3 + 2 entries, then 4 usable lines.
    EXPECT_EQ(tail, (std::vector<int32_t>{39, 46, 52, 59, 66, 75, 83, 91, 100}));
    EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/a.csv"), "1");  // replaced
    EXPECT_FALSE(fs::exists(folders_.Caches() + "/patch/gone.csv"));
    EXPECT_EQ(CachesFile("current_version.cfg"), "CSV-Version:5\nPatch-Version:9\n");
}

TEST_F(PatchManagerTest, ProgressShareFollowsTheStages) {
    struct Case {
        int phase, step;
        int64_t current, total;
        int32_t percent;
    } cases[] = {
        {2, 1, 250, 1000, 8},    // 33 x 0.25 = 8.25
        {2, 1, 5000, 1000, 33},  // sizes that understate the archive stop at 33
        {2, 1, 10, 0, 0},        // no sizes
        {3, 0, 1, 5, 39},       {4, 0, 4, 4, 100}, {4, 0, 1, 4, 75},
    };
    for (const Case& c : cases) {
        manager_.SetPatchState(c.phase, c.step, c.current, c.total);
        EXPECT_EQ(manager_.Percent(), c.percent) << c.phase << " " << c.current << "/" << c.total;
    }
}

TEST_F(PatchManagerTest, NothingAnnouncedEndsAtOnceWithoutRequests) {
    Announce(1, 1);
    manager_.CheckPatch();
    EXPECT_EQ(manager_.Percent(), 100);
    EXPECT_FALSE(manager_.Running());
    EXPECT_TRUE(server_.Log().empty());
}

TEST_F(PatchManagerTest, ListWithoutNewerVersionsEndsWithoutError) {
    server_.QueueStaticFile(kList, "patch:1:csv:1\n");
    RunCheck();
    EXPECT_EQ(manager_.Percent(), 100);
    EXPECT_TRUE(manager_.Tasks().empty());
    EXPECT_EQ(manager_.ErrorCode(), PATCH_ERROR_UNKNOWN);
}

TEST_F(PatchManagerTest, EachFailureEndsAtHundredWithVersionsUnchanged) {
    const std::string goodZip = MakeZip({{"patch-files.txt", "A:new.txt\n"}, {"new.txt", "n"}});
    std::string damaged = MakeZip({{"patch-files.txt", "A:new.txt\n"}, {"new.txt", "payload-bytes"}}, true);
    damaged[damaged.find("payload-bytes")] = 'P';  // the stored bytes no longer match their CRC
    struct Case {
        const char* label;
        int32_t code;
        std::function<void()> serve;
    } cases[] = {
        {"list connection closed", 901, [&] { server_.SetStaticFault("mode=close&path=" + kList); }},
        {"list missing", 901, [&] { server_.SetStaticFault("mode=http500&path=" + kList); }},
        {"archive refused", 902,
         [&] {
             server_.QueueStaticFile(kList, "patch:9:csv:1\n" + ListLine("patch_9.zip", goodZip, 1));
             server_.SetStaticFault("mode=http500&path=patches/1.1.2/patch_9.zip");
         }},
        {"truncated archive", 911,
         [&] {
             const std::string cut = goodZip.substr(0, goodZip.size() / 2);
             server_.QueueStaticFile(kList, "patch:9:csv:1\n" + ListLine("patch_9.zip", cut, 1));
             server_.QueueStaticFile("patches/1.1.2/patch_9.zip", cut);
         }},
        {"no file list", 904,
         [&] {
             const std::string zip = MakeZip({{"new.txt", "n"}});
             ServePatch("patch:9:csv:1\n" + ListLine("patch_9.zip", zip, 1), {{"new.txt", "n"}});
         }},
        {"damaged entry", -1,
         [&] {
             server_.QueueStaticFile(kList, "patch:9:csv:1\n" + ListLine("patch_9.zip", damaged, 1));
             server_.QueueStaticFile("patches/1.1.2/patch_9.zip", damaged);
         }},
    };
    for (const Case& c : cases) {
        server_.Clear();
        {
            std::lock_guard lock(mutex_);
            percents_.clear();
        }
        Announce(1, 9);
        c.serve();
        RunCheck();
        EXPECT_EQ(manager_.ErrorCode(), c.code) << c.label;
        ExpectCleanFailure(c.label);
        const std::string stage = folders_.Caches() + "/tmp/files";
        EXPECT_TRUE(!fs::exists(stage) || fs::is_empty(stage)) << c.label;
    }
}

// A full Caches is named as a full disk (PATCH_ERROR_DOWNLOAD_NOSPACE, and a log line saying so),
// apart from a server out of reach (PATCH_ERROR_DOWNLOAD_INFO): the list Caches cannot take, or
// an archive it cannot take after the list, fails clean, versions and files as they were.
TEST_F(PatchManagerTest, AFullCachesIsNamedAsAFullDiskNotAnUnreachableServer) {
    // Caches itself is the small disk (the patch step empties its own folders, a filler there too).
    const SmallDisk disk("256k", folders_.Caches());
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    TempFolders::Write(folders_.Caches() + "/patch/installed.txt", "old");
    std::string archive;
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) archive += static_cast<char>(random());
    const std::string zip = MakeZip({{"patch-files.txt", "A:new.txt\n"}, {"new.txt", archive}});
    const struct {
        const char* label;
        uintmax_t room;  // bytes left free on the full disk
        std::function<void()> serve;
        int32_t code;
    } cases[] = {
        {"no room for the list", 0,
         [&] { ServePatch("patch:9:csv:1\n" + ListLine("patch_9.zip", zip, 1), {}); },
         PATCH_ERROR_DOWNLOAD_NOSPACE},
        {"room for the list, not the archive", 16384,
         [&] {
             server_.QueueStaticFile(kList, "patch:9:csv:1\n" + ListLine("patch_9.zip", zip, 1));
             server_.QueueStaticFile("patches/1.1.2/patch_9.zip", zip);
         },
         PATCH_ERROR_DOWNLOAD_NOSPACE},
        {"room, and the server out of reach", 0,
         [&] {
             disk.Free();
             server_.SetStaticFault("mode=close&path=" + kList);
         },
         PATCH_ERROR_DOWNLOAD_INFO},
        // A download file that cannot be made for another cause than room (here a disk mounted
        // read-only, which refuses root too) is a failed download, not a full disk. Last: the disk
        // stays read-only.
        {"room, and Caches read-only", 0,
         [&] {
             disk.Free();
             ASSERT_TRUE(disk.MakeReadOnly());
             server_.QueueStaticFile(kList, "patch:9:csv:1\n" + ListLine("patch_9.zip", zip, 1));
         },
         PATCH_ERROR_DOWNLOAD_INFO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        server_.Clear();
        {
            std::lock_guard lock(mutex_);
            percents_.clear();
        }
        disk.Fill();
        if (c.room > 0) fs::resize_file(disk.Path("filler"), fs::file_size(disk.Path("filler")) - c.room);
        Announce(1, 9);
        c.serve();
        const CapturedLog log;
        RunCheck();
        if (fs::exists(disk.Path("filler"))) disk.Free();  // the read-only case freed it before
        EXPECT_EQ(manager_.ErrorCode(), c.code);
        EXPECT_EQ(log.Holds("the disk is full"), c.code == PATCH_ERROR_DOWNLOAD_NOSPACE) << log.Text();
        EXPECT_EQ(log.Holds("Read-only file system"),
                  std::string(c.label).find("read-only") != std::string::npos)
            << log.Text();
        EXPECT_TRUE(log.Holds(std::string("Patch failed: ") + PatchErrorName(c.code))) << log.Text();
        ExpectCleanFailure(c.label);
    }
}

// A file list written with CRLF line ends installs the patch: each name keeps its carriage return,
// so the "A" line needs nothing and the "D" line deletes nothing. The versions are recorded, so the
// next start fetches nothing. A line of such a list that names a path still refuses the patch, and
// the report says so.
TEST_F(PatchManagerTest, AListWithCrlfLineEndsInstallsAndItsDeleteLineDeletesNothing) {
    const auto serve = [this](const std::string& list) {
        const std::string zip = MakeZip({{"patch-files.txt", list}, {"new.txt", "n"}});
        server_.QueueStaticFile(kList, "patch:9:csv:1\n" + ListLine("patch_9.zip", zip, 1));
        server_.QueueStaticFile("patches/1.1.2/patch_9.zip", zip);
    };
    Announce(1, 9);
    serve("A:new.txt\r\nD:../installed.txt\r\n");
    RunCheck();
    EXPECT_EQ(manager_.ErrorCode(), PATCH_ERROR_LIST_NAME);
    EXPECT_STREQ(PatchErrorName(manager_.ErrorCode()), "PATCH_ERROR_LIST_NAME");
    ExpectCleanFailure("a line naming a parent");

    serve("A:new.txt\r\nD:installed.txt\r\n");
    PatchManager next;
    RunPatchCheck(next);
    EXPECT_EQ(next.ErrorCode(), PATCH_ERROR_UNKNOWN);  // never set on success
    EXPECT_EQ(InForce().patch, 9);
    EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/new.txt"), "n");
    EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/installed.txt"), "old");
    // The next start: the same patch on offer is not fetched again.
    serve("A:new.txt\r\nD:installed.txt\r\n");
    PatchManager again;
    RunPatchCheck(again);
    EXPECT_TRUE(again.Tasks().empty());
    EXPECT_EQ(InForce().patch, 9);
}

// A header whose CSV number cannot be read (a damaged or CRLF header) keeps the CSV in force: a
// CSV of -1 would drop the patch at the next start and fetch it again at every start after.
TEST_F(PatchManagerTest, AHeaderWithoutAUsableCsvNumberKeepsTheLocalOneAndIsNotFetchedAgain) {
    const std::string zip = MakeZip({{"patch-files.txt", "A:new.txt\n"}, {"new.txt", "n"}});
    Announce(1, 9);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        server_.Clear();
        server_.QueueStaticFile(kList, "patch:9:csv:x\n" + ListLine("patch_9.zip", zip, 1));
        server_.QueueStaticFile("patches/1.1.2/patch_9.zip", zip);
        InitCurrentVersion();
        PatchManager check;
        RunPatchCheck(check);
        EXPECT_EQ(check.Tasks().size(), start == 1 ? 1u : 0u) << "installed once, then not fetched again";
        EXPECT_EQ(InForce().csv, 1);
        EXPECT_EQ(InForce().patch, 9);
        EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/new.txt"), "n");
    }
}

// A delete line naming a folder deletes nothing: a name from the list removes one file at most, never
// a folder with what it holds. The rest of the patch installs.
TEST_F(PatchManagerTest, ADeleteLineNamingAFolderDeletesNothing) {
    TempFolders::Write(folders_.Caches() + "/patch/olddir/inside.txt", "kept");
    Announce(1, 9);
    const std::string zip = MakeZip({{"patch-files.txt", "A:new.txt\nD:olddir\n"}, {"new.txt", "n"}});
    server_.QueueStaticFile(kList, "patch:9:csv:1\n" + ListLine("patch_9.zip", zip, 1));
    server_.QueueStaticFile("patches/1.1.2/patch_9.zip", zip);
    RunCheck();
    EXPECT_EQ(manager_.ErrorCode(), PATCH_ERROR_UNKNOWN);  // never set on success
    EXPECT_EQ(InForce().patch, 9);
    EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/new.txt"), "n");
    EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/olddir/inside.txt"), "kept");
}

// Archives, lists and patch lists that name paths, name one file twice or would replace a folder:
// each fails the whole patch before anything is installed. A hostile name is reported as one
// (PATCH_ERROR_LIST_NAME) wherever it stands: an archive of the patch list named by a path was
// reported as an unreachable server (901), and an archive's entry as an unknown failure.
TEST_F(PatchManagerTest, HostilePatchesChangeNothing) {
    struct Case {
        const char* label;
        ZipEntries entries;
        int32_t code;
        ZipEntries csvEntries = {};  // a CSV archive fetched before the patch archive
        const char* folder = "";     // a folder of that name in the patch folder
        // The archive's name in the patch list (an entry whose name begins with "patch").
        const char* archive = "patch_9.zip";
    } cases[] = {
        {"parent entry", {{"patch-files.txt", "A:new.txt\n"}, {"new.txt", "n"}, {"../x", "evil"}}, 906},
        {"absolute entry",
         {{"patch-files.txt", "A:new.txt\n"}, {"new.txt", "n"}, {"/tmp/dt-evil-x", "evil"}},
         906},
        {"nested parent entry",
         {{"patch-files.txt", "A:new.txt\n"}, {"new.txt", "n"}, {"a/../../x", "evil"}},
         906},
        {"folder entry", {{"patch-files.txt", "A:new.txt\n"}, {"new.txt", "n"}, {"sub/x", "evil"}}, 906},
        // A control character in a name would split its line of the patch record.
        {"tab in an entry", {{"patch-files.txt", "A:new.txt\n"}, {"new.txt", "n"}, {"a\tb.txt", "x"}}, 906},
        {"line break in an entry",
         {{"patch-files.txt", "A:new.txt\n"}, {"new.txt", "n"}, {"a\nb.txt", "x"}},
         906},
        {"escape in an entry",
         {{"patch-files.txt", "A:new.txt\n"}, {"new.txt", "n"}, {"a\x1b.txt", "x"}},
         906},
        {"delete in an entry",
         {{"patch-files.txt", "A:new.txt\n"}, {"new.txt", "n"}, {"a\x7f.txt", "x"}},
         906},
        {"delete parent", {{"patch-files.txt", "A:new.txt\nD:..\n"}, {"new.txt", "n"}}, 906},
        {"delete documents", {{"patch-files.txt", "A:new.txt\nD:../Documents\n"}, {"new.txt", "n"}}, 906},
        {"delete folder path",
         {{"patch-files.txt", "A:new.txt\nD:patch/installed.txt\n"}, {"new.txt", "n"}},
         906},
        {"a patch list's archive named by a path",
         {{"patch-files.txt", "A:new.txt\n"}, {"new.txt", "n"}},
         906,
         {},
         "",
         "patch/../../evil.zip"},
        {"one name twice in an archive",
         {{"patch-files.txt", "A:new.txt\nU:installed.txt\n"},
          {"new.txt", "n"},
          {"installed.txt", "1"},
          {"new.txt", "m"}},
         PATCH_ERROR_ENTRY_TWICE},
        {"one name twice in the CSV archive of two",
         {{"patch-files.txt", "A:new.txt\n"}, {"new.txt", "n"}},
         PATCH_ERROR_ENTRY_TWICE,
         {{"csv-files.txt", "U:installed.txt\n"}, {"installed.txt", "csv"}, {"installed.txt", "csv2"}}},
        {"a damaged JSON file",
         {{"patch-files.txt", "A:new.txt\nU:UITemplate.json\n"},
          {"new.txt", "n"},
          {"UITemplate.json", "{\"a\":"}},
         PATCH_ERROR_FILE_REFUSED},
        {"a folder where a file goes",
         {{"patch-files.txt", "U:installed.txt\nA:new.txt\nA:dir\n"},
          {"installed.txt", "1"},
          {"new.txt", "n"},
          {"dir", "d"}},
         PATCH_ERROR_LIST_NAME,
         {},
         "dir"},
    };
    for (const Case& c : cases) {
        server_.Clear();
        fs::remove_all(folders_.Caches() + "/patch/dir");
        if (*c.folder) fs::create_directories(folders_.Caches() + "/patch/" + c.folder + "/inside");
        const bool withCsv = !c.csvEntries.empty();
        Announce(withCsv ? 2 : 1, 9);
        std::string list = "patch:9:csv:" + std::string(withCsv ? "2" : "1") + "\n";
        if (withCsv) {
            const std::string csvZip = MakeZip(c.csvEntries);
            list += ListLine("csv_2.zip", csvZip, 0);
            server_.QueueStaticFile("patches/1.1.2/csv_2.zip", csvZip);
        }
        const std::string zip = MakeZip(c.entries);
        server_.QueueStaticFile(kList, list + ListLine(c.archive, zip, 1));
        server_.QueueStaticFile("patches/1.1.2/patch_9.zip", zip);
        RunCheck();
        EXPECT_EQ(manager_.ErrorCode(), c.code) << c.label;
        // The report names the check that refused the patch.
        EXPECT_STRNE(PatchErrorName(manager_.ErrorCode()), "PATCH_ERROR_UNKNOWN") << c.label;
        ExpectCleanFailure(c.label);
        EXPECT_FALSE(fs::exists("/tmp/dt-evil-x")) << c.label;
        EXPECT_FALSE(fs::exists(folders_.Caches() + "/evil.zip")) << c.label;
        EXPECT_FALSE(fs::exists(folders_.Root() + "/evil.zip")) << c.label;
        EXPECT_TRUE(fs::exists(folders_.Documents())) << c.label;
        if (*c.folder) {
            EXPECT_TRUE(fs::is_directory(folders_.Caches() + "/patch/dir/inside")) << c.label;
        }
    }
}

// A device behind in both versions is offered a CSV archive and a patch archive. When both carried
// one file name the update was refused whole at every start, both archives fetched each time, and the
// device never updated: the CSV archive is unpacked first and the later entry replaces the earlier.
TEST_F(PatchManagerTest, TwoArchivesOfOneUpdateInstallTheLaterEntryOfOneName) {
    Announce(2, 9);
    const std::string csvZip = MakeZip({{"csv-files.txt", "U:shared.txt\nA:a.csv\n"},
                                        {"shared.txt", "from the CSV archive"},
                                        {"a.csv", "1"}});
    const std::string patchZip =
        MakeZip({{"patch-files.txt", "U:shared.txt\n"}, {"shared.txt", "from the patch archive"}});
    const std::string list =
        "patch:9:csv:2\n" + ListLine("csv_2.zip", csvZip, 0) + ListLine("patch_9.zip", patchZip, 1);
    server_.QueueStaticFile(kList, list);
    server_.QueueStaticFile("patches/1.1.2/csv_2.zip", csvZip);
    server_.QueueStaticFile("patches/1.1.2/patch_9.zip", patchZip);
    RunCheck();
    EXPECT_EQ(manager_.ErrorCode(), PATCH_ERROR_UNKNOWN);  // never set on success
    ASSERT_EQ(manager_.Tasks().size(), 2u);
    EXPECT_EQ(InForce().csv, 2);
    EXPECT_EQ(InForce().patch, 9);
    EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/shared.txt"), "from the patch archive");
    EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/a.csv"), "1");
    // The installation holds at the next start, which fetches nothing.
    EXPECT_TRUE(PatchCacheCheck::CheckAtStart());
    server_.QueueStaticFile(kList, list);
    PatchManager next;
    RunPatchCheck(next);
    EXPECT_TRUE(next.Tasks().empty());
    EXPECT_EQ(ReadWholeFile(folders_.Caches() + "/patch/shared.txt"), "from the patch archive");
}

// A link planted at a folder the patch step clears or writes made every start delete the plain
// files of the folder it named, with nothing logged. At each such folder, through each step that
// clears or writes it, the link goes as a link, the log names it, and what it named is untouched.
TEST_F(PatchManagerTest, ALinkAtAFolderThePatchStepClearsOrWritesLeavesWhatItNamesUntouched) {
    const std::string victim = folders_.Root() + "/victim";
    const auto untouched = [&] {
        return ReadWholeFile(victim + "/notes.txt") == "n" && ReadWholeFile(victim + "/photo.png") == "p" &&
               ReadWholeFile(victim + "/sub/inner.txt") == "k";
    };
    const struct {
        const char* label;
        std::function<void()> run;
        bool patchFolder;  // whether the step clears or writes the patch folder too
    } steps[] = {
        {"the start", [] { InitCurrentVersion(); }, true},
        {"the patch check", [&] { RunCheck(); }, true},
        {"an installation", [&] { manager_.InstallDownloaded({}, 2, 2); }, false},
        {"a purge", [] { PatchInstallJournal::Purge(); }, true},
        {"an interrupted installation",
         [&] {
             TempFolders::Write(folders_.Caches() + "/" + PatchInstallJournal::kFileName, "damaged");
             PatchInstallJournal::FinishInterrupted();
         },
         true},
    };
    for (const std::string at : {"tmp", "tmp/files", "patch"}) {
        for (const auto& step : steps) {
            if (at == "patch" && !step.patchFolder) continue;
            SCOPED_TRACE(at + ", " + step.label);
            fs::remove_all(folders_.Caches());
            fs::remove_all(victim);
            TempFolders::Write(victim + "/notes.txt", "n");
            TempFolders::Write(victim + "/photo.png", "p");
            TempFolders::Write(victim + "/sub/inner.txt", "k");
            fs::create_directories(fs::path(folders_.Caches() + "/" + at).parent_path());
            fs::create_directory_symlink(victim, folders_.Caches() + "/" + at);
            const CapturedLog log;
            step.run();
            manager_.JoinWorker();
            EXPECT_TRUE(untouched());
            EXPECT_FALSE(fs::is_symlink(fs::symlink_status(folders_.Caches() + "/" + at)));
            EXPECT_TRUE(log.Holds("Caches/" + at + " is a link")) << log.Text();
        }
    }
    // A link among the installed files would have the lookup read what it names as a patched file:
    // the start finds it damaged, and the purge removes it as a link.
    fs::remove_all(folders_.Caches());
    fs::create_directories(folders_.Caches() + "/patch");
    fs::create_symlink(victim + "/notes.txt", folders_.Caches() + "/patch/lang.csv");
    const CapturedLog log;
    InitCurrentVersion();
    EXPECT_TRUE(untouched());
    EXPECT_FALSE(fs::exists(fs::symlink_status(folders_.Caches() + "/patch/lang.csv")));
    EXPECT_TRUE(log.Holds("Caches/patch/lang.csv is a link")) << log.Text();
}

// An entry past its bound is refused as such (PATCH_ERROR_ENTRY_SIZE), and the log says which
// check refused it: one message for a name and a size left the size unnamed.
TEST_F(PatchManagerTest, AnOversizedEntryIsRefusedForItsSize) {
    const std::string bomb = MakeZeroZip("big.bin", kMaxZipEntrySize + 1);
    server_.QueueStaticFile(kList, "patch:9:csv:1\n" + ListLine("patch_9.zip", bomb, 1));
    server_.QueueStaticFile("patches/1.1.2/patch_9.zip", bomb);
    Announce(1, 9);
    const CapturedLog log;
    RunCheck();
    EXPECT_EQ(manager_.ErrorCode(), PATCH_ERROR_ENTRY_SIZE);
    EXPECT_STREQ(PatchErrorName(manager_.ErrorCode()), "PATCH_ERROR_ENTRY_SIZE");
    ExpectCleanFailure("bomb");
    EXPECT_FALSE(fs::exists(folders_.Caches() + "/tmp/files/big.bin"));
    EXPECT_TRUE(log.Holds("patch archive entry big.bin refused: 67108865 bytes")) << log.Text();
    EXPECT_TRUE(log.Holds("Patch failed: PATCH_ERROR_ENTRY_SIZE")) << log.Text();
}

TEST_F(PatchManagerTest, SecondCheckWhileRunningIsIgnored) {
    server_.SetStaticFault("mode=delay&delay_ms=300&path=" + kList);
    manager_.CheckPatch();
    EXPECT_TRUE(manager_.Running());
    TempFolders::Write(folders_.Caches() + "/tmp/marker", "x");
    manager_.CheckPatch();  // would clear the folder under the running check
    EXPECT_TRUE(fs::exists(folders_.Caches() + "/tmp/marker"));
    RunCheck();
    EXPECT_EQ(manager_.Percent(), 100);
}
}  // namespace
