// Writing tuned field values back into a scene file, for the tuning panel.
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/data/JsonLimits.h"
#include "platform/data/SceneLoader.h"

namespace platform {

namespace {

// Keeps the file's key order, so a rewrite changes only the values that were tuned.
using ordered = nlohmann::ordered_json;

ordered ParseValue(const std::string& text) {
    ordered value = ordered::parse(text, nullptr, false);
    // Text that does not parse as JSON is kept as a string, so an enum name can be given without
    // quotes: 1.5 becomes a number, while Fast and "Fast" both become the string Fast.
    if (value.is_discarded()) return ordered(text);
    return value;
}

// Sets the value on every matching component under `object`; returns how many matched.
int Apply(ordered& object, const FieldOverride& change, const ordered& value) {
    if (!object.is_object()) return 0;
    int matches = 0;
    auto id = object.find("id");
    // An empty objectId matches every object; otherwise an object whose id is missing or not a
    // string is no match.
    const bool idMatches = change.objectId.empty() ||
                           (id != object.end() && id->is_string() &&
                            id->get<std::string>() == change.objectId);
    auto components = object.find("components");
    if (idMatches && components != object.end() && components->is_array()) {
        for (ordered& c : *components) {
            if (!c.is_object()) continue;
            auto type = c.find("type");
            if (type == c.end() || !type->is_string() || type->get<std::string>() != change.component)
                continue;
            // Adds the field when the component does not list it yet. The loop goes on after a
            // match, so several components of the same type on one object all get the value.
            c[change.field] = value;
            ++matches;
        }
    }
    // Children are searched even when this object's id did not match, since the wanted object may
    // sit deeper in the tree.
    auto children = object.find("children");
    if (children != object.end() && children->is_array())
        for (ordered& child : *children) matches += Apply(child, change, value);
    return matches;
}

// Writes `text` to a sibling temporary file, flushes it to disk and renames it over `path`.
bool ReplaceFile(const std::string& path, const std::string& text, std::string& error) {
    // The temporary file lies in the same folder, so the rename stays within one file system, and
    // the process id keeps two running processes from writing to the same temporary name.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = "cannot write " + temporary;
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // The call stands before "&& ok" in each of these steps so that it runs even after an earlier
    // failure; above all, fclose must release the file in every case. A full disk may show up only
    // at the flush, the sync or the close.
    ok = std::fflush(file) == 0 && ok;
    ok = ::fsync(::fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        std::remove(temporary.c_str());
        error = "cannot write " + temporary;
        return false;
    }
    std::error_code ec;
    // Runs only once the new text is complete on disk, so a failure up to here leaves the old file
    // in place.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::remove(temporary.c_str());
        error = "cannot replace " + path + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace

// Changes are made to the document in memory and written in one go at the end. Any refused change
// returns before that, so the file gets either all of the values or none. Values are applied in
// order: when two name the same field of the same component, the later one stays.
bool WriteFieldValues(const std::string& path, const std::vector<FieldOverride>& values,
                      std::string& error) {
    std::string text;
    switch (ReadTextFile(path, kMaxSceneBytes, text)) {
        case ReadStatus::kRead:
            break;
        case ReadStatus::kTooLarge:
            error = path + " is larger than a scene file may be";
            return false;
        default:
            error = "cannot read " + path;
            return false;
    }
    // The rewrite prints the document recursively, so its nesting is bounded first.
    if (FindTooDeepNesting(text)) {
        error = path + " nests deeper than a scene file may";
        return false;
    }
    ordered document = ordered::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        error = path + " is not a scene file (not a JSON object)";
        return false;
    }
    for (const FieldOverride& change : values) {
        // "type" is refused because Apply finds components by it; overwriting it would turn the
        // component into another type.
        if (change.field.empty() || change.field == "type") {
            error = SceneLoader::DescribeOverride(change) + ": not a field";
            return false;
        }
        if (FindTooDeepNesting(change.valueText)) {
            error = SceneLoader::DescribeOverride(change) + ": the value nests too deep";
            return false;
        }
        const ordered value = ParseValue(change.valueText);
        int matches = 0;
        for (const char* list : {"objects", "templates"}) {
            auto it = document.find(list);
            if (it == document.end() || !it->is_array()) continue;
            for (ordered& object : *it) matches += Apply(object, change, value);
        }
        // Matches are summed over both lists, so a component found only under "templates" is
        // enough.
        if (matches == 0) {
            error = SceneLoader::DescribeOverride(change) + ": no such component in " + path;
            return false;
        }
    }
    std::string rewritten;
    try {
        // ParseValue keeps unparsable text byte for byte, so bad UTF-8 in it is noticed only here,
        // when dump throws, and the file has not been touched yet.
        rewritten = document.dump(2) + "\n";
    } catch (const ordered::type_error&) {  // a plain-text value that is not UTF-8
        error = "a value for " + path + " is neither JSON nor text in UTF-8";
        return false;
    }
    return ReplaceFile(path, rewritten, error);
}

}  // namespace platform
