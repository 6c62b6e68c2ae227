#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/LangCsv.h"
#include "App/LocalizedTextTable.h"
#include "App/LogObserver.h"
#include "App/ResourceFolders.h"
#include "support/TempFolders.h"

TEST(LangCsv, ReadsQuotesLineEndsAndByteOrderMark) {
    const std::string text =
        "\xEF\xBB\xBFkey,zh-Hans\r\n"
        "A.0000,\"one, two\"\r\n"
        "\r\n"
        "A.0001,\"say \"\"hi\"\"\"\r"
        "A.0002,\"first\nsecond\"\n"
        "A.0003,,last";
    std::vector<LangCsvRow> rows;
    std::string error;
    ASSERT_TRUE(ParseLangCsv(text, rows, error)) << error;
    const std::vector<LangCsvRow> expected = {
        {"key", "zh-Hans"},          {"A.0000", "one, two"}, {"A.0001", "say \"hi\""},
        {"A.0002", "first\nsecond"}, {"A.0003", "", "last"},
    };
    EXPECT_EQ(rows, expected);
}

TEST(LangCsv, RefusesDamagedText) {
    struct Case {
        std::string text;
        const char* where;
    } cases[] = {
        {"key,zh-Hans\nA.0000,\"open\nA.0001,x\n", "line 2"},
        {"key,zh-Hans\nA.0000,\"closed\"junk\n", "line 2"},
        {std::string("key,zh-Hans\nA.0000,ok\nA.0001,a\0b\n", 33), "line 3"},
        {"key,zh-Hans\nA.0000,\"multi\nline\"\nA.0001,\"x\"y", "line 4"},
        {"key,zh-Hans\r\nA.0000,ok\r\nA.0001,\"x\"y\r\n", "line 3"},
    };
    for (const auto& c : cases) {
        std::vector<LangCsvRow> rows{{"stale"}};
        std::string error;
        EXPECT_FALSE(ParseLangCsv(c.text, rows, error)) << c.text;
        EXPECT_TRUE(rows.empty());
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
    }
}

TEST(LocalizedText, ReadsTheLanguageColumnAndPrefersPatchedFiles) {
    TempFolders folders;
    TempFolders::Write(folders.Bundle() + "/lang.csv",
                       "key,en,zh-Hans\n"
                       "SceneManager.0002,OK,确定\n"
                       "Scene.0001,Short\n"
                       "Scene.0003,Twice,第一\n"
                       "Scene.0003,Twice,第二\n");
    ASSERT_TRUE(ReloadTexts());
    EXPECT_EQ(GetText("SceneManager.0002"), "确定");
    EXPECT_EQ(GetText("SceneManager", 2), "确定");
    EXPECT_EQ(GetText("Scene.0001"), "");  // the row has no text in this language
    EXPECT_EQ(GetText("Scene.0003"), "第一");
    EXPECT_EQ(GetText("Missing.0000"), "");
    EXPECT_EQ(GetText(""), "");

    TempFolders::Write(folders.Caches() + "/lang.csv", "key,zh-Hans\nSceneManager.0002,好的\n");
    EXPECT_EQ(GetText("SceneManager.0002"), "确定");  // read once until reloaded
    ASSERT_TRUE(ReloadTexts());
    EXPECT_EQ(GetText("SceneManager.0002"), "好的");
}

TEST(LocalizedText, DamagedOrMissingFilesGiveAnEmptyTable) {
    TempFolders folders;
    TempFolders::Write(folders.Bundle() + "/lang.csv", "key,zh-Hans\nA.0000,好\n");
    ASSERT_TRUE(ReloadTexts());
    ASSERT_EQ(GetText("A.0000"), "好");

    const std::string damaged[] = {"key,zh-Hans\nA.0000,\"never closed\n", "key,en\nA.0000,good\n", ""};
    for (const auto& text : damaged) {
        TempFolders::Write(folders.Caches() + "/lang.csv", text);
        EXPECT_FALSE(ReloadTexts()) << text;
        EXPECT_EQ(GetText("A.0000"), "") << text;
        EXPECT_EQ(LocalizedTextTable::Get().Size(), 0u);
    }
}

TEST(LocalizedText, TheSampleBundleReadsCleanly) {
    // Every engineer appends to the bundle's lang.csv; a broken merge must show up here.
    TempFolders folders;
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    ASSERT_TRUE(ReloadTexts());
    EXPECT_EQ(GetText("SceneManager.0002"), "确定");
}

// A key the table lacks is said in the log once, as the scenario runs watch for; a key that is
// there, and a table that could not be read at all, say nothing.
TEST(LocalizedText, AMissingKeyIsLoggedOnceUntilTheTableIsReadAgain) {
    TempFolders folders;
    TempFolders::Write(folders.Bundle() + "/lang.csv", "key,zh-Hans\nA.0000,好\n");
    ASSERT_TRUE(ReloadTexts());
    std::vector<std::string> lines;
    SetLogObserver([&](std::string_view text) { lines.emplace_back(text); });
    GetText("A.0000");
    GetText("B.0001");
    GetText("B.0001");
    GetText("B", 1);
    ReloadTexts();
    GetText("B.0001");
    TempFolders::Write(folders.Caches() + "/lang.csv", "");
    ReloadTexts();
    const size_t beforeEmptyTable = lines.size();
    GetText("C.0002");
    SetLogObserver({});
    GetText("D.0003");
    EXPECT_EQ(lines.size(), beforeEmptyTable) << "an empty table has already said why";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Text error : B.0001 - not found\n"), 2);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("A.0000") != std::string::npos; }),
              0);
}
