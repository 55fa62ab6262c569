/*
 * Reads SavePrefs::SeedNumber once, so a changed number shows only after OnStart runs again.
 */
#include "screens/LevelNumber.h"

#include <string>

#include "platform/ui/Text.h"
#include "settings/SavePrefs.h"

namespace game {

void LevelNumber::OnStart() {
    _levelText = GetComponent<platform::Text>();
    if (_levelText) _levelText->text = "LEVEL " + std::to_string(SavePrefs::SeedNumber);
}

}  // namespace game
