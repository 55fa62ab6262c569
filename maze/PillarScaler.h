#pragma once
// Gives every pillar directly under its object a random height in its start hook, one real draw
// per pillar in child order. The pillar's foot stays where it was (pivot at its middle).

#include "platform/core/Component.h"

namespace game {

class Pillar;

class PillarScaler : public platform::Component {
public:
    void OnStart() override;

private:
    void RandomizePillarScale(Pillar& pillar);
};

}  // namespace game
