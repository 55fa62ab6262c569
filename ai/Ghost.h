#pragma once
// Stops a ghost in its tracks when the player takes its own book. What the ghost does next is
// its state machine's business: it sees that the ghost no longer holds its book.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace game {

class AIMover;
class BookCollisionHandler;

class Ghost : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    // Subscribes StopOnBookTaken to the pick-up trigger of the ghost's own book and takes the
    // AIMover of its own object.
    void OnStart() override;
    void OnDestroy() override;

    // The listener of OnTakingBook: drops the ghost's current path.
    void StopOnBookTaken(BookCollisionHandler& collision);

private:
    platform::Ref<BookCollisionHandler> _bookCollisionHandler;
    AIMover* _mover = nullptr;
    bool _subscribed = false;
};

}  // namespace game
