#pragma once
// The colour modes of a ghost's view fan, written by its state machine.
#include "platform/core/Fields.h"

namespace game {

enum class FOWMaterial : int {
    calm = 0,       // patrolling
    attention = 1,  // curious, searching or sensing
    alarm = 2,      // chasing or fleeing
};

}  // namespace game

template <>
struct platform::EnumNames<game::FOWMaterial> {
    static constexpr const char* values[] = {"calm", "attention", "alarm"};
};
