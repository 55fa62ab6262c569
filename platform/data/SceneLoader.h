#pragma once
// Scene files (JSON) -> objects of a Scene. A load first parses and validates the whole
// document and collects every fault; a document with any fault leaves the scene untouched
// (no object created, no hook run). Otherwise the objects and templates are built between
// Scene::BeginLoad and Scene::EndLoad, so no hook runs before every reference is resolved.
// The format is described for level designers in docs/scene-format.md.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"

namespace platform {

class Scene;

// A field value set from outside the scene file (command line, tuning panel). An empty
// objectId means every component of that type; valueText is JSON, or else a plain string.
struct FieldOverride {
    std::string objectId;
    std::string component;
    std::string field;
    std::string valueText;
};

struct LoadOptions {
    // Applied in order to the parsed document before validation: a value outside its range
    // or an unknown component or field is a fault like any other, its source the override.
    std::vector<FieldOverride> overrides;
};

class SceneLoader {
public:
    // The registry must outlive the loader.
    explicit SceneLoader(const ComponentRegistry& registry) : _registry(registry) {}

    // Loads the scene file at `path`; its source name in faults is the path.
    bool LoadFile(const std::string& path, Scene& scene, const LoadOptions& options,
                  Faults& faults) const;
    // Loads a scene document held in memory. Returns false, with the faults added, when the
    // document is refused. Called on a scene that is already loading (the reloader inside
    // Scene::ReloadNow), it leaves BeginLoad/EndLoad to the caller. Objects that survived a
    // reload stay; the ids of this load resolve only to this load's objects.
    bool LoadText(std::string_view json, const std::string& sourceName, Scene& scene,
                  const LoadOptions& options, Faults& faults) const;

    // Parses "COMPONENT.FIELD=VALUE" or "OBJECT_ID:COMPONENT.FIELD=VALUE"; on failure returns
    // nullopt with `error` saying what is wrong.
    static std::optional<FieldOverride> ParseOverride(std::string_view text, std::string& error);
    // The override as written on the command line: "--set [OBJECT_ID:]COMPONENT.FIELD=VALUE".
    static std::string DescribeOverride(const FieldOverride& value);

private:
    const ComponentRegistry& _registry;
};

// Rewrites the scene file at `path` with the given component field values changed and
// everything else kept, pretty-printed with 2-space indentation. Writes a temporary file and
// renames it into place, so the file on disk is always either the old or the new version.
// Returns false with `error` set (and the file untouched) when the file cannot be read or
// written or a value names no component of the file.
bool WriteFieldValues(const std::string& path, const std::vector<FieldOverride>& values,
                      std::string& error);

}  // namespace platform
