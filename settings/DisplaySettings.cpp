/*
 * Keeps the shadow choice as an integer in Prefs, where any nonzero value reads as on.
 */
#include "settings/DisplaySettings.h"

#include "platform/store/Prefs.h"

namespace game {

bool DisplaySettings::Shadows() { return platform::Prefs::GetInt(kShadowsKey, 1) != 0; }

void DisplaySettings::SetShadows(bool on) { platform::Prefs::SetInt(kShadowsKey, on ? 1 : 0); }

}  // namespace game
