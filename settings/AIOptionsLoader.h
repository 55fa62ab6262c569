#pragma once
// The ghosts' tuning loader (see OptionsLoader).

#include "platform/core/Fields.h"
#include "settings/AIOptions.h"
#include "settings/OptionsLoader.h"

template <>
struct platform::EnumNames<game::PatrolAreaMode> {
    static constexpr const char* values[] = {"Chunk", "Book"};
};

namespace game {

void DeclareOptionFields(platform::FieldVisitor& v, AIOptions& o);

using AIOptionsLoader = OptionsLoader<AIOptions>;

}  // namespace game
