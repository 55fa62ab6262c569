/*
 * Moves the copies of vanished books between a turning ring and a raised position by the followed
 * object. Events only place copies or change a place's stage: AddBookToOrbit fills the first free
 * place, and the two sight listeners ask for ascent or return. The physics step does the motion,
 * with StagesHandler taking each place through its stages. The raised places share
 * _ascendingBooks, whose order decides which slot each one takes. The death of the followed unit
 * stops the orbit for good.
 */
#include "books/PickedBookOrbit.h"

#include <algorithm>
#include <cmath>

#include "books/BookDeactivating.h"
#include "effects/IdleRotater.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "units/Book.h"
#include "units/UnitInfo.h"

namespace game {

namespace {

using platform::Quat;
using platform::Vec3;

constexpr float kRingTurnDegrees = 2.0f;       // per physics step
// Each rate times the time step is the share of the remaining way covered in that step: 2.5 at
// 0.02 s gives 5 percent. Such a glide only comes closer and closer, which is why the thresholds
// below end it with a snap.
constexpr float kReturnRate = 2.5f;            // per second, the glide back onto the ring
constexpr float kSlotChangeRate = 2.0f;        // per second, a raised copy changing slot
constexpr float kTiltRate = 15.0f;             // per second
constexpr float kRaisedTiltDegrees = 25.0f;    // lean of a raised container about local x
constexpr float kOpenWithinDegrees = 40.0f;    // the copy opens once this close to facing
constexpr float kSettledDegrees = 1.0f;        // a turn this close counts as done
constexpr float kThirdPlaceTurnSnapDegrees = 2.0f;
constexpr float kThirdPlaceYawDegrees = 120.0f;
constexpr float kSlotReachedDistance = 0.01f;  // world units
constexpr float kClosingSpeedReturning = 1.0f;
constexpr float kClosingSpeedOpening = 2.0f;
const Vec3 kCopyEulerDegrees{-20.0f, 180.0f, 0.0f};

// Angle in degrees between two rotations, taken without the loss of acos near zero.
float RotationAngle(const Quat& a, const Quat& b) {
    const Quat d = glm::conjugate(a) * b;
    // The absolute w makes a quaternion and its negative, which are the same rotation, give the
    // same angle, from 0 to 180. A quarter turn has v and w both about 0.707, so atan2 gives 45
    // degrees and doubling gives 90.
    const float v = glm::length(Vec3(d.x, d.y, d.z));
    return glm::degrees(2.0f * std::atan2(v, std::fabs(d.w)));
}

}  // namespace

void PickedBookOrbit::DeclareFields(platform::FieldVisitor& v) {
    v("_objToFollow", _objToFollow);
    v("_bookAxes", _bookAxes);
    v("_bookOrbit", _bookOrbit);
    v("_bookSlots", _bookSlots);
    v("_spawnedBooks", _spawnedBooks);
}

void PickedBookOrbit::OnStart() {
    if (_objToFollow) {
        _objInfo = _objToFollow->Object().GetComponent<UnitInfo>();
        if (_objInfo) _objInfo->OnDying.Subscribe(this, &PickedBookOrbit::DeactivateOrbit);
        _objFOW = _objToFollow->Object().GetComponent<PlayerFOW>();
        if (_objFOW) {
            _objFOW->OnSeeingTargets.Subscribe(this, &PickedBookOrbit::TakeBookFromOrbit);
            _objFOW->OnNotSeeingTargets.Subscribe(this, &PickedBookOrbit::ReturnBookToOrbit);
        }
    }
    for (const platform::Ref<BookDeactivating>& book : _spawnedBooks) {
        if (book) book->OnBookDisappearing.Subscribe(this, &PickedBookOrbit::AddBookToOrbit);
    }
    _subscribed = true;
}

void PickedBookOrbit::OnDestroy() {
    if (!_subscribed) return;
    if (_objInfo) _objInfo->OnDying.Unsubscribe(this, &PickedBookOrbit::DeactivateOrbit);
    if (_objFOW) {
        _objFOW->OnSeeingTargets.Unsubscribe(this, &PickedBookOrbit::TakeBookFromOrbit);
        _objFOW->OnNotSeeingTargets.Unsubscribe(this, &PickedBookOrbit::ReturnBookToOrbit);
    }
    for (const platform::Ref<BookDeactivating>& book : _spawnedBooks) {
        if (book) book->OnBookDisappearing.Unsubscribe(this, &PickedBookOrbit::AddBookToOrbit);
    }
    _subscribed = false;
}

void PickedBookOrbit::OnPhysicsStep() {
    platform::Transform& root = GetTransform();
    if (_objToFollow) {
        // The root takes over x and z and keeps its own height. Root and ring move before the
        // stages run, so the stages work with this step's poses of both.
        const Vec3 followed = _objToFollow->Position();
        root.SetPosition({followed.x, root.Position().y, followed.z});
    }
    if (_bookOrbit) {
        _bookOrbit->SetRotation(glm::normalize(
            _bookOrbit->Rotation() * platform::AngleAxis(kRingTurnDegrees, platform::kWorldUp)));
    }
    for (const platform::Ref<BookAxis>& axis : _bookAxes) {
        if (axis) StagesHandler(*axis);
    }
}

void PickedBookOrbit::AddBookToOrbit(BookDeactivating& bookDeactivator) {
    // A book that vanishes after the player died brings no copy back to a stopped orbit.
    if (_stopped) return;
    BookAxis* place = nullptr;
    for (const platform::Ref<BookAxis>& axis : _bookAxes) {
        if (axis && axis->BookContainer && axis->BookContainer->ChildCount() == 0) {
            place = axis.Get();
            break;
        }
    }
    if (!place) return;
    const Book* book = bookDeactivator.GetComponent<Book>();
    if (!book || !book->BookModel) return;

    const Quat copyRotation = platform::EulerToRotation(kCopyEulerDegrees);
    platform::Transform& container = *place->BookContainer;
    platform::SceneObject& copy =
        GetScene().Instantiate(*book->BookModel, &container, container.Position(), copyRotation);
    if (auto* spin = copy.GetComponentInChildren<IdleRotater>(/*includeInactive=*/true))
        spin->SetEnabled(false);
    copy.SetActive(true);

    place->BookAnimator = copy.GetComponentInChildren<platform::Animator>(/*includeInactive=*/true);
    // Owner no longer serves here, as the pick-up gave the book to the player; DefaultOwner still
    // leads to the ghost the copy has to face.
    place->BoundGhost = book->DefaultOwner ? &book->DefaultOwner->GetTransform() : nullptr;
    copy.GetTransform().SetLocalPosition(Vec3(0.0f));
    copy.GetTransform().SetLocalRotation(copyRotation);
    if (place->BookAnimator) place->BookAnimator->SetTrigger("Deactivate");
    place->BookIsClosed = true;

    _pickedBooks.emplace_back(&copy);
    // From the third copy on, the place at index 1 is turned to 120 degrees while the new one
    // appears. Raised copies count too, as no entry leaves _pickedBooks when a copy ascends.
    if (_pickedBooks.size() >= 3 && _bookAxes.size() > 1 && _bookAxes[1]) {
        SetThreeBookAxes(*_bookAxes[1], *place);
    } else {
        place->BookAppear();
    }
}

void PickedBookOrbit::SetThreeBookAxes(BookAxis& axisToRotate, BookAxis& axisToAppear) {
    StartRoutine(RotateAxis(axisToRotate.GetTransform(),
                            platform::EulerToRotation({0.0f, kThirdPlaceYawDegrees, 0.0f})));
    // Set at once, while the routine is still turning: a place that returns to the ring in the
    // meantime heads for the new yaw.
    axisToRotate.AngleInOrbit = kThirdPlaceYawDegrees;
    axisToAppear.BookAppear();
}

platform::Routine PickedBookOrbit::RotateAxis(platform::Transform& axis, Quat angle) {
    // The Ref reads null once the transform is destroyed, which ends the loop; the plain reference
    // would dangle after a wait.
    const platform::Ref<platform::Transform> turning(axis);
    while (turning) {
        if (RotationAngle(turning->LocalRotation(), angle) <= kThirdPlaceTurnSnapDegrees) {
            turning->SetLocalRotation(angle);
            co_return;
        }
        // With the frame time as the factor, the remaining angle shrinks to about 37 percent a
        // second. A turn of 60 degrees thus reaches the 2 degree snap after roughly 3.4 seconds.
        turning->SetLocalRotation(
            platform::Slerp(turning->LocalRotation(), angle, Time().DeltaTime()));
        co_await platform::NextFrame();
    }
}

void PickedBookOrbit::TakeBookFromOrbit(const TargetList& ghosts) {
    if (_pickedBooks.empty()) return;
    for (const platform::Ref<platform::Transform>& ghost : ghosts) {
        for (const platform::Ref<BookAxis>& axis : _bookAxes) {
            // A place already on the raised side is left alone, so a repeated sighting does not
            // start its ascent again. One still gliding back is turned round, and a ghost with two
            // copies raises both.
            if (axis && axis->BookAnimator && axis->BoundGhost && axis->BoundGhost == ghost &&
                axis->CurrentStage <= OrbitalBookStages::InOrbit)
                axis->CurrentStage = OrbitalBookStages::StartAscending;
        }
    }
}

// The counterpart of TakeBookFromOrbit: a place at IsAscending (4) falls back to StartReturning
// (0), while one at InOrbit (2) is not touched. A return may thus begin before the ascent is
// finished.
void PickedBookOrbit::ReturnBookToOrbit(const TargetList& ghosts) {
    if (_pickedBooks.empty()) return;
    for (const platform::Ref<platform::Transform>& ghost : ghosts) {
        for (const platform::Ref<BookAxis>& axis : _bookAxes) {
            // A place's ghost reads null only once it was destroyed: a placed copy always
            // binds the ghost of its book.
            if (axis && axis->BookAnimator && (!axis->BoundGhost || axis->BoundGhost == ghost) &&
                axis->CurrentStage >= OrbitalBookStages::StartAscending)
                axis->CurrentStage = OrbitalBookStages::StartReturning;
        }
    }
}

void PickedBookOrbit::DeactivateOrbit(UnitInfo& /*info*/) {
    for (const platform::Ref<BookAxis>& axis : _bookAxes) {
        if (axis) axis->BookDisappear();
    }
    // Disabling stops the hooks but not the routines: the turn of place 1 is stopped here so
    // that all motion ends.
    SetEnabled(false);
    StopAllRoutines();
    _stopped = true;
}

// Runs one stage per call: a stage set in a case takes effect at the next physics step. A missing
// animator leaves out only the triggers and the speed, not the motion.
void PickedBookOrbit::StagesHandler(BookAxis& axis) {
    platform::Transform& place = axis.GetTransform();
    platform::Transform* container = axis.BookContainer.Get();
    if (!container) return;
    const float dt = Time().DeltaTime();
    platform::Animator* copy = axis.BookAnimator.Get();

    switch (axis.CurrentStage) {
        case OrbitalBookStages::StartReturning: {
            // Keeping the world pose avoids a jump when the parent changes; the glide in
            // IsReturning then works off the difference in the ring's own space.
            place.SetParent(_bookOrbit.Get(), /*keepWorld=*/true);
            if (!axis.BookIsClosed) {
                if (copy) {
                    copy->SetTrigger("Deactivate");
                    copy->SetFloat("ClosingSpeedMult", kClosingSpeedReturning);
                }
                axis.BookIsClosed = true;
            }
            // Erasing closes the gap in the order. With A, B and C raised, A's return moves B from
            // index 1 to 0 and C from 2 to 1, and WasAscended then slides them to their new slots.
            std::erase_if(_ascendingBooks, [&](const platform::Ref<platform::Transform>& t) {
                return t.Get() == &place;
            });
            axis.CurrentStage = OrbitalBookStages::IsReturning;
            axis.IndexOfAscend = -1;
            break;
        }
        case OrbitalBookStages::IsReturning: {
            // The yaw is relative to the ring, so the goal stands still for the place although the
            // ring keeps turning.
            const Quat ringYaw = platform::EulerToRotation({0.0f, axis.AngleInOrbit, 0.0f});
            const Vec3 onRing = container->LocalPosition();
            const Vec3 ringOffset{onRing.x, onRing.y,
                                  !_bookSlots.empty() && _bookSlots[0]
                                      ? _bookSlots[0]->LocalPosition().z
                                      : onRing.z};
            const float glide = kReturnRate * dt;
            place.SetLocalRotation(platform::Slerp(place.LocalRotation(), ringYaw, glide));
            place.SetLocalPosition(platform::Lerp(place.LocalPosition(), Vec3(0.0f), glide));
            container->SetLocalPosition(platform::Lerp(onRing, ringOffset, _rotationSpeed * dt));
            TiltBookByLocalX(*container, 0.0f);
            // The turn alone decides when the return is over; what is left of the position glides
            // is closed in the same step.
            if (RotationAngle(place.LocalRotation(), ringYaw) < kSettledDegrees) {
                place.SetLocalPosition(Vec3(0.0f));
                container->SetLocalPosition(ringOffset);
                place.SetLocalRotation(ringYaw);
                axis.CurrentStage = OrbitalBookStages::InOrbit;
            }
            break;
        }
        case OrbitalBookStages::InOrbit:
            break;
        case OrbitalBookStages::StartAscending:
            // Under the root the place still travels with the followed object but is no longer
            // carried round by the ring.
            place.SetParent(&GetTransform(), /*keepWorld=*/true);
            _ascendingBooks.emplace_back(&place);
            axis.CurrentStage = OrbitalBookStages::IsAscending;
            break;
        case OrbitalBookStages::IsAscending: {
            Vec3 offset(0.0f);
            const Quat facing = GetRotationToTarget(place, axis.BoundGhost.Get());
            const Vec3 raised = GetPositionToMove(axis, offset);
            place.SetRotation(platform::Slerp(place.Rotation(), facing, _rotationSpeed * dt));
            place.SetPosition(platform::Lerp(place.Position(), raised, _rotationSpeed * dt));
            container->SetLocalPosition(
                platform::Lerp(container->LocalPosition(), offset, _rotationSpeed * dt));
            TiltBookByLocalX(*container, kRaisedTiltDegrees);
            const float left = RotationAngle(place.Rotation(), facing);
            // The copy begins to open while the last 40 degrees are still being turned. The flag
            // flips even without an animator, and it keeps the trigger from being sent again each
            // step.
            if (axis.BookIsClosed && left < kOpenWithinDegrees) {
                if (copy) {
                    copy->SetTrigger("Activate");
                    copy->SetFloat("ClosingSpeedMult", kClosingSpeedOpening);
                }
                axis.BookIsClosed = false;
            }
            if (left < kSettledDegrees) {
                place.SetPosition(raised);
                container->SetLocalPosition(offset);
                // From here the followed object carries the place directly. The identity rotation
                // lasts only until the next step, when WasAscended turns the place to its ghost.
                place.SetParent(_objToFollow.Get(), /*keepWorld=*/true);
                place.SetLocalRotation(platform::IdentityRotation());
                axis.IndexOfAscend = AscendIndex(place);
                axis.CurrentStage = OrbitalBookStages::WasAscended;
            }
            break;
        }
        case OrbitalBookStages::WasAscended: {
            const int index = AscendIndex(place);
            // For up to three raised places the slot equals the index, so a changed index means a
            // new slot. The old index is kept until the place is within 0.01 of its goal, so the
            // glide goes on step after step.
            if (axis.IndexOfAscend != index) {
                Vec3 offset(0.0f);
                const Vec3 raised = GetPositionToMove(axis, offset);
                place.SetPosition(platform::Lerp(place.Position(), raised, kSlotChangeRate * dt));
                container->SetLocalPosition(
                    platform::Lerp(container->LocalPosition(), offset, kSlotChangeRate * dt));
                if (platform::Distance(place.Position(), raised) < kSlotReachedDistance) {
                    place.SetPosition(raised);
                    container->SetLocalPosition(offset);
                    axis.IndexOfAscend = index;
                }
            }
            place.SetRotation(GetRotationToTarget(place, axis.BoundGhost.Get()));
            break;
        }
    }
}

// Splits the slot into a height for the place and a depth for the container. For a place at (4, 1,
// 7), a container at local (0, 0.1, 3) and a slot at world height 1.5 and local z 2, it returns
// (4, 1.5, 7) and sets bookOffset to (0, 0.1, 2).
platform::Vec3 PickedBookOrbit::GetPositionToMove(BookAxis& axis, Vec3& bookOffset) const {
    const platform::Transform& place = axis.GetTransform();
    const std::size_t n = _ascendingBooks.size();
    // One raised place, or more than three, uses slot 0; so does a place that AscendIndex does not
    // find.
    const bool shared = n == 2 || n == 3;
    const int i = shared ? AscendIndex(place) : 0;
    std::size_t slot = 0;
    if (n == 3 && i == 2) {
        slot = 2;
    } else if (shared && i == 1) {
        slot = 1;
    }
    const platform::Transform* container = axis.BookContainer.Get();
    const Vec3 local = container ? container->LocalPosition() : Vec3(0.0f);
    const Vec3 at = place.Position();
    if (slot >= _bookSlots.size() || !_bookSlots[slot]) {
        bookOffset = local;
        return at;
    }
    const platform::Transform& s = *_bookSlots[slot];
    bookOffset = {local.x, local.y, s.LocalPosition().z};
    return {at.x, s.Position().y, at.z};
}

void PickedBookOrbit::TiltBookByLocalX(platform::Transform& book, float angle) const {
    const Vec3 e = book.LocalEulerAngles();
    // Yaw and roll are kept as they are. At 0.02 s the factor is 0.3, so a lean of 25 degrees
    // takes about ten steps.
    const Quat target = platform::EulerToRotation({angle, e.y, e.z});
    Quat r = platform::Slerp(book.LocalRotation(), target, kTiltRate * Time().DeltaTime());
    if (RotationAngle(r, target) < kSettledDegrees) r = target;
    book.SetLocalRotation(r);
}

Quat PickedBookOrbit::GetRotationToTarget(const platform::Transform& self,
                                         const platform::Transform* target) {
    // Without its ghost (destroyed) the place keeps its heading until the sight sends it back.
    if (!target) return self.Rotation();
    const Vec3 from = self.Position();
    const Vec3 to = target->Position();
    // The height difference is dropped so that the place only yaws; the lean comes from
    // TiltBookByLocalX on the container.
    return platform::LookRotation(
        platform::NormalizedOrZero(Vec3(to.x - from.x, 0.0f, to.z - from.z)));
}

int PickedBookOrbit::AscendIndex(const platform::Transform& place) const {
    for (std::size_t i = 0; i < _ascendingBooks.size(); ++i) {
        if (_ascendingBooks[i].Get() == &place) return static_cast<int>(i);
    }
    return -1;
}

// Reports books the orbit could not use. Without a BookModel AddBookToOrbit makes no copy; without
// an Animator the copy would stay on the ring, because the sight listeners pass over places that
// have none.
void PickedBookOrbit::CopyProblems(
    std::vector<platform::ComponentRegistry::ValueProblem>& problems) const {
    for (const platform::Ref<BookDeactivating>& entry : _spawnedBooks) {
        if (!entry) continue;
        const Book* book = entry->GetComponent<Book>();
        const std::string name = "\"" + entry->Object().Name() + "\"";
        if (!book || !book->BookModel) {
            problems.push_back({"_spawnedBooks", name + " has no Book with a BookModel",
                                "books whose Book names the model the orbit clones (BookModel)"});
        } else if (!book->BookModel->GetComponentInChildren<platform::Animator>(true)) {
            problems.push_back({"_spawnedBooks",
                                name + "'s BookModel \"" + book->BookModel->Name() +
                                    "\" has no Animator",
                                "a model with an Animator, which opens and closes the copy"});
        }
    }
}

void PickedBookOrbit::AnimatorUses(std::vector<platform::AnimatorUse>& out) const {
    // Each book's copy is a clone of its model: the names reach the clone's animator, which
    // is the model's.
    for (const platform::Ref<BookDeactivating>& entry : _spawnedBooks) {
        const Book* book = entry ? entry->GetComponent<Book>() : nullptr;
        if (!book || !book->BookModel) continue;
        const platform::Animator* copy =
            book->BookModel->GetComponentInChildren<platform::Animator>(/*includeInactive=*/true);
        // These names have to match what AddBookToOrbit and StagesHandler send, or the check
        // misses a name in use.
        for (const char* trigger : {"Deactivate", "Activate"})
            out.push_back({"_spawnedBooks", copy, trigger, platform::AnimatorParameterKind::Trigger});
        out.push_back({"_spawnedBooks", copy, "ClosingSpeedMult", platform::AnimatorParameterKind::Float});
    }
}

}  // namespace game
