/*
 * Fills the book bar by consuming the declared slot list from its front, so what remains in the
 * list is what is still free.
 */
#include "books/UIBooksHandler.h"

#include "platform/core/Scene.h"
#include "platform/data/AssetLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace game {

void UIBooksHandler::DeclareFields(platform::FieldVisitor& v) {
    v("_bookSlots", _bookSlots);
}

void UIBooksHandler::SetBookIcon(const std::string& sprite) {
    auto& slots = _bookSlots.Items();
    if (slots.empty()) return;
    if (platform::Image* slot = slots.front().Get()) {
        std::shared_ptr<platform::Sprite> picture;
        if (const auto* library = GetScene().FindService<platform::AssetLibrary>())
            picture = library->Find<platform::Sprite>("sprites", sprite);
        slot->sprite.Assign(sprite, std::move(picture));
        ++_filledSlots;
    }
    // Also drops a slot whose reference gave null: that pick-up goes uncounted, but the next one
    // moves on to the following slot.
    slots.erase(slots.begin());
}

}  // namespace game
