#pragma once
// The book bar of the play screen: icon slots filled left to right, one per picked book. A
// filled slot stays filled for the rest of the level; pick-ups beyond the slots show nothing.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"

namespace game {

class UIBooksHandler : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;

    // Shows the sprite named `sprite` (an asset of the scene's "sprites") in the first free
    // slot and takes that slot off the free list. Without a free slot nothing changes; a name
    // the scene does not define still fills the slot, with a plain rectangle.
    void SetBookIcon(const std::string& sprite);

    // The slots still free, left to right.
    const platform::RefList<platform::Image>& BookSlots() const { return _bookSlots; }
    // Slots filled so far in this level.
    int FilledSlots() const { return _filledSlots; }

private:
    platform::RefList<platform::Image> _bookSlots;
    int _filledSlots = 0;
};

}  // namespace game
