#pragma once
// The floating-point to_chars and from_chars that the web compiler's standard library lacks
// (it has only the integer ones), given to every web source file by the build. to_chars gives
// the shortest text that reads back as the same value; from_chars reads what the standard's
// general format accepts: no leading space, no plus sign, no hexadecimal.
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std {

namespace hs_charconv {

template <typename T>
to_chars_result Shortest(char* first, char* last, T value, int maxDigits) {
    char buffer[64];
    int length = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        length = std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (static_cast<T>(std::strtod(buffer, nullptr)) == value) break;
    }
    if (length < 0 || length > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buffer, static_cast<size_t>(length));
    return {first + length, errc()};
}

template <typename T>
from_chars_result Read(const char* first, const char* last, T& value) {
    const bool hex = last - first > 1 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X');
    if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+' || hex) {
        return {first, errc::invalid_argument};
    }
    std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(text.c_str(), &end);
    const size_t used = static_cast<size_t>(end - text.c_str());
    if (used == 0) return {first, errc::invalid_argument};
    if (errno == ERANGE) return {first + used, errc::result_out_of_range};
    value = static_cast<T>(read);
    return {first + used, errc()};
}

}  // namespace hs_charconv

inline to_chars_result to_chars(char* first, char* last, double value) {
    return hs_charconv::Shortest(first, last, value, 17);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return hs_charconv::Shortest(first, last, value, 9);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return hs_charconv::Read(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return hs_charconv::Read(first, last, value);
}

}  // namespace std
#endif
