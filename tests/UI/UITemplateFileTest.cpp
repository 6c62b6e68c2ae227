#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "App/FileUtil.h"
#include "App/PropertyTree.h"
#include "UI/UITemplateFile.h"
#include "support/TempFolders.h"

namespace {

std::vector<std::string> MemberTexts(std::string_view text) {
    std::vector<std::string> texts;
    const auto members = UITemplateFile::TopLevelMembers(text);
    EXPECT_TRUE(members.has_value());
    if (!members) return texts;
    for (const UITemplateFile::Member& member : *members)
        texts.emplace_back(text.substr(member.span.begin, member.span.length));
    return texts;
}

// The bytes the JSON reader holds for its trees: each block's size in a header of its own.
struct CountedHeap {
    static inline size_t held = 0;
    static inline size_t peak = 0;
    static void* Allocate(size_t size) {
        auto* block = static_cast<size_t*>(malloc(size + sizeof(max_align_t)));
        if (block == nullptr) return nullptr;
        *block = size;
        held += size;
        peak = std::max(peak, held);
        return reinterpret_cast<char*>(block) + sizeof(max_align_t);
    }
    static void Free(void* pointer) {
        if (pointer == nullptr) return;
        char* block = static_cast<char*>(pointer) - sizeof(max_align_t);
        held -= *reinterpret_cast<size_t*>(block);
        free(block);
    }
};

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Every group of the whole file's tree, read through the file's own group: the same elements in
// the same order, each with the same name, type and number of children.
void ExpectGroupsReadAsInTheWholeTree(std::string_view text) {
    PropertyTree whole;
    ASSERT_TRUE(whole.Parse(text, PropertyTree::RangeTexts::kRandom));
    UITemplateFile file;
    ASSERT_TRUE(file.Read(text));
    std::vector<std::string> groups;
    whole.GetKeys(groups);
    for (const std::string& group : groups) {
        SCOPED_TRACE(group);
        const PropertyTree* tree = file.Group(group);
        ASSERT_NE(tree, nullptr);
        ASSERT_EQ(tree->GetArraySize(group), whole.GetArraySize(group));
        EXPECT_EQ(tree->IsArray(group), whole.IsArray(group));
        for (int i = 0; i < whole.GetArraySize(group); ++i) {
            const PropertyTree* element = tree->GetObject(group, i);
            const PropertyTree* expected = whole.GetObject(group, i);
            ASSERT_EQ(element == nullptr, expected == nullptr) << i;
            if (expected == nullptr) continue;
            EXPECT_EQ(element->GetString("name"), expected->GetString("name")) << i;
            EXPECT_EQ(element->GetString("type"), expected->GetString("type")) << i;
            EXPECT_EQ(element->GetArraySize("children"), expected->GetArraySize("children")) << i;
        }
    }
}

}  // namespace

// Each member runs from its key's quote to its value's last character, whatever the value holds:
// quotes, backslashes, commas and brackets inside texts end nothing, nested lists and objects end
// at their own close, and the blanks around a value are no part of it.
TEST(UITemplateFile, EachTopLevelMemberRunsFromItsKeyToTheEndOfItsValue) {
    const struct {
        const char* text;
        std::vector<std::string> members;
    } cases[] = {
        {R"({})", {}},
        {R"({"a":[]})", {R"("a":[])"}},
        {" {\n \"a\" : [ 1 ] ,\t\"b\":2\r\n}\n", {R"("a" : [ 1 ])", R"("b":2)"}},
        {R"({"a":[{"n":"x,y"}],"b":{"c":[1,{"d":[]}]}})",
         {R"("a":[{"n":"x,y"}])", R"("b":{"c":[1,{"d":[]}]})"}},
        {R"({"q\"}":"],[{","z":true})", {R"("q\"}":"],[{")", R"("z":true)"}},
        {R"({"s":"ends in a backslash\\","t":null})", {R"("s":"ends in a backslash\\")", R"("t":null)"}},
        {R"({"n":-1.5e3,"f":false})", {R"("n":-1.5e3)", R"("f":false)"}},
        {R"({"a":[],"a":[1]})", {R"("a":[])", R"("a":[1])"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.text);
        EXPECT_EQ(MemberTexts(each.text), each.members);
    }
}

