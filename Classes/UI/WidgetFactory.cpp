/*
 * Turns a template element, a tree of keys, into a live widget with its children, and applies the
 * same keys to drawables that already exist. Build picks a maker from a registry shared by the
 * whole program, then lays on the named text style, the element's own properties and finally the
 * children, each built by a recursive call. Later steps overwrite earlier ones, so that order
 * decides which value wins. Faulty elements are logged and replaced by a plain panel, so one bad
 * entry does not stop the rest of the tree.
 */
#include "UI/WidgetFactory.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>

#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "UI/AnimationEvent.h"
#include "UI/UIGauge.h"
#include "UI/UIItemBox.h"
#include "UI/UIPanelImage9Pieces.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UISpriteBox.h"
#include "UI/UIStatic.h"
#include "UI/UIStaticGraphicFont.h"
#include "UI/UIStaticSystemFont.h"
#include "UI/UITemplateStore.h"

namespace {

// "clip", "wrap" or "shrink"; anything else draws the text as it is.
TextFit ParseTextFit(const std::string& name) {
    if (name == "clip") return TextFit::Clip;
    if (name == "wrap") return TextFit::Wrap;
    if (name == "shrink") return TextFit::Shrink;
    return TextFit::None;
}
constexpr const char* kTextStyles = "TextStyles";

// Wraps the construction of one concrete class in a function with the common Maker signature. T
// must derive from UIElement and be constructible from a string_view.
template <class T>
WidgetFactory::Maker MakerOf() {
    return [](std::string_view name) -> std::unique_ptr<UIElement> { return std::make_unique<T>(name); };
}

std::map<std::string, WidgetFactory::Maker, std::less<>>& WidgetMakers() {
    // A function-local static is created on first use, so RegisterKind also works when called
    // during static initialisation. Lookups and registrations share this one map, which is why it
    // is returned by reference.
    static std::map<std::string, WidgetFactory::Maker, std::less<>> kinds = {
        {"panel", MakerOf<UIPanel>()},
        {"scrollable_panel", MakerOf<UIScrollablePanel>()},
        {"image", MakerOf<UIPanelImage>()},
        {"image9", MakerOf<UIPanelImage9Pieces>()},
        {"static", MakerOf<UIStatic>()},
        {"static_system_font", MakerOf<UIStaticSystemFont>()},
        {"static_graphic_font", MakerOf<UIStaticGraphicFont>()},
        {"gauge", MakerOf<UIGauge>()},
        {"item_box", MakerOf<UIItemBox>()},
        {"sprite_box", MakerOf<UISpriteBox>()},
    };
    return kinds;
}

// "type" wins over "panel": {"type": "image", "panel": "gauge"} gives "image", {"panel": "gauge"}
// gives "gauge", and an element with neither gives "panel".
std::string TypeOf(const PropertyTree& element) {
    std::string type = element.GetString("type");
    if (type.empty()) type = element.GetString("panel");
    return type.empty() ? "panel" : type;
}

void ApplyFlag(const PropertyTree& tree, const char* key, const std::function<void(bool)>& set) {
    if (tree.HasKey(key)) set(tree.GetBool(key));
}

// Positions and sizes of a template (a file a patch can replace) stay far inside int: drawing
// adds every parent's offset to a child's, and a nested x of 2147483647 would overflow there.
constexpr int32_t kMaxTemplateNumber = 100000;

// The number under the key when it lies within +-kMaxTemplateNumber; otherwise the fallback, and
// the template's fault is logged. An absent key gives the fallback too.
int32_t ReadTemplateNumber(const PropertyTree& p, const char* key, int32_t fallback, int index = 0) {
    if (!p.HasKey(key)) return fallback;
    // The double reading catches numbers too large for an int, such as 3000000000, which the int
    // reading alone could not show reliably. The comparison is negated so that NaN, for which
    // every ordered comparison is false, is refused as well.
    const double number = p.GetDouble(key, index);
    const int32_t value = p.GetInt(key, index);
    if (!(std::fabs(number) <= kMaxTemplateNumber) || value < -kMaxTemplateNumber ||
        value > kMaxTemplateNumber) {
        LogPrintf("Error : template value %s is out of range\n", key);
        return fallback;
    }
    return value;
}

void ApplyGeometry(Drawable& target, const PropertyTree& p) {
    // The current position supplies whichever coordinate is absent or refused: a widget at (3, 7)
    // given only "x": 10 moves to (10, 7). The size below works the same way, with negative values
    // raised to 0.
    const UIPoint position = target.GetPosition();
    if (p.HasKey("x") || p.HasKey("y")) {
        target.SetPosition(ReadTemplateNumber(p, "x", position.x), ReadTemplateNumber(p, "y", position.y));
    }
    const UISize size = target.GetSize();
    if (p.HasKey("width") || p.HasKey("height")) {
        target.SetSize(std::max(0, ReadTemplateNumber(p, "width", size.width)),
                       std::max(0, ReadTemplateNumber(p, "height", size.height)));
    }
    if (p.GetArraySize("color") == 4) {
        // Clamping comes before the narrowing cast, as 300 would otherwise wrap to 44 instead of
        // becoming 255. An array of any length but four leaves the colour as it was.
        auto channel = [&](int i) { return static_cast<uint8_t>(std::clamp(p.GetInt("color", i), 0, 255)); };
        target.SetColor(channel(0), channel(1), channel(2), channel(3));
    }
    ApplyFlag(p, "render", [&](bool v) { target.SetRender(v); });
    ApplyFlag(p, "touchable", [&](bool v) { target.SetTouchable(v); });
    ApplyFlag(p, "flipX", [&](bool v) { target.SetFlipX(v); });
    ApplyFlag(p, "flipY", [&](bool v) { target.SetFlipY(v); });
    if (p.HasKey("lifeTime")) target.SetLifeTime(p.GetInt("lifeTime"));
}

void ApplyWidget(UIElement& widget, const PropertyTree& p) {
    if (p.HasKey("tag")) widget.SetTag(p.GetString("tag"));
    if (p.HasKey("sound")) widget.SetSound(p.GetString("sound"));
    if (p.HasKey("buttonType")) widget.SetButtonType(p.GetInt("buttonType"));
    if (p.HasKey("text")) widget.SetText(p.GetString("text"));
    // Applied after "text", so an element with both keys ends up with the localized text.
    if (p.HasKey("textKey")) widget.SetText(::GetText(p.GetString("textKey")));
    if (auto* box = dynamic_cast<UISpriteBox*>(&widget)) {
        if (p.HasKey("scale")) box->spriteScale = static_cast<float>(p.GetDouble("scale"));
        // No HasKey test is needed here: the current offset is the fallback, so an absent or
        // refused value writes back what was there.
        box->spriteOffset.x = ReadTemplateNumber(p, "offsetX", box->spriteOffset.x);
        box->spriteOffset.y = ReadTemplateNumber(p, "offsetY", box->spriteOffset.y);
        if (p.HasKey("loop")) box->GetSprite().SetLoop(p.GetBool("loop"));
        if (p.HasKey("sprite")) box->GetSprite().SetSpriteSet(p.GetString("sprite"));
        if (p.HasKey("motion")) box->GetSprite().SetMotion(p.GetString("motion"));
    }
    if (auto* text = dynamic_cast<UIStatic*>(&widget)) {
        if (p.HasKey("fontName")) text->SetFontName(p.GetString("fontName"));
        if (p.HasKey("fontSize")) text->SetFontSize(p.GetInt("fontSize"));
        if (p.HasKey("align")) text->SetAlign(p.GetInt("align"));
        if (p.HasKey("fit")) text->SetTextFit(ParseTextFit(p.GetString("fit")));
        if (p.GetArraySize("outline") == 4) {
            // Channels are widened to unsigned 32 bits because shifting 255 left by 24 would
            // overflow a signed int. The result has red in the top byte and alpha in the lowest:
            // [255, 128, 0, 255] becomes 0xFF8000FF.
            auto channel = [&](int i) {
                return static_cast<uint32_t>(std::clamp(p.GetInt("outline", i), 0, 255));
            };
            text->SetOutlineColor(channel(0) << 24 | channel(1) << 16 | channel(2) << 8 | channel(3));
        }
    }
}

void ApplyPanel(UIPanel& panel, const PropertyTree& p) {
    ApplyFlag(p, "button", [&](bool v) { panel.SetButton(v); });
    ApplyFlag(p, "fill", [&](bool v) { panel.SetFill(v); });
    ApplyFlag(p, "clip", [&](bool v) { panel.SetClipping(v); });
    ApplyFlag(p, "clipFullWidth", [&](bool v) { panel.SetClipFullWidth(v); });
    ApplyFlag(p, "clipFullHeight", [&](bool v) { panel.SetClipFullHeight(v); });
    // The keys from here on belong to particular panel classes. On a panel of another class the
    // cast gives null and the key is ignored without a log line.
    if (auto* image = dynamic_cast<UIPanelImage*>(&panel); image && p.HasKey("image")) {
        image->SetImageName(p.GetString("image"));
    }
    if (auto* nine = dynamic_cast<UIPanelImage9Pieces*>(&panel); nine && p.HasKey("border")) {
        nine->SetBorder(std::max(0, p.GetInt("border")));
    }
    if (auto* scroll = dynamic_cast<UIScrollablePanel*>(&panel); scroll && p.GetArraySize("bounds") == 4) {
        // The last argument picks the array entry. A side out of range falls back to 0 rather than
        // to the present bounds, so [0, 0, 960, 200000] sets a bottom of 0.
        scroll->SetContentBounds(ReadTemplateNumber(p, "bounds", 0, 0), ReadTemplateNumber(p, "bounds", 0, 1),
                                 ReadTemplateNumber(p, "bounds", 0, 2),
                                 ReadTemplateNumber(p, "bounds", 0, 3));
    }
}

void ApplyAnimations(Drawable& target, const PropertyTree& p) {
    const int32_t count = p.GetArraySize("animations");
    for (int32_t i = 0; i < count; ++i) {
        const PropertyTree* entry = p.GetObject("animations", i);
        // An entry that is not an object is skipped silently, and the entries after it are still
        // added.
        if (entry == nullptr) continue;
        target.AddAnimation(AnimationEvent::FromTree(*entry));
    }
}

// A text's "style" names an element of the template group "TextStyles": one rule for the look of
// a kind of text (small texts on coloured panels: a light colour with a dark outline), applied
// before the element's own keys.
void ApplyStyle(UIElement& widget, const PropertyTree& element) {
    // Only Build calls this, so a "style" key passed to ApplyProperties has no effect. A missing
    // style is logged and the widget goes on with its own keys.
    if (!element.HasKey("style")) return;
    const std::string style = element.GetString("style");
    const PropertyTree* rule = UITemplateStore::Get().FindElement(0, kTextStyles, style);
    if (rule == nullptr) {
        LogPrintf("Error : text style %s - not found\n", style.c_str());
        return;
    }
    // Just the geometry and widget keys of the rule are used; panel keys, animations, children or
    // a further "style" inside it are not followed.
    ApplyGeometry(widget, *rule);
    ApplyWidget(widget, *rule);
}

void BuildChildren(UIElement& widget, const PropertyTree& element) {
    const int32_t count = element.GetArraySize("children");
    // Checked before the cast, so that a widget which is no panel is reported only when its
    // template really lists children.
    if (count == 0) return;
    auto* panel = dynamic_cast<UIPanel*>(&widget);
    if (panel == nullptr) {
        LogPrintf("Error : template element %s cannot hold children\n", widget.GetName().c_str());
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        const PropertyTree* child = element.GetObject("children", i);
        if (child == nullptr) {
            LogPrintf("Error : child %d of template element %s is not an object\n", i,
                      widget.GetName().c_str());
            continue;
        }
        // The panel takes ownership of the child. Children are added in array order, and a faulty
        // one still takes its place as an empty panel.
        panel->AddChild(WidgetFactory::Build(*child));
    }
}
}  // namespace

