// Texts of the scene loader's fault messages: values as shown, ranges, choices, and the
// nearest declared name for a misspelt field.
#include <algorithm>
#include <charconv>

#include "platform/data/SceneLoaderDetail.h"

namespace platform::detail {

std::string ValueText(const json& value) {
    // Bytes that are not UTF-8 (only an override's plain text can hold them) are shown as
    // U+FFFD rather than thrown as an error.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > kMaxValueText) text = text.substr(0, kMaxValueText - 3) + "...";
    return text;
}

std::string Number(double value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

std::string CutText(std::string_view text) {
    if (text.size() <= kMaxValueText) return std::string(text);
    return std::string(text.substr(0, kMaxValueText - 3)) + "...";
}

std::string Child(const std::string& path, std::size_t index) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    return Child(path, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

std::string RangeText(const FieldInfo& info) {
    return Number(info.min) + " ... " + Number(info.max);
}
std::string RangeText(const Range& range) { return Number(range.min) + " ... " + Number(range.max); }

std::string EnumChoices(const FieldInfo& info) {
    std::string text;
    for (int i = 0; i < info.enumCount; ++i) {
        if (i > 0) text += i + 1 == info.enumCount ? " or " : ", ";
        text += Quoted(info.enumNames[i]);
    }
    return text;
}

int EnumIndex(const FieldInfo& info, const std::string& name) {
    for (int i = 0; i < info.enumCount; ++i)
        if (name == info.enumNames[i]) return i;
    return -1;
}

// Edits (insertions, deletions, substitutions) that turn `a` into `b`.
static std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A name counts as near when at most a third of its letters differ (two for short names).
std::string UnknownFieldText(std::string_view key, const std::string& typeName,
                             const std::vector<std::string_view>& declared) {
    std::string text = "unknown field of " + typeName;
    std::string_view nearest;
    std::size_t best = std::numeric_limits<std::size_t>::max();
    for (std::string_view name : declared) {
        const std::size_t d = EditDistance(key, name);
        if (d < best) {
            best = d;
            nearest = name;
        }
    }
    if (!nearest.empty() && best <= std::max<std::size_t>(2, nearest.size() / 3))
        text += "; did you mean " + Quoted(nearest) + "?";
    return text;
}

}  // namespace platform::detail
