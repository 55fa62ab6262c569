#pragma once
// A JSON report of the running level with stable keys, for tests and tools. Sections whose
// objects are absent from the scene are left out.

#include <nlohmann/json.hpp>

namespace platform {
class Scene;
}

namespace game {

nlohmann::json BuildLevelDump(platform::Scene& scene);

}  // namespace game
