#pragma once
// A JSON report of the running level with stable keys, for tests and tools. Sections whose
// objects are absent from the scene are left out.

#include <nlohmann/json.hpp>

namespace platform {
class Scene;
struct LoggedEvent;
}

namespace game {

nlohmann::json BuildLevelDump(platform::Scene& scene);
// One event of the log as the dump's "events" list holds it.
nlohmann::json EventJson(const platform::LoggedEvent& e);

}  // namespace game
