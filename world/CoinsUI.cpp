/*
 * Passes the given text unchanged to the label, or does nothing without one.
 */
#include "world/CoinsUI.h"

#include "platform/ui/Text.h"

namespace game {

void CoinsUI::DeclareFields(platform::FieldVisitor& v) {
    v("_counter", _counter);
}

void CoinsUI::ChangeDisplayValue(const std::string& value) {
    if (_counter) _counter->text = value;
}

}  // namespace game
