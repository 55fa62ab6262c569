#pragma once
// The level label: at start shows "LEVEL " and the number of the level being played, on the
// text label of its own object. It is not updated afterwards.
#include "platform/core/Component.h"

namespace platform {
class Text;
}

namespace game {

class LevelNumber : public platform::Component {
public:
    void OnStart() override;

private:
    platform::Text* _levelText = nullptr;
};

}  // namespace game
