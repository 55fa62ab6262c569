#pragma once
// A JSON report of the running level with stable keys, for tests and tools. Each game folder
// registers the sections of its components with the component registry; sections whose
// objects are absent from the scene are left out.

#include <nlohmann/json.hpp>

namespace platform {
class ComponentRegistry;
class Scene;
struct LoggedEvent;
}

namespace game {

// The report of `scene`, whose components were registered with `registry`.
nlohmann::json BuildLevelDump(const platform::ComponentRegistry& registry, platform::Scene& scene);
// One event of the log as the dump's "events" list holds it.
nlohmann::json EventJson(const platform::LoggedEvent& e);

}  // namespace game
