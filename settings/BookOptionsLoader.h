#pragma once
// The books' tuning loader (see OptionsLoader).

#include "platform/core/Fields.h"
#include "settings/BookOptions.h"
#include "settings/OptionsLoader.h"

namespace game {

void DeclareOptionFields(platform::FieldVisitor& v, BookOptions& o);

using BookOptionsLoader = OptionsLoader<BookOptions>;

}  // namespace game
