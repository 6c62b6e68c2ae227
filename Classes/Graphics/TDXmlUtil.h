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
// none). A missing attribute is reported in the log and gives 0: data never stops the game.
double XU_ParseNumberAttributeFromXmlElement(xmlNode* node, const char* name);
// True when the attribute's text begins with "t" or "T"; a missing attribute is reported, false.
bool XU_ParseBoolAttributeFromXmlElement(xmlNode* node, const char* name);
// Optional attributes with a default when absent.
double XU_GetNumberAttribute(xmlNode* node, const char* name, double fallback);
bool XU_GetBoolAttribute(xmlNode* node, const char* name, bool fallback);
// Integer attribute checked against [low, high]; false (value untouched) when absent, not a
// number or out of range. Used for sizes and counts that drive loops and allocations.
bool XU_GetIntInRange(xmlNode* node, const char* name, int low, int high, int& value);
