#pragma once
// Faults found in scene data, collected rather than thrown so a designer sees every one of
// them in one run. Each fault names its source (the file, or the override that set the
// value), the JSON path (JSON-pointer style, "/objects/2/components/0/_mazeHeight"), the
// field, the value found and what was expected.
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct Fault {
    std::string source;    // file name, or e.g. "--set MazeOptionsLoader._mazeHeight=99"
    std::string path;      // JSON pointer; for a syntax error "line L, column C"
    std::string field;     // field or key name; may be empty
    std::string value;     // the value as written (JSON text); may be empty
    std::string expected;  // what was expected, or what is wrong
    // One line, no line break: "source: path: field = value: expected ...".
    std::string Message() const;
};

class Faults {
public:
    // The source named by faults added without one (set by the loader while it reads a file,
    // so asset parsers need not know the file name).
    void SetSource(std::string source) { _source = std::move(source); }
    const std::string& Source() const { return _source; }

    void Add(Fault fault);
    // Adds a fault of the current source.
    void Add(std::string path, std::string field, std::string value, std::string expected);

    bool Empty() const { return _faults.empty(); }
    std::size_t Count() const { return _faults.size(); }
    const std::vector<Fault>& List() const { return _faults; }
    const Fault& operator[](std::size_t i) const { return _faults[i]; }
    void Clear() { _faults.clear(); }

    // One line per fault, each ending in a line break; empty when there is none.
    std::string Format() const;

private:
    std::string _source;
    std::vector<Fault> _faults;
};

// Adds a fault of the current source of `faults` (for asset parsers).
void AddFault(Faults& faults, std::string path, std::string field, std::string value,
              std::string expected);

// `text` escaped as one JSON-pointer token ("~" -> "~0", "/" -> "~1").
std::string JsonPointerToken(const std::string& text);

}  // namespace platform
