#include <gtest/gtest.h>

#include "Graphics/TDXmlUtil.h"

namespace {

xmlNode* FirstChild(const XmlDocPtr& doc) { return XU_FirstChildElement(XU_GetRoot(doc.get())); }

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
    EXPECT_DOUBLE_EQ(XU_GetNumberAttribute(e, "missing", 4.5), 4.5);
}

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
        int value = 7;
        EXPECT_EQ(XU_GetIntInRange(e, c.name, 0, 1000, value), c.accepted) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST(XmlReaderTest, DamagedDocumentsGiveNothing) {
    for (const char* text : {"", "<r>", "not xml", "<r><e></r>", "<?xml version=\"1.0\"?>"}) {
        EXPECT_EQ(ParseXmlText(text, "damaged"), nullptr) << text;
    }
    EXPECT_EQ(LoadXmlResource("../escape.xml"), nullptr);
}

TEST(XmlReaderTest, ExternalEntitiesAreNotRead) {
    XmlDocPtr doc =
        ParseXmlText("<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>", "entity");
    ASSERT_NE(doc, nullptr);
    xmlChar* content = xmlNodeGetContent(XU_GetRoot(doc.get()));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(content)).find("root:"), std::string::npos);
    xmlFree(content);
}

TEST(XmlReaderTest, ElementWalkSkipsTextAndComments) {
    XmlDocPtr doc = ParseXmlText("<r> text <!-- c --><a/> more <b/><c/></r>", "walk");
    ASSERT_NE(doc, nullptr);
    std::string names;
    for (xmlNode* n = FirstChild(doc); n != nullptr; n = XU_NextElement(n)) {
        names += reinterpret_cast<const char*>(n->name);
    }
    EXPECT_EQ(names, "abc");
    EXPECT_TRUE(XU_IsNamed(FirstChild(doc), "a"));
    EXPECT_FALSE(XU_IsNamed(FirstChild(doc), "A"));
}

}  // namespace
