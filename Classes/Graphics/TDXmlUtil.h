#pragma once
// Small readers over libxml2 for the engine's XML files (atlases, sprite descriptions, motion
// frames, fonts, tile maps). Documents are parsed from memory without network access or entity
// expansion; a damaged file gives an empty document and a log line.
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocPtr = std::unique_ptr<xmlDoc, XmlDocFree>;

// Parses XML text; null (and a log line naming nameForLog) when it is not well-formed.
XmlDocPtr ParseXmlText(std::string_view text, std::string_view nameForLog);
// Reads a resource through the checked lookup (Caches, Documents, bundle) and parses it.
XmlDocPtr LoadXmlResource(std::string_view name);

// The root element, or null.
xmlNode* XU_GetRoot(xmlDoc* doc);
// First element child, and the next element sibling; null when there is none.
xmlNode* XU_FirstChildElement(xmlNode* node);
xmlNode* XU_NextElement(xmlNode* node);
// Whether the element is named exactly so.
bool XU_IsNamed(const xmlNode* node, const char* name);

bool XU_HasAttribute(xmlNode* node, const char* name);
// The attribute's text; fallback when absent.
std::string XU_GetStringAttribute(xmlNode* node, const char* name, std::string_view fallback = "");
// The attribute converted with the standard C decimal conversion (strtod: leading number, 0 when
// none). A missing attribute is reported in the log and gives 0: data never stops the game. A
// value that ends up in an int or a float is read with the checked readers below instead.
double XU_ParseNumberAttributeFromXmlElement(xmlNode* node, const char* name);
// True when the attribute's text begins with "t" or "T"; a missing attribute is reported, false.
bool XU_ParseBoolAttributeFromXmlElement(xmlNode* node, const char* name);
// Optional attributes with a default when absent.
double XU_GetNumberAttribute(xmlNode* node, const char* name, double fallback);
bool XU_GetBoolAttribute(xmlNode* node, const char* name, bool fallback);
// The checked readers every numeric attribute that ends up in an int or a float goes through. The
// text is read with the same C decimal conversion, and the value must be finite and lie in
// [low, high] before it is converted, so damaged data ("9e9" for a pixel offset) can never reach an
// out-of-range conversion. True with the value set when it passes; false, the value untouched and
// a log line when the text is not a number or lies outside the range. An absent attribute is
// reported and false when required; an optional one leaves the value (the caller's default) and
// gives true.
enum class XmlPresence { Required, Optional };
bool XU_GetIntInRange(xmlNode* node, const char* name, int low, int high, int& value,
                      XmlPresence presence = XmlPresence::Required);
bool XU_GetFloatInRange(xmlNode* node, const char* name, float low, float high, float& value,
                        XmlPresence presence = XmlPresence::Required);
