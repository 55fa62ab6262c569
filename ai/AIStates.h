#pragma once
// The stages of a ghost. Stages are compared by value: "below curious" is None, idle or patrol;
// "below chase" is every stage but chase.
#include "platform/core/Fields.h"

namespace game {

enum class AIStates : int {
    None = 0,     // the short pause right after the ghost sensed the player
    idle = 1,     // one half of the patrol cycle
    patrol = 2,   // the other half
    curious = 3,  // the player was seen for a while, or just lost from a higher stage
    search = 4,   // searching near where the player was seen or sensed
    chase = 5,    // aggressive: chasing and catching the player; escape: running away
};

}  // namespace game

template <>
struct platform::EnumNames<game::AIStates> {
    static constexpr const char* values[] = {"None", "idle", "patrol", "curious", "search", "chase"};
};
