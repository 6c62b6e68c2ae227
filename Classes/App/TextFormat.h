#pragma once
// The one formatter for texts used as printf formats. lang.csv can be replaced by a downloaded patch,
// so a format text is outside input: its conversions are checked against the arguments actually
// given (number and kind) before anything is formatted. A text that does not fit its arguments is
// shown as it stands, unformatted. Positional ("%1$d"), "*" widths, "%n", "%p" and unknown
// conversions are refused; "%%" is a percent sign.
//
//   std::string line = FormatText(GetText("SceneShop.0003"), name, count);
//   std::string cut = FormatTextLimited(127, GetText("SceneShop.0004"), gold);
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// The kinds of arguments a format can take, and the conversions each one accepts:
// kInt: "%d %i %u %o %x %X %c" with no length or "h"/"hh";  kInt64: the same with "l", "ll", "j"
// or "q" (not "%c");  kDouble: "%f %F %e %E %g %G %a %A", optionally with "l";  kText: "%s".
enum class FormatArgKind { kInt, kInt64, kDouble, kText };

struct FormatArg {
    FormatArgKind kind = FormatArgKind::kInt;
    int64_t integer = 0;
    double real = 0.0;
    std::string_view text;
};

template <typename T>
FormatArg MakeFormatArg(const T& value) {
    using V = std::decay_t<T>;
    FormatArg arg;
    if constexpr (std::is_same_v<V, bool> || (std::is_integral_v<V> && sizeof(V) <= 4)) {
        arg.kind = FormatArgKind::kInt;
        arg.integer = static_cast<int64_t>(value);
    } else if constexpr (std::is_integral_v<V>) {
        arg.kind = FormatArgKind::kInt64;
        arg.integer = static_cast<int64_t>(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        arg.kind = FormatArgKind::kDouble;
        arg.real = static_cast<double>(value);
    } else if constexpr (std::is_array_v<T>) {
        static_assert(std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>,
                      "only texts, integers and floating-point numbers can be formatted");
        arg.kind = FormatArgKind::kText;
        arg.text = std::string_view(value);
    } else if constexpr (std::is_pointer_v<V>) {
        static_assert(std::is_same_v<std::remove_cv_t<std::remove_pointer_t<V>>, char>,
                      "only texts, integers and floating-point numbers can be formatted");
        arg.kind = FormatArgKind::kText;
        arg.text = value != nullptr ? std::string_view(value) : std::string_view();
    } else {
        static_assert(std::is_convertible_v<const V&, std::string_view>,
                      "only texts, integers and floating-point numbers can be formatted");
        arg.kind = FormatArgKind::kText;
        arg.text = std::string_view(value);
    }
    return arg;
}

// No limit on the output's length.
inline constexpr size_t kNoTextLimit = static_cast<size_t>(-1);

// Formats the text with the arguments when its conversions match them, else returns the text
// unformatted (and logs why). The result is cut to at most maxBytes bytes, never inside a UTF-8
// character.
std::string FormatTextArgs(std::string_view format, std::span<const FormatArg> args,
                           size_t maxBytes = kNoTextLimit);

// True when the format's conversions match the argument kinds in number and order.
bool FormatFitsArguments(std::string_view format, std::span<const FormatArgKind> kinds);

// The text's first bytes, at most maxBytes of them, ending on a UTF-8 character boundary.
std::string CutUtf8(std::string_view text, size_t maxBytes);

template <typename... Args>
std::string FormatText(std::string_view format, const Args&... args) {
    const FormatArg packed[] = {MakeFormatArg(args)..., FormatArg{}};
    return FormatTextArgs(format, std::span<const FormatArg>(packed, sizeof...(Args)));
}

// As FormatText, the result holding at most maxBytes bytes (a C buffer of maxBytes + 1).
template <typename... Args>
std::string FormatTextLimited(size_t maxBytes, std::string_view format, const Args&... args) {
    const FormatArg packed[] = {MakeFormatArg(args)..., FormatArg{}};
    return FormatTextArgs(format, std::span<const FormatArg>(packed, sizeof...(Args)), maxBytes);
}
