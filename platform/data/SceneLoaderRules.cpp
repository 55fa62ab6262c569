// Cross-field rules of the registry, run on a scratch build of the whole document: every
// object and component exists there with the file's values and its references resolved, so a
// rule may follow a reference to another object. The scratch scene stays loading, so no hook
// of those components ever runs, and nothing of it reaches the real scene.
#include <climits>

#include "platform/data/SceneLoaderDetail.h"

namespace platform::detail {

static bool HasRule(const ComponentRegistry& registry, const std::string& typeName) {
    for (const ComponentRegistry::ComponentCheck& rule : registry.ValueChecks())
        if (rule.typeName == typeName) return true;
    return false;
}

static void RunRules(const ComponentRegistry& registry, const std::string& typeName,
                     const Component& values,
                     std::vector<ComponentRegistry::ValueProblem>& problems) {
    for (const ComponentRegistry::ComponentCheck& rule : registry.ValueChecks())
        if (rule.typeName == typeName) rule.check(values, problems);
}

// The rules on every component as the file gives it.
static void CheckFileValues(Load& load, const ComponentRegistry& registry, const Builder& builder,
                            const std::vector<char>& ruled) {
    const std::vector<ComponentEntry>& components = load.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        const ComponentEntry& c = components[i];
        if (!ruled[i]) continue;
        std::vector<ComponentRegistry::ValueProblem> problems;
        if (const Component* values = builder.Built(c.node))
            RunRules(registry, c.typeName, *values, problems);
        for (const auto& p : problems)
            load.FaultText(Child(c.path, p.field), p.field, p.value, p.expected);
    }
}

// Each band's values must pass the same rules: for each component a band touches, a spare of
// its type on the scratch scene takes the file's values, then the band's, and is checked.
// `ruled` says, per component of the load, whether its type has a rule.
static void CheckBandValues(Load& load, const ComponentRegistry& registry, const Builder& builder,
                            Scene& scratch, const std::vector<char>& ruled) {
    SceneObject* spareObject = nullptr;
    const std::vector<ComponentEntry>& components = load.Components();
    for (std::size_t b = 0; b < load.Bands().size(); ++b) {
        const LevelBand& band = load.Bands()[b];
        const std::string at =
            " (in the band of levels " + std::to_string(band.firstLevel) +
            (band.lastLevel == INT_MAX ? " on" : " ... " + std::to_string(band.lastLevel)) + ")";
        for (std::size_t i = 0; i < components.size(); ++i) {
            const ComponentEntry& c = components[i];
            if (!ruled[i]) continue;
            bool touched = false;
            for (const FieldOverride& v : band.values) touched = touched || v.component == c.typeName;
            Component* built = touched ? builder.Built(c.node) : nullptr;
            if (!built) continue;
            if (!spareObject) spareObject = &scratch.CreateObject("band values");
            Component* spare = registry.Add(c.typeName, *spareObject);
            CopyDeclaredFields(*built, *spare, {});
            ApplyBandValues(*spare, band.values);
            std::vector<ComponentRegistry::ValueProblem> problems;
            RunRules(registry, c.typeName, *spare, problems);
            for (const auto& p : problems)
                load.FaultText(Child(Load::BandPath(b, c.typeName), p.field), p.field, p.value,
                               p.expected + at);
        }
    }
}

void RunValueChecks(Load& load, const ComponentRegistry& registry, const json& document) {
    if (registry.ValueChecks().empty()) return;
    // Which components have a rule, asked once per type.
    std::unordered_map<std::string_view, bool> typeRuled;
    std::vector<char> ruled;
    ruled.reserve(load.Components().size());
    bool anyChecked = false;
    for (const ComponentEntry& c : load.Components()) {
        auto [it, inserted] = typeRuled.try_emplace(c.typeName, false);
        if (inserted) it->second = HasRule(registry, c.typeName);
        ruled.push_back(it->second);
        anyChecked = anyChecked || it->second;
    }
    if (!anyChecked) return;

    Scene scratch;
    scratch.BeginLoad();
    Builder builder(load, registry, scratch);
    builder.Build(document);
    CheckFileValues(load, registry, builder, ruled);
    CheckBandValues(load, registry, builder, scratch, ruled);
}

}  // namespace platform::detail
