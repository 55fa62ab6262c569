#pragma once
// The four travel speeds of a ghost; AIMover gives the agent the matching AIOptions speed.
#include "platform/core/Fields.h"

namespace game {

enum class MovementType : int {
    Walk = 0,    // AIOptions.EnemyPatrolSpeed
    Search = 1,  // AIOptions.EnemySearchSpeed
    Chase = 2,   // AIOptions.EnemyChaseSpeed
    Escape = 3,  // AIOptions.EnemyEscapeSpeed
};

}  // namespace game

template <>
struct platform::EnumNames<game::MovementType> {
    static constexpr const char* values[] = {"Walk", "Search", "Chase", "Escape"};
};
