#pragma once
// The on-screen wallet counter: a text label showing the value it is given.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

namespace game {

class CoinsUI : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    void ChangeDisplayValue(const std::string& value);
    const platform::Text* Counter() const { return _counter.Get(); }

private:
    platform::Ref<platform::Text> _counter;
};

}  // namespace game
