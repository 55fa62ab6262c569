#pragma once
// The player's tuning loader (see OptionsLoader).

#include "platform/core/Fields.h"
#include "settings/OptionsLoader.h"
#include "settings/PlayerOptions.h"

namespace game {

void DeclareOptionFields(platform::FieldVisitor& v, PlayerOptions& o);

using PlayerOptionsLoader = OptionsLoader<PlayerOptions>;

}  // namespace game
