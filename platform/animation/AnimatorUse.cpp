/*
 * Compares the parameters that components send with those their animators' controllers declare,
 * and words each mismatch as a problem. Each use is checked on its own and adds at most one
 * problem, in list order. The two helpers only supply wording: a kind's name and an object's place
 * in the scene.
 */
#include "platform/animation/AnimatorUse.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {

const char* KindName(AnimatorParameterKind kind) {
    switch (kind) {
        case AnimatorParameterKind::Trigger:
            return "trigger";
        case AnimatorParameterKind::Bool:
            return "bool";
        case AnimatorParameterKind::Float:
            return "float";
    }
    return "parameter";
}

// "Root/Child/Object": the object's place in the scene, by name.
std::string PathOf(const SceneObject& object) {
    std::string path = object.Name();
    // Each parent's name goes in front, so "Door" under "Hall" under "Root" gives
    // "Root/Hall/Door".
    for (const Transform* up = object.GetTransform().Parent(); up; up = up->Parent())
        path = up->Object().Name() + "/" + path;
    return path;
}

}  // namespace

void CheckAnimatorUses(const std::vector<AnimatorUse>& uses,
                       std::vector<ComponentRegistry::ValueProblem>& problems) {
    for (const AnimatorUse& use : uses) {
        if (!use.animator) continue;
        const AnimatorController* controller = use.animator->controller.Get();
        const std::string wanted = std::string("a controller with the ") + KindName(use.kind) +
                                   " \"" + use.parameter + "\", which this component sends";
        const std::string where = "the Animator on \"" + PathOf(use.animator->Object()) + "\"";
        if (!controller) {
            problems.push_back({use.field, where + " has no controller", wanted});
            continue;
        }
        const int i = controller->FindParameter(use.parameter);
        // The index test must come first, as FindParameter gives -1 for an unknown name.
        if (i >= 0 && controller->parameters[static_cast<std::size_t>(i)].kind == use.kind) continue;
        const std::string& name = use.animator->controller.Name();
        // One message covers both failures: for "Move" sent as a trigger, a bool of that name
        // gives `whose "Move" is a bool`, and an index of -1 gives `without "Move"`.
        problems.push_back(
            {use.field,
             where + " plays controller \"" + name + "\"" +
                 (i >= 0 ? std::string(", whose \"") + use.parameter + "\" is a " +
                               KindName(controller->parameters[static_cast<std::size_t>(i)].kind)
                         : std::string(" without \"") + use.parameter + "\""),
             wanted});
    }
}

}  // namespace platform
