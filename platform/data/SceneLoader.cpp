// Scene loading's entry points: read the file, parse it (keeping the last document read),
// apply the overrides, run every check, and build only a document with no fault. The passes
// live in SceneLoader*.cpp beside this file; SceneLoaderDetail.h gives their order.
#include "platform/data/SceneLoader.h"

#include "platform/data/JsonLimits.h"
#include "platform/data/SceneLoaderDetail.h"

namespace platform {

namespace detail {

static std::string SizeLimitText() {
    return "a scene of at most " + std::to_string(kMaxSceneBytes >> 20) + " MiB (" +
           std::to_string(kMaxSceneBytes) + " bytes)";
}

static std::string DepthLimitText() {
    return "valid JSON nested at most " + std::to_string(kMaxJsonDepth) +
           " levels deep (arrays and objects)";
}

// Counts the documents ReadDocument has parsed: a load of the same text sees the same number.
static std::uint64_t documentsRead = 0;

// The document of `text`, or null with the fault added. A level is loaded from the same text
// at every attempt (and checked on a throwaway build before the first): the last text read
// keeps its document, and a load of the same text reads it again.
static json* ReadDocument(std::string_view text, const std::string& sourceName, Faults& faults) {
    // The size is checked before the text is read, the depth while it is read.
    if (text.size() > kMaxSceneBytes) {
        faults.Add(Fault{sourceName, "", "", "", SizeLimitText()});
        return nullptr;
    }
    static std::string lastText;
    static json lastDocument;
    if (lastText.empty() || text != lastText) {
        lastText.clear();
        lastDocument = json();
        ++documentsRead;
        if (const auto fault = ParseJson(text, lastDocument)) {
            lastDocument = json();
            // Said as what is wrong, so no reader takes it for "the file is valid JSON".
            std::string expected = fault->tooDeep ? DepthLimitText() : "not valid JSON";
            if (!fault->tooDeep && fault->offset >= text.size())
                expected += ": the text ends before its JSON does (a cut-off file?)";
            if (!fault->tooDeep && !fault->detail.empty()) expected += " (" + fault->detail + ")";
            faults.Add(Fault{sourceName, LineAndColumn(text, fault->offset), "", "", std::move(expected)});
            return nullptr;
        }
        lastText = text;
    }
    if (!lastDocument.is_object()) {
        faults.Add(Fault{sourceName, "", "", ValueText(lastDocument),
                         "an object with \"objects\", \"templates\", \"layers\", \"assets\""});
        return nullptr;
    }
    return &lastDocument;
}

// What the overrides of one load overwrote in the kept document; put back when the load
// ends, however it ends, last first, so the next load reads the file's own values.
struct OverridesPutBack {
    std::vector<Load::Overwritten> undo;
    OverridesPutBack() = default;
    OverridesPutBack(const OverridesPutBack&) = delete;
    OverridesPutBack& operator=(const OverridesPutBack&) = delete;
    ~OverridesPutBack() {
        for (auto it = undo.rbegin(); it != undo.rend(); ++it) {
            if (it->before) (*it->object)[it->field] = std::move(*it->before);
            else it->object->erase(it->field);
        }
    }
};

// The last load whose value rules passed. The rules read a scratch build, which is made from
// the document with the overrides written in, the level bands and the assets of that document,
// by the registry's types: the same kept document, the same overrides and the same registry
// revision make the same build, on which the same rules pass again. (An asset parser that
// reads a file, as sprites do, reads it again at every load; no rule reads those files.) The game checks a level
// on a throwaway scene before it loads it, and loads it again at every attempt, so only the
// first of those loads needs the scratch build.
struct PassedValueRules {
    std::uint64_t document = 0;
    std::uint64_t registry = 0;
    std::vector<FieldOverride> overrides;
};
static std::optional<PassedValueRules> lastPassed;

static bool SameOverrides(const std::vector<FieldOverride>& a, const std::vector<FieldOverride>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].objectId != b[i].objectId || a[i].component != b[i].component ||
            a[i].field != b[i].field || a[i].valueText != b[i].valueText)
            return false;
    return true;
}

static void CheckValueRules(Load& load, const ComponentRegistry& registry, const json& document,
                            const LoadOptions& options) {
    if (lastPassed && lastPassed->document == documentsRead &&
        lastPassed->registry == registry.Revision() &&
        SameOverrides(lastPassed->overrides, options.overrides))
        return;
    lastPassed.reset();
    const std::size_t before = load.FaultCount();
    RunValueChecks(load, registry, document);
    if (load.FaultCount() == before)
        lastPassed = PassedValueRules{documentsRead, registry.Revision(), options.overrides};
}

// Every check of the document with the overrides written in, in the order the designer reads
// the faults.
static void CheckDocument(Load& load, const ComponentRegistry& registry, json& document,
                          const LoadOptions& options, OverridesPutBack& written) {
    const std::size_t before = load.FaultCount();
    load.ApplyOverrides(document, options.overrides, written.undo);
    load.CheckTop(document);
    load.ReadLayers(document);
    load.ReadAssets(document);
    load.ReadObjectList(document, "objects", false);
    load.ReadObjectList(document, "templates", true);
    load.ValidateComponents();
    load.CheckNeededReferences();
    load.ReadLevelBands(document);
    load.CheckRequirements();
    // Value rules read parsed fields, so they run only on a file whose fields are sound.
    if (load.FaultCount() == before) CheckValueRules(load, registry, document, options);
}

}  // namespace detail

bool SceneLoader::LoadFile(const std::string& path, Scene& scene, const LoadOptions& options,
                           Faults& faults) const {
    std::string text;
    switch (ReadTextFile(path, kMaxSceneBytes, text)) {
        case ReadStatus::kRead:
            return LoadText(text, path, scene, options, faults);
        case ReadStatus::kFolder:
            faults.Add(Fault{path, "", "", "", "the scene file cannot be read (it is a folder)"});
            return false;
        case ReadStatus::kTooLarge:
            faults.Add(Fault{path, "", "", "", detail::SizeLimitText()});
            return false;
        case ReadStatus::kUnreadable:
            break;
    }
    faults.Add(Fault{path, "", "", "", "the scene file cannot be read"});
    return false;
}

bool SceneLoader::LoadText(std::string_view text, const std::string& sourceName, Scene& scene,
                           const LoadOptions& options, Faults& faults) const {
    detail::json* document = detail::ReadDocument(text, sourceName, faults);
    if (!document) return false;

    // The overrides stay written into the kept document for the build, and no longer.
    detail::OverridesPutBack written;
    const std::string previousSource = faults.Source();
    faults.SetSource(sourceName);
    const std::size_t before = faults.Count();
    detail::Load load(_registry, scene, faults, sourceName);
    detail::CheckDocument(load, _registry, *document, options, written);
    faults.SetSource(previousSource);
    if (faults.Count() != before) return false;

    // On a reload the scene is already loading (Scene::ReloadNow brackets its reloader).
    const bool bracket = !scene.IsLoading();
    if (bracket) scene.BeginLoad();
    detail::Builder(load, _registry, scene).Build(*document);
    if (bracket) scene.EndLoad();
    return true;
}

}  // namespace platform
