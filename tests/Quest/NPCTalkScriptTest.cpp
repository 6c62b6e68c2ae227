// How a dialogue of the master data becomes pages: the split at "|", the flags entries with their
// speaker and mirror mark, the last entry repeated, and the placeholders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/GameScene/Quest/NPCTalkScript.h"

namespace {

// Feeds scripts and flags to BuildPages, which needs no scene or data, and compares the pages that
// come out. The script is split at "|" first and placeholders are filled in page by page
// afterwards. Flags entries pair with pages by position.
struct ScriptCase {
    const char* label;
    const char* script;
    const char* flags;
    std::vector<NPCTalkPage> pages;
};

// Of the letters after the colon only f matters. For "A|B|C" with "3:l|5:rf" page A takes 3, page
// B takes 5 mirrored, and page C, having no entry, repeats the last. An id that is empty or not a
// number becomes -1, and its f still counts.
TEST(NPCTalkScript, ScriptsAndFlagsMakePages) {
    const ScriptCase cases[] = {
        {"one mirrored speaker for all", "A|B|C", "3:f", {{3, "A", true}, {3, "B", true}, {3, "C", true}}},
        {"two speakers, l and r change nothing", "A|B", "3:l|5:r", {{3, "A", false}, {5, "B", false}}},
        {"an empty id part speaks with nobody", "A|B", "3:l|:f", {{3, "A", false}, {-1, "B", true}}},
        {"pages past the flags repeat the last entry",
         "A|B|C",
         "3:l|5:rf",
         {{3, "A", false}, {5, "B", true}, {5, "C", true}}},
        {"no flags, no speaker", "A|B", "", {{-1, "A", false}, {-1, "B", false}}},
        {"an id that is no number names nobody", "A", "x:f", {{-1, "A", true}}},
        {"an empty script makes no pages", "", "3:f", {}},
        {"other letters are ignored", "A", "12:lrqz", {{12, "A", false}}},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<NPCTalkPage> pages = NPCTalkScript::BuildPages(c.script, c.flags, {});
        // Fatal on purpose: the loop indexes both lists by the same number.
        ASSERT_EQ(pages.size(), c.pages.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].npcId, c.pages[i].npcId) << "page " << i;
            EXPECT_EQ(pages[i].text, c.pages[i].text) << "page " << i;
            EXPECT_EQ(pages[i].mirrored, c.pages[i].mirrored) << "page " << i;
        }
    }
}

TEST(NPCTalkScript, PlaceholdersAreReplacedEverywhereTheyStand) {
    NPCTalkScript::Names names{"阿龙", "南边森林", false};
    std::vector<NPCTalkPage> pages = NPCTalkScript::BuildPages("[%tn]你好|再见[%tn]，[%ln]", "", names);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].text, "阿龙你好");
    EXPECT_EQ(pages[1].text, "再见阿龙，[%ln]") << "a quest dialogue keeps the land placeholder";
    // The land name was given before but is used only from here on.
    names.replaceLand = true;
    pages = NPCTalkScript::BuildPages("先解锁[%ln]吧", "", names);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].text, "先解锁南边森林吧");
    // A bar inside a nickname is part of the name, not a page break.
    names.nickname = "甲|乙";
    pages = NPCTalkScript::BuildPages("[%tn]好|走吧", "", names);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].text, "甲|乙好");
}

// 500 bars make 501 pages, so the check needs kMaxPages to be no larger than that.
TEST(NPCTalkScript, AScriptOfVeryManyPagesIsCut) {
    std::string script = "x";
    for (int i = 0; i < 500; ++i) script += "|x";
    EXPECT_EQ(NPCTalkScript::BuildPages(script, "1:l", {}).size(), NPCTalkScript::kMaxPages);
}

}  // namespace
