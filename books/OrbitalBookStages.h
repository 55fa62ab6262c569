#pragma once
// The stage of one place of the book orbit. The values up to InOrbit are the ring side, those
// from StartAscending on the raised side; the orbit compares against both bounds.
namespace game {

enum class OrbitalBookStages {
    StartReturning = 0,  // leaves the raised side at the next physics step
    IsReturning = 1,     // gliding back onto the ring
    InOrbit = 2,         // carried round by the ring
    StartAscending = 3,  // leaves the ring at the next physics step
    IsAscending = 4,     // rising and turning towards its ghost
    WasAscended = 5,     // raised in front of the player, facing its ghost
};

// The stage's name as written in code ("InOrbit", ...), for reports.
const char* StageName(OrbitalBookStages stage);

}  // namespace game