// A group parsed alone reads as it does in the whole file: the bundle's two template files, and
// names written with escapes, names sharing characters with the brackets, a name given twice (the
// first one counts, as in a parsed object) and a group that is no list.
TEST(UITemplateFile, AGroupReadsAsItDoesInTheWholeFile) {
    for (const char* name : {"UITemplate.json", "UIToolTemplate.json"}) {
        SCOPED_TRACE(name);
        const FileDataPtr bundled = LoadFileAtPath(SourceAssetsFolder() + "/" + name);
        ASSERT_NE(bundled, nullptr);
        ExpectGroupsReadAsInTheWholeTree(bundled->view());
    }
    ExpectGroupsReadAsInTheWholeTree(
        R"({"\u0053ample": [{"name": "A", "type": "panel", "children": [{"name": "B"}]}],)"
        R"( "x,{[y": [{"name": "C", "type": "text"}], "Twice": [{"name": "first"}],)"
        R"( "Twice": [{"name": "second"}, {"name": "third"}], "Lone": {"name": "D"}, "Empty": []})");
    UITemplateFile file;
    ASSERT_TRUE(file.Read(R"({"Twice": [{"name": "first"}], "Twice": [{"name": "second"}]})"));
    ASSERT_NE(file.Group("Twice"), nullptr);
    EXPECT_EQ(file.Group("Twice")->GetObject("Twice", 0)->GetString("name"), "first");
    EXPECT_EQ(file.Group("Missing"), nullptr);
}

// Damaged text is refused when it is read, not when a screen first asks for a group of it, and
// leaves no group of the text read before.
TEST(UITemplateFile, DamagedTextIsRefusedWhenReadAndLeavesNoGroups) {
    const char* damaged[] = {
        "", "[]", R"({"a": [})", R"({"a": []} {"b": []})", R"({"a": ["unclosed]})", R"({"a" [1]})", "\"a\"",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        UITemplateFile file;
        ASSERT_TRUE(file.Read(R"({"a": [{"name": "x"}]})"));
        ASSERT_NE(file.Group("a"), nullptr);
        EXPECT_FALSE(file.Read(text));
        EXPECT_EQ(file.Group("a"), nullptr);
    }
}

// Reading the same text again keeps what was parsed (the elements stay where they are); other
// text is parsed anew.
TEST(UITemplateFile, TheSameTextKeepsItsParsedGroupsAndOtherTextReplacesThem) {
    UITemplateFile file;
    ASSERT_TRUE(file.Read(R"({"a": [{"name": "x", "v": 1}]})"));
    const PropertyTree* element = file.Group("a")->GetObject("a", 0);
    ASSERT_TRUE(file.Read(R"({"a": [{"name": "x", "v": 1}]})"));
    EXPECT_EQ(file.Group("a")->GetObject("a", 0), element);
    ASSERT_TRUE(file.Read(R"({"a": [{"name": "x", "v": 2}]})"));
    EXPECT_EQ(file.Group("a")->GetObject("a", 0)->GetInt("v"), 2);
}

// The templates of every screen are read at the start, which draws a few of them: the file holds
// little more than its text until a group is asked for, where the parsed tree of the whole file
// took several times the text for the whole run.
TEST(UITemplateFile, TheBundlesTemplatesAreHeldInLittleMoreThanTheirText) {
#ifdef DT_UNDER_SANITIZERS
    GTEST_SKIP() << "the sanitizers' allocator keeps its own account of the heap";
#endif
    const FileDataPtr bundled = LoadFileAtPath(SourceAssetsFolder() + "/UITemplate.json");
    ASSERT_NE(bundled, nullptr);
    const size_t textBytes = bundled->view().size();
    ASSERT_GT(textBytes, 100u * 1024u) << "the bundle's templates are a large file";
    const size_t before = mallinfo2().uordblks;
    UITemplateFile file;
    ASSERT_TRUE(file.Read(bundled->view()));
    const size_t held = mallinfo2().uordblks - before;
    EXPECT_LT(held, textBytes * 3 / 2) << "bytes held after reading " << textBytes << " bytes of templates";
    ASSERT_NE(file.Group("NormalPopup"), nullptr);
    EXPECT_LT(mallinfo2().uordblks - before, textBytes * 2) << "one group parsed";
}

