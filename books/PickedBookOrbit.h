#pragma once
// The ring of book copies around the player, on the orbit root (an object that follows the
// player's x and z at its own height). Each vanished book comes back as a closed copy in the
// first free place of the turning ring; while the player sees the copy's ghost the place
// leaves the ring, rises to its raise slot in front of him, opens and faces the ghost; when
// the ghost leaves his view the copy closes and glides back. When the player dies every
// container disappears and the orbit stops for good. Up to three copies are shown; the third
// turns place 1 to yaw 120 to make room.
//
// Every physics step: follow, turn the ring by 2 degrees, then run each place's stage in list
// order. Sight reports change stages only; the step carries them out.
#include <vector>

#include "platform/animation/AnimatorUse.h"
#include <vector>

#include "books/BookAxis.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "units/PlayerFOW.h"

namespace game {

class BookDeactivating;
class UnitInfo;

class PickedBookOrbit : public platform::Component {
public:
    void DeclareFields(platform::FieldVisitor& v) override;
    // Subscribes to the followed unit's death and sight (when it has them) and to the
    // disappearance of every listed book.
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnDestroy() override;
    // The animator names this component sends, for the load-time check (platform/animation/AnimatorUse.h).
    void AnimatorUses(std::vector<platform::AnimatorUse>& out) const;
    // A listed book without a model to clone, or whose model has no animator, would bring no
    // copy back (or one that never opens): one problem each, for the load-time check.
    void CopyProblems(std::vector<platform::ComponentRegistry::ValueProblem>& problems) const;

    // Listener of OnBookDisappearing: clones the book's model, closed, into the first place
    // with an empty container; nothing when every place is taken or the orbit has stopped.
    void AddBookToOrbit(BookDeactivating& bookDeactivator);
    // Listener of OnSeeingTargets: the places of these ghosts on the ring side start rising.
    void TakeBookFromOrbit(const TargetList& ghosts);
    // Listener of OnNotSeeingTargets: the raised places of these ghosts (or of a destroyed
    // ghost) start returning.
    void ReturnBookToOrbit(const TargetList& ghosts);
    // Listener of the followed unit's OnDying: hides every container and stops the orbit.
    void DeactivateOrbit(UnitInfo& info);

    const platform::RefList<BookAxis>& BookAxes() const { return _bookAxes; }
    // The copies placed so far, in placing order.
    const std::vector<platform::Ref<platform::SceneObject>>& PickedBooks() const {
        return _pickedBooks;
    }

private:
    void StagesHandler(BookAxis& axis);
    void SetThreeBookAxes(BookAxis& axisToRotate, BookAxis& axisToAppear);
    // Every frame turns the axis's local rotation towards `angle` by the frame time as
    // fraction; within 2 degrees it snaps and ends. Ends with the orbit's object.
    platform::Routine RotateAxis(platform::Transform& axis, platform::Quat angle);
    // Where the place rises to: its own x and z at its raise slot's height. Writes the
    // container offset for that slot into bookOffset.
    platform::Vec3 GetPositionToMove(BookAxis& axis, platform::Vec3& bookOffset) const;
    void TiltBookByLocalX(platform::Transform& book, float angle) const;
    static platform::Quat GetRotationToTarget(const platform::Transform& self,
                                              const platform::Transform* target);
    // Index of the place among the raised ones, or -1.
    int AscendIndex(const platform::Transform& place) const;

    platform::Ref<platform::Transform> _objToFollow;  // the player
    platform::RefList<BookAxis> _bookAxes;            // the ring places, in order
    platform::Ref<platform::Transform> _bookOrbit;    // the turning ring
    platform::RefList<platform::Transform> _bookSlots;  // the three raise slots
    platform::RefList<BookDeactivating> _spawnedBooks;  // every book of the level
    std::vector<platform::Ref<platform::SceneObject>> _pickedBooks;
    std::vector<platform::Ref<platform::Transform>> _ascendingBooks;  // in leaving order
    platform::Ref<UnitInfo> _objInfo;
    platform::Ref<PlayerFOW> _objFOW;
    float _rotationSpeed = 8.0f;  // rate of the raising motions, per second
    bool _stopped = false;        // set when the followed unit died
    bool _subscribed = false;
};

}  // namespace game
