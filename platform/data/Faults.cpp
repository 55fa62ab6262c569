/*
 * Collects faults in the order they are added and renders them as text, one line each. AddFault
 * passes its strings to the four-string Add, which copies the source set at that moment into the
 * fault, so SetSource has to come first and a later change leaves earlier faults as they were.
 */
#include "platform/data/Faults.h"

namespace platform {

std::string Fault::Message() const {
    std::string line = source;
    if (!path.empty()) line += (line.empty() ? "" : ": ") + path;
    if (!field.empty()) line += (line.empty() ? "" : ": ") + field;
    // A value joins its field with " = ", but takes the usual ": " when the field is empty:
    // "speed" and "99" give "speed = 99".
    if (!value.empty()) line += (field.empty() ? (line.empty() ? "" : ": ") : " = ") + value;
    if (!expected.empty()) line += (line.empty() ? "" : ": ") + expected;
    // A message is one line even when a value or parser text carries line breaks.
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

void Faults::Add(Fault fault) { _faults.push_back(std::move(fault)); }

void Faults::Add(std::string path, std::string field, std::string value, std::string expected) {
    _faults.push_back(
        Fault{_source, std::move(path), std::move(field), std::move(value), std::move(expected)});
}

std::string Faults::Format() const {
    std::string out;
    for (const Fault& f : _faults) {
        out += f.Message();
        out += '\n';
    }
    return out;
}

void AddFault(Faults& faults, std::string path, std::string field, std::string value,
              std::string expected) {
    faults.Add(std::move(path), std::move(field), std::move(value), std::move(expected));
}

std::string JsonPointerToken(const std::string& text) {
    if (text.find_first_of("~/") == std::string::npos) return text;
    std::string out;
    // One pass over the input, so the "~" of an added "~1" is not escaped again: "a/b~" becomes
    // "a~1b~0".
    for (char c : text) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

}  // namespace platform
