/*
 * Maps each stage to its spelling in code; the switch has no default, so compilers that check enum
 * switches can report a stage added without a name.
 */
#include "books/OrbitalBookStages.h"

namespace game {

const char* StageName(OrbitalBookStages stage) {
    switch (stage) {
        case OrbitalBookStages::StartReturning: return "StartReturning";
        case OrbitalBookStages::IsReturning: return "IsReturning";
        case OrbitalBookStages::InOrbit: return "InOrbit";
        case OrbitalBookStages::StartAscending: return "StartAscending";
        case OrbitalBookStages::IsAscending: return "IsAscending";
        case OrbitalBookStages::WasAscended: return "WasAscended";
    }
    // Reached only by a value that is none of the enumerators.
    return "unknown";
}

}  // namespace game
