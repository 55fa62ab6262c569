/*
 * Gathers what a scene can tell about itself into one JSON value. BuildLevelDump takes the
 * registered sections first, then adds the navigation mesh, the events and the drawing counts
 * where the scene has them. EventJson also serves callers outside the dump, so a change to its
 * keys changes both outputs.
 */
#include "app/Dump.h"

#include <type_traits>
#include <variant>

#include "platform/core/EventLog.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/navigation/NavSurface.h"
#include "platform/render/Renderer.h"

namespace game {

namespace {

using nlohmann::json;

json Vec(const platform::Vec3& v) { return json::array({v.x, v.y, v.z}); }

json EventValueJson(const platform::EventValue& value) {
    // The stated json return type lets the branches return different types. Vec3 becomes a list of
    // three numbers; other alternatives must convert to json by themselves.
    return std::visit(
        [](const auto& v) -> json {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, platform::Vec3>) {
                return Vec(v);
            } else {
                return v;
            }
        },
        value);
}

void AddEvents(json& out, const platform::EventLog& log) {
    // Made an array up front, so a log without events gives [] and not null.
    json events = json::array();
    for (const platform::LoggedEvent& e : log.Events()) events.push_back(EventJson(e));
    out["events"] = std::move(events);
}

}  // namespace

json EventJson(const platform::LoggedEvent& e) {
    json entry = {{"t", e.t}, {"step", e.step}, {"attempt", e.attempt}, {"kind", e.kind}};
    // Fields go in after the fixed keys, so one named "t" or "kind" would replace that value.
    for (const platform::EventField& field : e.fields) entry[field.name] = EventValueJson(field.value);
    return entry;
}

json BuildLevelDump(const platform::ComponentRegistry& registry, platform::Scene& scene) {
    // Null until the first key is set, so a scene with nothing to report yields null, not {}.
    json out;
    // The game's sections, each under its key (the report's keys are written sorted).
    for (const platform::ComponentRegistry::ReportSection& section : registry.ReportSections()) {
        json entry;
        // A section that returns false leaves no key, even if it wrote to its entry.
        if (section.write(scene, platform::ReportNode(entry))) out[section.key] = std::move(entry);
    }
    if (const platform::NavSurface* surface = scene.FindComponent<platform::NavSurface>()) {
        out["navmesh"] = {{"polygons", surface->PolygonCount()}};
    }
    if (const platform::EventLog* log = scene.FindService<platform::EventLog>()) AddEvents(out, *log);
    // What the last drawn frame held, in a windowed run.
    if (const platform::Renderer* renderer = scene.FindService<platform::Renderer>();
        renderer && renderer->LastFrameStats().objects > 0) {
        const platform::Renderer::Stats& drawn = renderer->LastFrameStats();
        out["drawn"] = {{"objects", drawn.objects}, {"seeThrough", drawn.seeThrough}, {"shadowPasses", drawn.shadowPasses}};
    }
    return out;
}

}  // namespace game
