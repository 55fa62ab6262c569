#pragma once
// One wall object of a maze cell. Walls on the maze's outer boundary are marked OnTheEdge and
// are never removed by anything.

#include "platform/core/Component.h"

namespace game {

class MazeWall : public platform::Component {
public:
    bool OnTheEdge = false;

    void DeclareFields(platform::FieldVisitor& v) override { v("OnTheEdge", OnTheEdge); }
};

}  // namespace game
