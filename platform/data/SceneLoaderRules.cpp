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
static void CheckFileValues(Load& load, const ComponentRegistry& registry, const Builder& builder) {
    for (const ComponentEntry& c : load.Components()) {
        std::vector<ComponentRegistry::ValueProblem> problems;
        if (const Component* values = builder.Built(c.node))
            RunRules(registry, c.typeName, *values, problems);
        for (const auto& p : problems)
            load.FaultText(Child(c.path, p.field), p.field, p.value, p.expected);
    }
}

// Each band's values must pass the same rules: for each component a band touches, a spare of
// its type on the scratch scene takes the file's values, then the band's, and is checked.
static void CheckBandValues(Load& load, const ComponentRegistry& registry, const Builder& builder,
                            Scene& scratch) {
    SceneObject* spareObject = nullptr;
    for (std::size_t b = 0; b < load.Bands().size(); ++b) {
        const LevelBand& band = load.Bands()[b];
        const std::string at =
            " (in the band of levels " + std::to_string(band.firstLevel) +
            (band.lastLevel == INT_MAX ? " on" : " ... " + std::to_string(band.lastLevel)) + ")";
        for (const ComponentEntry& c : load.Components()) {
            bool touched = false;
            for (const FieldOverride& v : band.values) touched = touched || v.component == c.typeName;
            Component* built =
                touched && HasRule(registry, c.typeName) ? builder.Built(c.node) : nullptr;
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
    bool anyChecked = false;
    for (const ComponentEntry& c : load.Components())
        anyChecked = anyChecked || HasRule(registry, c.typeName);
    if (!anyChecked) return;

    Scene scratch;
    scratch.BeginLoad();
    Builder builder(load, registry, scratch);
    builder.Build(document);
    CheckFileValues(load, registry, builder);
    CheckBandValues(load, registry, builder, scratch);
}

}  // namespace platform::detail
