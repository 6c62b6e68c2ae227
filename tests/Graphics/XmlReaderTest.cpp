/*
 * Checks how XML attributes become numbers and flags, and what happens to values that are damaged,
 * missing or too large. The attribute readers are tested alone first, then through the sprite,
 * font and texture readers, which each answer a bad number in their own way: with a zero, a
 * default or a refusal. Most tests walk a table of attribute texts and expected results. Nodes are
 * plain pointers into their document, so each test keeps the document in scope while it uses them.
 */
#include <gtest/gtest.h>

#include "App/ResourceFolders.h"
#include "Graphics/GraphicFont.h"
#include "Graphics/MotionSprite.h"
#include "Graphics/TDXmlUtil.h"
#include "Graphics/TextureManager.h"
#include "support/GlTestContext.h"
#include "support/TempFolders.h"

namespace {

// The returned node belongs to the document, so the document must outlive it.
xmlNode* FirstChild(const XmlDocPtr& doc) { return XU_FirstChildElement(XU_GetRoot(doc.get())); }

// The number at the start of the text counts and the rest is ignored, so "12.5abc" gives 12.5, and
// text without a number gives 0. Unlike strtod, this reader also turns nan and inf into 0.
TEST(XmlReaderTest, NumberAttributesUseTheCDecimalConversion) {
    XmlDocPtr doc =
        ParseXmlText(R"(<r><e a="12.5abc" b="abc" c="-7" d=" 3" e="1e3" f="nan" g="inf"/></r>)", "numbers");
    ASSERT_NE(doc, nullptr);
    xmlNode* e = FirstChild(doc);
    const struct {
        const char* name;
        double expected;
    } cases[] = {{"a", 12.5},   {"b", 0.0}, {"c", -7.0}, {"d", 3.0},
                 {"e", 1000.0}, {"f", 0.0}, {"g", 0.0},  {"missing", 0.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(XU_ParseNumberAttributeFromXmlElement(e, c.name), c.expected) << c.name;
    }
    // This variant tells a missing attribute apart and returns the caller's default for it.
    EXPECT_DOUBLE_EQ(XU_GetNumberAttribute(e, "missing", 4.5), 4.5);
}

// Just the first letter is looked at, in either case, so "yes" is false. An absent attribute is
// false too, unless the caller names a default as in the last check.
TEST(XmlReaderTest, BoolAttributesAreTrueOnlyWithALeadingT) {
    XmlDocPtr doc = ParseXmlText(R"(<r><e a="True" b="t" c="false" d="" e="yes" f="TRUE"/></r>)", "bools");
    ASSERT_NE(doc, nullptr);
    xmlNode* e = FirstChild(doc);
    const struct {
        const char* name;
        bool expected;
    } cases[] = {{"a", true},  {"b", true}, {"c", false},      {"d", false},
                 {"e", false}, {"f", true}, {"missing", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(XU_ParseBoolAttributeFromXmlElement(e, c.name), c.expected) << c.name;
    }
    EXPECT_TRUE(XU_GetBoolAttribute(e, "missing", true));
}

TEST(XmlReaderTest, RangeCheckedIntegersRefuseBadValues) {
    XmlDocPtr doc =
        ParseXmlText(R"(<r><e ok="42" neg="-1" huge="99999999999999" text="x12" lead="12x"/></r>)", "ints");
    ASSERT_NE(doc, nullptr);
    xmlNode* e = FirstChild(doc);
    const struct {
        const char* name;
        bool accepted;
        int value;
    } cases[] = {{"ok", true, 42},   {"neg", false, 7},  {"huge", false, 7},
                 {"text", false, 7}, {"lead", true, 12}, {"missing", false, 7}};
    for (const auto& c : cases) {
        // The 7 lies inside the allowed range and is not the value of an accepted case, so finding
        // it afterwards proves that a refused attribute leaves the variable untouched.
        int value = 7;
        EXPECT_EQ(XU_GetIntInRange(e, c.name, 0, 1000, value), c.accepted) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

// The limits are compared before the conversion because in C++ turning 9e9 into an int, or 1e39
// into a float, is undefined. The order shows at the edge: 100000.5 would truncate to the allowed
// 100000 but is refused, while 100000 itself passes. Accepted fractions are cut towards zero, so
// -12.7 reads as -12 and 1e-3 as 0.
TEST(XmlReaderTest, NumbersAreRangeCheckedBeforeTheyAreConverted) {
    XmlDocPtr doc = ParseXmlText(R"(<r><e ok="42" frac="-12.7" lead="12x" edge="100000" past="100000.5"
        exp="9e9" negexp="-9e9" big="1e39" tiny="1e-3" nan="nan" inf="inf" minf="-inf" text="x" empty=""/></r>)",
                                 "ranges");
    ASSERT_NE(doc, nullptr);
    xmlNode* e = FirstChild(doc);
    const struct {
        const char* name;
        bool accepted;
        int asInt;
        float asFloat;
    } cases[] = {
        {"ok", true, 42, 42.0f},      {"frac", true, -12, -12.7f}, {"lead", true, 12, 12.0f},
        {"edge", true, 100000, 1e5f}, {"past", false, 7, 7.0f},    {"exp", false, 7, 7.0f},
        {"negexp", false, 7, 7.0f},   {"big", false, 7, 7.0f},     {"tiny", true, 0, 1e-3f},
        {"nan", false, 7, 7.0f},      {"inf", false, 7, 7.0f},     {"minf", false, 7, 7.0f},
        {"text", false, 7, 7.0f},     {"empty", false, 7, 7.0f},   {"missing", false, 7, 7.0f},
    };
    for (const auto& c : cases) {
        int asInt = 7;
        float asFloat = 7.0f;
        EXPECT_EQ(XU_GetIntInRange(e, c.name, -100000, 100000, asInt), c.accepted) << c.name;
        EXPECT_EQ(XU_GetFloatInRange(e, c.name, -1e5f, 1e5f, asFloat), c.accepted) << c.name;
        EXPECT_EQ(asInt, c.asInt) << c.name;
        EXPECT_FLOAT_EQ(asFloat, c.asFloat) << c.name;
    }
    // An optional attribute that is absent keeps the caller's default and is no error; a present
    // one is checked all the same.
    int value = 7;
    float scale = 1.5f;
    EXPECT_TRUE(XU_GetIntInRange(e, "missing", 0, 10, value, XmlPresence::Optional));
    EXPECT_TRUE(XU_GetFloatInRange(e, "missing", 0.0f, 10.0f, scale, XmlPresence::Optional));
    EXPECT_EQ(value, 7);
    EXPECT_FLOAT_EQ(scale, 1.5f);
    // Optional excuses absence only. A value that is present but out of range is still an error.
    EXPECT_FALSE(XU_GetIntInRange(e, "exp", 0, 10, value, XmlPresence::Optional));
    // The limits nearly span the range of a float, and 1e39 lies beyond even those.
    EXPECT_FALSE(XU_GetFloatInRange(e, "big", -3.4e38f, 3.4e38f, scale, XmlPresence::Optional));
}

// The readers of sprite, font and texture files with attribute values no int or float can hold.
class XmlNumberReadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        // The project's own assets serve as the bundle here, so this has to be set before the
        // fonts are loaded.
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        // A fatal failure in SetUp keeps the test body from running, so the cases do not go on
        // without the sheet they need.
        ASSERT_GT(LoadGameFonts(), 0);  // loads the sample sheet whose pieces the cases use
    }
    void TearDown() override { GlTestContext::ResetGraphics(); }

    TempFolders folders_;  // empty Caches and Documents
};

TEST_F(XmlNumberReadersTest, SpriteFilesRefuseOutOfRangeNumbers) {
    // A valid motion accompanies every touch area, because a sprite left without a motion is not
    // built, as the second half of the test shows.
    const std::string motion =
        R"(<Motion NAME="m"><Frame><Piece IMAGE="2_font\orange36_01.png" X="0" Y="0"/>)"
        "</Frame></Motion>";
    // A damaged or missing corner reads as 0, and the sprite is still built.
    const struct {
        const char* touchArea;
        SpriteRect expected;
    } cases[] = {
        {R"(<TouchArea x1="-16" y1="-32" x2="16" y2="0"/>)", {-16, -32, 16, 0}},
        {R"(<TouchArea x1="-16" y1="-32" x2="16" y2="9e9"/>)", {-16, -32, 16, 0}},
        {R"(<TouchArea x1="-9e9" y1="nan" x2="1e39" y2="-inf"/>)", {}},
        {R"(<TouchArea x1="-16" y1="-32"/>)", {-16, -32, 0, 0}},
    };
    for (const auto& c : cases) {
        XmlDocPtr doc =
            ParseXmlText("<Resource>" + std::string(c.touchArea) + motion + "</Resource>", "sprite");
        ASSERT_NE(doc, nullptr) << c.touchArea;
        const std::unique_ptr<MotionSprite> sprite = MotionSprite::FromXml(XU_GetRoot(doc.get()), "sprite");
        ASSERT_NE(sprite, nullptr) << c.touchArea;
        // Each corner value is judged alone: with y2 at 9e9 the other three keep their numbers and
        // only y2 becomes 0. When all four are damaged, the result equals an empty rectangle.
        EXPECT_EQ(sprite->GetTouchArea(), c.expected) << c.touchArea;
    }
    // A piece with a damaged number is refused, and with it its only motion.
    for (const char* attributes :
         {R"(X="0" Y="0" SX="1e300")", R"(X="0" Y="0" SY="-1e39")", R"(X="0" Y="0" ANGLE="9e99")",
          R"(X="0" Y="0" ANGLE="nan")", R"(X="9e9" Y="0")", R"(X="0" Y="-1e10")"}) {
        // Every entry damages a single attribute, so that one alone decides the result. 1e300
        // would fit a double but not a float. Unlike a touch area, a piece does not fall back to
        // 0.
        const std::string frame =
            "<Frame><Piece IMAGE=\"2_font\\orange36_01.png\" " + std::string(attributes) + "/></Frame>";
        XmlDocPtr doc =
            ParseXmlText("<Resource><Motion NAME=\"m\">" + frame + "</Motion></Resource>", "sprite");
        ASSERT_NE(doc, nullptr) << attributes;
        EXPECT_EQ(MotionSprite::FromXml(XU_GetRoot(doc.get()), "sprite"), nullptr) << attributes;
    }
}

TEST_F(XmlNumberReadersTest, FontSpacingAndBlankWidthRefuseOutOfRangeNumbers) {
    // One glyph 24 pixels wide and 36 high; without a "0" glyph a blank defaults to half the height.
    const struct {
        const char* attributes;
        int twoGlyphs;   // width of "11"
        int withABlank;  // width of "1 1"
    } cases[] = {
        {"", 48, 66},
        {R"(SPACING="-1" SPACE="30")", 47, 76},
        {R"(SPACING="9e9" SPACE="-9e9")", 48, 66},
        {R"(SPACING="-1e39" SPACE="1e39")", 48, 66},
        {R"(SPACING="nan" SPACE="inf")", 48, 66},
        {R"(SPACING="101" SPACE="1001")", 48, 66},
    };
    // With the defaults "11" measures 24 + 24 = 48, and "1 1" adds a blank of 36 / 2 = 18 to make
    // 66. With SPACING -1 and SPACE 30 they measure 48 - 1 = 47 and 24 + 30 + 24 - 2 = 76, as the
    // spacing also applies around the blank. The last row shows that 101 and 1001 are already out
    // of range, so both defaults return.
    for (const auto& c : cases) {
        XmlDocPtr doc = ParseXmlText(std::string("<font NAME=\"T\" ") + c.attributes +
                                         R"(><glyph CHAR="1" IMAGE="2_font\orange36_01.png"/></font>)",
                                     "font");
        ASSERT_NE(doc, nullptr) << c.attributes;
        const std::unique_ptr<GraphicFont> font = GraphicFont::FromXml(XU_GetRoot(doc.get()));
        ASSERT_NE(font, nullptr) << c.attributes;
        EXPECT_EQ(font->MeasureWidth("11", 1.0f), c.twoGlyphs) << c.attributes;
        EXPECT_EQ(font->MeasureWidth("1 1", 1.0f), c.withABlank) << c.attributes;
    }
}

TEST_F(XmlNumberReadersTest, TexturePivotsRefuseOutOfRangeNumbers) {
    const struct {
        const char* attributes;
        float pivotX, pivotY;
    } cases[] = {
        {R"(PIVOTX="2" PIVOTY="3")", 2.0f, 3.0f},
        {R"(PIVOTX="2")", 2.0f, 10.0f},
        {R"(PIVOTX="1e39" PIVOTY="3")", 5.0f, 10.0f},
        {R"(PIVOTX="2" PIVOTY="-9e9")", 5.0f, 10.0f},
        {R"(PIVOTX="nan")", 5.0f, 10.0f},
    };
    // The default pivot is the middle of the 10 by 20 piece, 5 and 10. A missing attribute falls
    // back alone, so PIVOTX 2 gives 2 and 10, but a damaged one discards the pair: 1e39 with a
    // valid 3 still gives 5 and 10.
    for (const auto& c : cases) {
        const std::string image = R"(<image NAME="t\pivot.png" X="0" Y="0" WIDTH="10" HEIGHT="20" )";
        XmlDocPtr doc = ParseXmlText(
            R"(<textures FILE="ui_sheet.png">)" + image + c.attributes + "/></textures>", "pivot");
        ASSERT_NE(doc, nullptr) << c.attributes;
        // Each round reads the same piece name again, so the pivot of the round before must not
        // survive where the new text gives none.
        TextureManager::ReadResourceNode(XU_GetRoot(doc.get()));
        const RC_TEXTURE* piece = TextureManager::GetTexture("t\\pivot.png");
        ASSERT_NE(piece, nullptr) << c.attributes;
        EXPECT_FLOAT_EQ(piece->GetPivotX(), c.pivotX) << c.attributes;
        EXPECT_FLOAT_EQ(piece->GetPivotY(), c.pivotY) << c.attributes;
    }
}

// Besides unclosed and mismatched tags, a declaration without a root element counts as damaged, so
// a document that is not null has a root to read.
TEST(XmlReaderTest, DamagedDocumentsGiveNothing) {
    for (const char* text : {"", "<r>", "not xml", "<r><e></r>", "<?xml version=\"1.0\"?>"}) {
        EXPECT_EQ(ParseXmlText(text, "damaged"), nullptr) << text;
    }
    EXPECT_EQ(LoadXmlResource("../escape.xml"), nullptr);
}

// The document still parses, but the entity must not be replaced by the file it points to. The
// text "root:" is looked for because a Unix password file normally contains it.
TEST(XmlReaderTest, ExternalEntitiesAreNotRead) {
    XmlDocPtr doc =
        ParseXmlText("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>", "entity");
    ASSERT_NE(doc, nullptr);
    xmlChar* content = xmlNodeGetContent(XU_GetRoot(doc.get()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(content)).find("root:"), std::string::npos);
    // libxml2 hands over the content as a string of its own, which the caller must release with
    // xmlFree.
    xmlFree(content);
}

TEST(XmlReaderTest, ElementWalkSkipsTextAndComments) {
    XmlDocPtr doc = ParseXmlText("<r> text <!-- c --><a/> more <b/><c/></r>", "walk");
    ASSERT_NE(doc, nullptr);
    std::string names;
    // Text and comments are nodes as well in libxml2, so following the plain next pointer would
    // add their names to the result.
    for (xmlNode* n = FirstChild(doc); n != nullptr; n = XU_NextElement(n)) {
        names += reinterpret_cast<const char*>(n->name);
    }
    EXPECT_EQ(names, "abc");
    EXPECT_TRUE(XU_IsNamed(FirstChild(doc), "a"));
    // XML names are case-sensitive, and so is this comparison.
    EXPECT_FALSE(XU_IsNamed(FirstChild(doc), "A"));
}

}  // namespace
