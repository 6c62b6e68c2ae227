/*
 * Turns resource text into an owned libxml2 document and reads elements and attributes out of it.
 * Node pointers point into that document, so its XmlDocPtr must outlive them. The navigation
 * helpers and attribute readers accept a null node and answer with null, false or the fallback, so
 * calls can be chained without checks in between. Attribute text is fetched through GetProperty,
 * whose result frees itself, and the two range-checked readers share one conversion,
 * ReadNumberInRange.
 */
#include "Graphics/TDXmlUtil.h"

#include <libxml/parser.h>

#include <cmath>
#include <cstdlib>
#include <optional>

#include "App/FileUtil.h"
#include "App/Log.h"

namespace {

struct XmlCharFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharFree>;

// xmlGetProp returns an allocated copy, which the smart pointer takes over. Null means the
// attribute is absent; an attribute that is present but empty gives an empty string, and the
// readers rely on that difference.
XmlCharPtr GetProperty(xmlNode* node, const char* name) {
    if (node == nullptr || node->type != XML_ELEMENT_NODE) {
        return nullptr;
    }
    return XmlCharPtr(xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)));
}

const char* AsText(const XmlCharPtr& text) { return reinterpret_cast<const char*>(text.get()); }

void ReportMissing(xmlNode* node, const char* name) {
    const char* element = node != nullptr ? reinterpret_cast<const char*>(node->name) : "(none)";
    LogPrintf("XML error : element %s lacks attribute %s (line %ld)\n", element, name,
              node != nullptr ? static_cast<long>(xmlGetLineNo(node)) : 0L);
}

// Silences libxml2's own printing; errors are reported once by the caller with the file name.
void IgnoreXmlError(void*, const char*, ...) {}

}  // namespace

XmlDocPtr ParseXmlText(std::string_view text, std::string_view nameForLog) {
    // xmlReadMemory takes the length as an int, so a longer text must be turned away before the
    // cast below.
    if (text.empty() || text.size() > static_cast<size_t>(INT32_MAX)) {
        LogPrintf("XML error : %s - empty file\n", std::string(nameForLog).c_str());
        return nullptr;
    }
    xmlSetGenericErrorFunc(nullptr, IgnoreXmlError);
    // Adding XML_PARSE_NOENT here would, despite its name, switch entity substitution on.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    XmlDocPtr doc(xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, options));
    // A document without a root element is refused too, so a caller that gets a document can count
    // on XU_GetRoot finding one.
    if (!doc || xmlDocGetRootElement(doc.get()) == nullptr) {
        LogPrintf("XML error : %s - not well-formed\n", std::string(nameForLog).c_str());
        return nullptr;
    }
    return doc;
}

XmlDocPtr LoadXmlResource(std::string_view name) {
    FileDataPtr file = LoadResourceFile(name);
    if (!file) {
        LogPrintf("XML error : %s - not found\n", std::string(name).c_str());
        return nullptr;
    }
    return ParseXmlText(file->view(), name);
}

xmlNode* XU_GetRoot(xmlDoc* doc) { return doc != nullptr ? xmlDocGetRootElement(doc) : nullptr; }

// Blanks between tags are kept as text nodes, so the plain next pointer often leads to a line
// break rather than to the next element.
xmlNode* XU_NextElement(xmlNode* node) {
    for (xmlNode* next = node != nullptr ? node->next : nullptr; next != nullptr; next = next->next) {
        if (next->type == XML_ELEMENT_NODE) {
            return next;
        }
    }
    return nullptr;
}

xmlNode* XU_FirstChildElement(xmlNode* node) {
    xmlNode* child = node != nullptr ? node->children : nullptr;
    if (child == nullptr || child->type == XML_ELEMENT_NODE) {
        return child;
    }
    return XU_NextElement(child);
}

bool XU_IsNamed(const xmlNode* node, const char* name) {
    return node != nullptr && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

bool XU_HasAttribute(xmlNode* node, const char* name) { return GetProperty(node, name) != nullptr; }

// An attribute that is present but empty gives an empty string, not the fallback.
std::string XU_GetStringAttribute(xmlNode* node, const char* name, std::string_view fallback) {
    XmlCharPtr text = GetProperty(node, name);
    return text ? std::string(AsText(text)) : std::string(fallback);
}

double XU_GetNumberAttribute(xmlNode* node, const char* name, double fallback) {
    XmlCharPtr text = GetProperty(node, name);
    if (!text) {
        return fallback;
    }
    const double value = std::strtod(AsText(text), nullptr);
    // "inf", "nan" and an overflowing "1e999" become 0, not the fallback, which only stands in for
    // an absent attribute.
    return std::isfinite(value) ? value : 0.0;
}

bool XU_GetBoolAttribute(xmlNode* node, const char* name, bool fallback) {
    XmlCharPtr text = GetProperty(node, name);
    if (!text) {
        return fallback;
    }
    // An empty text is safe to index: its first character is the terminator, which gives false.
    // "1" and "yes" are false as well.
    const char first = AsText(text)[0];
    return first == 't' || first == 'T';
}

double XU_ParseNumberAttributeFromXmlElement(xmlNode* node, const char* name) {
    if (!XU_HasAttribute(node, name)) {
        ReportMissing(node, name);
        return 0.0;
    }
    return XU_GetNumberAttribute(node, name, 0.0);
}

bool XU_ParseBoolAttributeFromXmlElement(xmlNode* node, const char* name) {
    if (!XU_HasAttribute(node, name)) {
        ReportMissing(node, name);
        return false;
    }
    return XU_GetBoolAttribute(node, name, false);
}

namespace {
// The one conversion behind both checked readers; nothing when the attribute is absent or refused.
std::optional<double> ReadNumberInRange(xmlNode* node, const char* name, double low, double high,
                                        XmlPresence presence, bool& absent) {
    XmlCharPtr text = GetProperty(node, name);
    // Tells the caller which of the two empty results it got: absence is fine for an optional
    // attribute, a refused value is not.
    absent = !text;
    if (absent) {
        if (presence == XmlPresence::Required) ReportMissing(node, name);
        return std::nullopt;
    }
    char* end = nullptr;
    // end stays at the start of the text when no number was read. Anything after a number is
    // ignored, so "12px" reads as 12.
    const double parsed = std::strtod(AsText(text), &end);
    // NaN fails both comparisons, infinities fail one: only finite values in range pass.
    if (end == AsText(text) || !(parsed >= low && parsed <= high)) {
        LogPrintf("XML error : attribute %s = \"%s\" out of range [%g, %g]\n", name, AsText(text), low, high);
        return std::nullopt;
    }
    return parsed;
}
}  // namespace

bool XU_GetIntInRange(xmlNode* node, const char* name, int low, int high, int& value, XmlPresence presence) {
    bool absent = false;
    const std::optional<double> parsed = ReadNumberInRange(node, name, low, high, presence, absent);
    // The range was checked on the double, so this cast cannot overflow. It cuts towards zero: 3.9
    // becomes 3.
    if (parsed) value = static_cast<int>(*parsed);
    // An optional attribute that is present but damaged still gives false.
    return parsed.has_value() || (absent && presence == XmlPresence::Optional);
}

bool XU_GetFloatInRange(xmlNode* node, const char* name, float low, float high, float& value,
                        XmlPresence presence) {
    bool absent = false;
    const std::optional<double> parsed = ReadNumberInRange(node, name, low, high, presence, absent);
    // Rounding to float cannot leave the range, because both limits are floats themselves.
    if (parsed) value = static_cast<float>(*parsed);
    return parsed.has_value() || (absent && presence == XmlPresence::Optional);
}