// The file is taken exactly when the whole text reads as one JSON object, and each member then
// carries its own name: blanks of every kind between the parts, a byte-order mark only before the
// text, zero bytes and line blanks only after it, and lists nested up to the reader's limit
// counting the file's own object.
TEST(UITemplateFile, TheFileIsTakenExactlyWhenTheWholeTextReadsAsOneObject) {
    const std::string cases[] = {
        R"({"a":1})",
        "\xEF\xBB\xBF{\"a\":1}",
        "{\"a\":\xEF\xBB\xBF[1]}",
        "{\xEF\xBB\xBF\"a\":1}",
        std::string("{\"a\":1}\0\0", 9),
        std::string("{\"a\":\0[1]}", 10),
        "{\"a\":1}\x01",
        "\x01{\x02\"a\"\x03:\x04[\x05]\x06,\"b\":2\x7f}",
        "{\"a\":1}\x7f",
        R"({"a":1,})",
        R"({,"a":1})",
        R"({"a":1 "b":2})",
        R"({"a":1}})",
        R"({"a"})",
        R"({"a":})",
        R"({1:2})",
        R"({"a\q":1})",
        R"({"a":"\q"})",
        R"({"a":[1,]})",
        R"({"a":tru})",
        R"({"a":-})",
        "{\"a\":\"\\u00e9\",\"\\u0041\":1}",
        "{\"a\":" + Nested(998) + "}",
        "{\"a\":" + Nested(999) + "}",
        "{\"a\":" + Nested(1000) + "}",
        "{\"a\":[{\"b\":" + Nested(997) + "}]}",
        "{\"a\":[{\"b\":" + Nested(998) + "}]}",
        "{\"a\":1,\"b\":" + Nested(999) + "}",
        "{\"a\":1}   \n",
        "{\"a\":1",
        "{",
        "{}",
        " { } ",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        PropertyTree whole;
        const bool readable = whole.Parse(text);
        const auto members = UITemplateFile::TopLevelMembers(text);
        ASSERT_EQ(members.has_value(), readable);
        UITemplateFile file;
        EXPECT_EQ(file.Read(text), readable);
        if (!readable) continue;
        std::vector<std::string> keys;
        whole.GetKeys(keys);
        std::vector<std::string> names;
        for (const UITemplateFile::Member& member : *members) names.push_back(member.name);
        std::sort(names.begin(), names.end());
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(names, keys);
    }
}

// The check of the file holds no more than one group's tree at a time: the bundle's whole tree
// took several times the text while it was checked.
TEST(UITemplateFile, ReadingTheBundlesTemplatesHoldsOneGroupsTreeAtATime) {
    const FileDataPtr bundled = LoadFileAtPath(SourceAssetsFolder() + "/UITemplate.json");
    ASSERT_NE(bundled, nullptr);
    PropertyTree whole;
    ASSERT_TRUE(whole.Parse(bundled->view()));
    std::vector<std::string> groups;
    whole.GetKeys(groups);
    ASSERT_GT(groups.size(), 10u);
    size_t largestGroup = 0;
    size_t wholeTree = 0;
    cJSON_Hooks hooks{&CountedHeap::Allocate, &CountedHeap::Free};
    cJSON_InitHooks(&hooks);
    {
        const std::string_view text = bundled->view();
        const auto members = UITemplateFile::TopLevelMembers(text);
        for (const UITemplateFile::Member& member : members.value_or(std::vector<UITemplateFile::Member>{})) {
            CountedHeap::peak = CountedHeap::held = 0;
            PropertyTree group;
            EXPECT_TRUE(
                group.Parse("{" + std::string(text.substr(member.span.begin, member.span.length)) + "}"));
            largestGroup = std::max(largestGroup, CountedHeap::peak);
        }
        CountedHeap::peak = CountedHeap::held = 0;
        {
            PropertyTree again;
            EXPECT_TRUE(again.Parse(text));
            wholeTree = CountedHeap::peak;
        }
        CountedHeap::peak = CountedHeap::held = 0;
        UITemplateFile file;
        EXPECT_TRUE(file.Read(text));
    }
    const size_t peak = CountedHeap::peak;
    const size_t held = CountedHeap::held;
    cJSON_InitHooks(nullptr);
    EXPECT_EQ(held, 0u) << "every tree of the check is freed";
    EXPECT_GT(wholeTree, largestGroup * 4) << "the bundle's groups are many and none holds most of it";
    EXPECT_LE(peak, largestGroup) << "the whole tree took " << wholeTree << " bytes";
}
