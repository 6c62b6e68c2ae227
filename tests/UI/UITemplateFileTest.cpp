#include <gtest/gtest.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "App/FileUtil.h"
#include "App/PropertyTree.h"
#include "UI/UITemplateFile.h"
#include "support/TempFolders.h"

namespace {

std::vector<std::string> MemberTexts(std::string_view text) {
    std::vector<std::string> texts;
    for (const UITemplateFile::Span& span : UITemplateFile::TopLevelMembers(text))
        texts.emplace_back(text.substr(span.begin, span.length));
    return texts;
}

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
