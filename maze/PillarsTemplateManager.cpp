#include "maze/PillarsTemplateManager.h"

#include "platform/core/Random.h"

namespace game {

void PillarsTemplateManager::OnStart() {
    // An empty list is a data fault; drawing from it would index nothing.
    if (_templates.empty()) return;
    const int k = platform::Random::Range(0, static_cast<int>(_templates.size()));
    if (platform::SceneObject* chosen = _templates[static_cast<std::size_t>(k)].Get())
        chosen->SetActive(true);
}

int PillarsTemplateManager::ActiveIndex() const {
    for (std::size_t i = 0; i < _templates.size(); ++i) {
        if (_templates[i] && _templates[i]->ActiveSelf()) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace game