std::unique_ptr<UIElement> WidgetFactory::Build(const PropertyTree& element) {
    const std::string name = element.GetString("name");
    // Both early returns come before properties and children are read, so a nameless or unknown
    // element loses its position, its size and its whole subtree.
    if (name.empty()) {
        LogPrintf("Error : template element without a name\n");
        return std::make_unique<UIPanel>();
    }
    const std::string type = TypeOf(element);
    auto maker = WidgetMakers().find(type);
    if (maker == WidgetMakers().end()) {
        LogPrintf("Error : template element %s has unknown type %s\n", name.c_str(), type.c_str());
        return std::make_unique<UIPanel>(name);
    }
    std::unique_ptr<UIElement> widget = maker->second(name);
    // The style goes first so the element can override it: a style with "fontSize" 20 and an
    // element with "fontSize" 14 give 14.
    ApplyStyle(*widget, element);
    ApplyProperties(*widget, element);
    BuildChildren(*widget, element);
    return widget;
}

// The casts decide how much applies: a drawable that is no UIElement takes geometry and animations
// only, while the widget and panel keys need the matching class.
void WidgetFactory::ApplyProperties(Drawable& target, const PropertyTree& properties) {
    ApplyGeometry(target, properties);
    if (auto* widget = dynamic_cast<UIElement*>(&target)) ApplyWidget(*widget, properties);
    if (auto* panel = dynamic_cast<UIPanel*>(&target)) ApplyPanel(*panel, properties);
    ApplyAnimations(target, properties);
}

// The registry is not consulted, so an unregistered type comes back as written.
std::string WidgetFactory::KindOf(const PropertyTree& element) { return TypeOf(element); }

std::optional<int32_t> WidgetFactory::GeometryOf(const PropertyTree& element, const char* key) {
    // This marker lies far outside the range ReadTemplateNumber accepts, so it cannot be confused
    // with a number from the template. For -5, "width" gives 0 and "x" gives -5.
    constexpr int32_t kAbsent = INT32_MIN;
    const int32_t value = ReadTemplateNumber(element, key, kAbsent);
    if (value == kAbsent) return std::nullopt;
    const bool size = std::string_view(key) == "width" || std::string_view(key) == "height";
    return size ? std::max(0, value) : value;
}

// Affects elements built from now on. The maker must not return null, since Build dereferences its
// result straight away.
void WidgetFactory::RegisterKind(const std::string& type, Maker maker) {
    WidgetMakers()[type] = std::move(maker);
}
