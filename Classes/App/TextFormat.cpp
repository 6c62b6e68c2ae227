/*
 * Formats printf-style texts without passing an unchecked conversion to the C library. ParseFormat
 * splits the text into literals and conversions, PiecesFit compares their kinds with the arguments
 * in order, and only then does PrintConversion print each one. Numbers go through snprintf with a
 * directive rebuilt from the parsed fields; texts are cut and padded here. FormatFitsArguments
 * runs the same parse and check without printing, so both entry points accept the same formats.
 */
#include "App/TextFormat.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "App/Log.h"
#include "App/StringUtil.h"

namespace {

// Widths and precisions beyond this are refused: no real text needs them, and a hostile one would
// ask for megabytes of padding.
constexpr int kMaxFieldSize = 1024;

// One parsed "%..." conversion.
struct Conversion {
    std::string flags;
    // For width and precision, -1 means not given, which differs from an explicit 0.
    int width = -1;
    int precision = -1;
    std::string length;
    char type = 0;
    FormatArgKind kind = FormatArgKind::kInt;
};

// A format split into literal text and conversions, in order.
struct Piece {
    // The literal comes before the conversion. A piece without a conversion is the last one.
    std::string literal;
    std::optional<Conversion> conversion;
};

// Reads a decimal field size at pos; -1 when there is none, -2 when it is too large.
int ReadFieldSize(std::string_view format, size_t& pos) {
    if (pos >= format.size() || !IsAsciiDigit(format[pos])) return -1;
    int value = 0;
    while (pos < format.size() && IsAsciiDigit(format[pos])) {
        value = value * 10 + (format[pos++] - '0');
        // Tested after each digit, so a long run of digits is refused before the int can overflow.
        if (value > kMaxFieldSize) return -2;
    }
    return value;
}

// Two-letter modifiers are tried before their one-letter beginnings; otherwise "lld" would read as
// "l" followed by an unknown type "l". Some lengths recognised here, such as "z", are then refused
// by KindOf.
std::string ReadLength(std::string_view format, size_t& pos) {
    for (std::string_view length : {"hh", "ll", "h", "l", "j", "q", "z", "t", "L"}) {
        if (format.substr(pos, length.size()) == length) {
            pos += length.size();
            return std::string(length);
        }
    }
    return "";
}

// The argument kind a conversion type and length modifier take; none for anything refused.
std::optional<FormatArgKind> KindOf(char type, const std::string& length) {
    // The kind decides which C type PrintConversion passes on, so a length is accepted only where
    // that type is known to match.
    const std::string_view integers = "diuoxX";
    const std::string_view reals = "fFeEgGaA";
    if (integers.find(type) != std::string_view::npos) {
        if (length.empty() || length == "h" || length == "hh") return FormatArgKind::kInt;
        if (length == "l" || length == "ll" || length == "j" || length == "q") return FormatArgKind::kInt64;
        return std::nullopt;
    }
    if (type == 'c' && length.empty()) return FormatArgKind::kInt;
    if (reals.find(type) != std::string_view::npos && (length.empty() || length == "l"))
        return FormatArgKind::kDouble;
    if (type == 's' && length.empty()) return FormatArgKind::kText;
    return std::nullopt;
}

// Parses the conversion after the '%' at pos (pos ends past it). None when refused.
std::optional<Conversion> ParseConversion(std::string_view format, size_t& pos) {
    Conversion conversion;
    while (pos < format.size() && std::string_view("-+ #0").find(format[pos]) != std::string_view::npos)
        conversion.flags.push_back(format[pos++]);
    conversion.width = ReadFieldSize(format, pos);
    // A '$' after the number would make it an argument position, and '*' would take the width from
    // an extra argument; neither can be matched one to one with the argument list.
    if (conversion.width == -2 || (pos < format.size() && (format[pos] == '$' || format[pos] == '*')))
        return std::nullopt;
    if (pos < format.size() && format[pos] == '.') {
        ++pos;
        conversion.precision = ReadFieldSize(format, pos);
        if (conversion.precision == -2 || (pos < format.size() && format[pos] == '*')) return std::nullopt;
        // A dot without digits means precision zero, as in C: "%.f" prints no decimals.
        if (conversion.precision == -1) conversion.precision = 0;
    }
    conversion.length = ReadLength(format, pos);
    if (pos >= format.size()) return std::nullopt;
    conversion.type = format[pos++];
    const auto kind = KindOf(conversion.type, conversion.length);
    if (!kind) return std::nullopt;
    conversion.kind = *kind;
    return conversion;
}

// Splits the format into pieces; none when any conversion is refused.
std::optional<std::vector<Piece>> ParseFormat(std::string_view format) {
    // There is always an open last piece to take literal characters. "a%db" ends as two pieces:
    // "a" with the conversion, then "b" alone.
    std::vector<Piece> pieces(1);
    size_t pos = 0;
    while (pos < format.size()) {
        const char c = format[pos++];
        if (c != '%') {
            pieces.back().literal.push_back(c);
        } else if (pos < format.size() && format[pos] == '%') {
            pieces.back().literal.push_back('%');
            ++pos;
        } else {
            auto conversion = ParseConversion(format, pos);
            if (!conversion) return std::nullopt;
            pieces.back().conversion = std::move(conversion);
            pieces.emplace_back();
        }
    }
    return pieces;
}

bool PiecesFit(const std::vector<Piece>& pieces, std::span<const FormatArgKind> kinds) {
    size_t used = 0;
    for (const Piece& piece : pieces) {
        if (!piece.conversion) continue;
        // Kinds must be equal, with no conversion between them: "%d" does not accept a 64-bit
        // argument, nor "%f" an integer.
        if (used >= kinds.size() || kinds[used] != piece.conversion->kind) return false;
        ++used;
    }
    // Arguments left over are a mismatch too, not only missing ones.
    return used == kinds.size();
}

// Rebuilds the directive with the length the caller chooses instead of the one written, so it
// agrees with the C type passed: "%-5ld" becomes "%-5lld" for a long long.
std::string PrintfSpec(const Conversion& conversion, std::string_view length) {
    std::string directive = "%" + conversion.flags;
    if (conversion.width >= 0) directive += std::to_string(conversion.width);
    if (conversion.precision >= 0) directive += "." + std::to_string(conversion.precision);
    directive.append(length).push_back(conversion.type);
    return directive;
}

// Formats one number through the C library, the directive having been checked against its argument.
template <typename T>
std::string PrintNumber(const std::string& directive, T value) {
    // The first call only measures. A size of zero is a valid result, as for "%.0d" with 0; a
    // negative one is a failure, and both give an empty text.
    const int size = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (size <= 0) return "";
    // One byte more for the terminator snprintf writes, dropped again by the resize.
    std::string out(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(out.data(), out.size(), directive.c_str(), value);
    out.resize(static_cast<size_t>(size));
    return out;
}

// Width and precision count bytes, but the cut keeps characters whole: "%.4s" on two three-byte
// characters keeps only the first, three bytes. Of the flags only '-' matters; padding is always
// spaces.
std::string PrintText(const Conversion& conversion, std::string_view text) {
    std::string out = conversion.precision >= 0 ? CutUtf8(text, static_cast<size_t>(conversion.precision))
                                                : std::string(text);
    if (conversion.width > 0 && out.size() < static_cast<size_t>(conversion.width)) {
        const std::string padding(static_cast<size_t>(conversion.width) - out.size(), ' ');
        const bool leftAligned = conversion.flags.find('-') != std::string::npos;
        out = leftAligned ? out + padding : padding + out;
    }
    return out;
}

std::string PrintConversion(const Conversion& conversion, const FormatArg& arg) {
    switch (conversion.kind) {
        case FormatArgKind::kInt:
            // Narrowing keeps the low 32 bits, so an unsigned 4294967295 becomes -1 here and "%u"
            // prints it as 4294967295 again.
            return PrintNumber(PrintfSpec(conversion, conversion.length), static_cast<int>(arg.integer));
        case FormatArgKind::kInt64:
            return PrintNumber(PrintfSpec(conversion, "ll"), static_cast<long long>(arg.integer));
        case FormatArgKind::kDouble:
            return PrintNumber(PrintfSpec(conversion, ""), arg.real);
        case FormatArgKind::kText:
            return PrintText(conversion, arg.text);
    }
    return "";
}

std::vector<FormatArgKind> KindsOf(std::span<const FormatArg> args) {
    std::vector<FormatArgKind> kinds;
    kinds.reserve(args.size());
    for (const FormatArg& arg : args) kinds.push_back(arg.kind);
    return kinds;
}

}  // namespace

std::string CutUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[cut] is the first byte left out, a valid index because the text is longer than
    // maxBytes. If the limit falls inside the very first character, the result is empty.
    size_t cut = maxBytes;
    // Back off while the first byte left out continues a character that started before it.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut));
}

bool FormatFitsArguments(std::string_view format, std::span<const FormatArgKind> kinds) {
    const auto pieces = ParseFormat(format);
    return pieces && PiecesFit(*pieces, kinds);
}

std::string FormatTextArgs(std::string_view format, std::span<const FormatArg> args, size_t maxBytes) {
    const auto pieces = ParseFormat(format);
    if (!pieces || !PiecesFit(*pieces, KindsOf(args))) {
        // The format is logged as an argument with an explicit length: its own percent signs are
        // not interpreted, and a string_view need not end in a null byte.
        LogPrintf("Error : text format does not fit its %zu argument(s), shown unformatted: %.*s\n",
                  args.size(), static_cast<int>(format.size()), format.data());
        return CutUtf8(format, maxBytes);
    }
    std::string out;
    size_t used = 0;
    for (const Piece& piece : *pieces) {
        out += piece.literal;
        // The index stays in range because PiecesFit has matched conversions and arguments one to
        // one.
        if (piece.conversion) out += PrintConversion(*piece.conversion, args[used++]);
        // Whatever follows would be cut off anyway, so the remaining pieces need not be printed.
        if (out.size() > maxBytes) break;
    }
    return CutUtf8(out, maxBytes);
}
