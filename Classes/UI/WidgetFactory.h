#pragma once
// Builds widget trees from template elements and applies template keys to existing drawables
// (named animations use the same reader).
//
// Element keys: "name", "type" (or "panel" holding the type), "children" (array of elements), and
// the property keys: "x", "y", "width", "height", "color" [r,g,b,a], "render", "touchable",
// "flipX", "flipY", "lifeTime", "tag", "sound", "button", "fill", "buttonType", "clip", "clipFullWidth",
// "clipFullHeight", "image", "border", "text", "textKey" (a lang.csv key), "fontName", "fontSize", "align",
// "fit"
// ("clip" or "wrap": a text fitted to its box), "scale",
// "offsetX", "offsetY", "loop", "sprite", "motion", "bounds" [left,top,right,bottom] and "animations" (array
// of events).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Drawable;
class PropertyTree;
class UIElement;

class WidgetFactory {
public:
    using Maker = std::function<std::unique_ptr<UIElement>(std::string_view name)>;

    // Builds the element and its children. An element without a name or of an unknown type is
    // logged and built as an empty panel (an unknown type keeps its name).
    static std::unique_ptr<UIElement> Build(const PropertyTree& element);
    // Applies the property keys present in the tree; absent keys leave the drawable as it is.
    static void ApplyProperties(Drawable& target, const PropertyTree& properties);
    // The widget type Build makes of the element ("type", else "panel" holding it, else a panel).
    static std::string KindOf(const PropertyTree& element);
    // The geometry number under the key ("x", "y", "width", "height") as Build reads it; none when
    // the key is absent or out of range, where Build keeps the widget's own. A size below 0 reads 0.
    static std::optional<int32_t> GeometryOf(const PropertyTree& element, const char* key);
    // Adds or replaces a widget type.
    static void RegisterKind(const std::string& type, Maker maker);
};
