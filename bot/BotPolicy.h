#pragma once
// What the bot means to do next. It first takes every book, walking the maze's cells on the
// route that crosses the fewest fans and scent circles and standing still while the next cell
// is watched; then it hunts the ghosts, whose books have all vanished, and corners them.
#include "bot/BotCells.h"
#include "bot/BotEyes.h"
#include "bot/BotRoutes.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace bot {

class BotPolicy {
public:
    // Walk: `heading` is the unit floor direction (x, z) to walk now. Wait: stand still (not
    // where it can plan, or the next cell is watched). AllCaught: every ghost vanished after
    // the books were taken, the level is won.
    enum class Plan { Walk, Wait, AllCaught };

    // What the bot has to go on in this frame.
    struct Sight {
        platform::Scene& scene;
        BotEyes& eyes;
        const BotCells& cells;
        BotRoutes& routes;
        double now;     // the level time of the frame
        int defeats;    // defeats since the last won level: the bot varies its route by this many
    };

    // The plan for a player standing at `from`.
    Plan Next(const Sight& sight, const platform::Vec3& from, platform::Vec2& heading);

private:
    enum class Step { Walk, Wait, Collected };

    Step CollectBooks(const Sight& sight, const platform::Vec3& from, platform::Vec2& heading);
    Step HuntGhosts(const Sight& sight, const platform::Vec3& from, platform::Vec2& heading);
    // The heading towards the nearest unwatched cell well away from the ghosts that still
    // guard their books; false when there is none.
    bool Flee(const Sight& sight, const platform::Vec3& from, int here, platform::Vec2& heading);

    bool _collected = false;  // no book is left lying
    // The book position aimed at; kept until that book is taken so two near books cannot
    // make the bot dither between them.
    bool _hasTarget = false;
    platform::Vec3 _target{0.0f};
    // Since when the bot stands still for a watched cell ahead; it goes anyway after a while.
    double _waitingSince = -1.0;
    double _committedUntil = -1.0;  // until then it neither waits nor flees
    double _onPreySince = -1.0;     // since when it stands on the hunted ghost
    double _backOffUntil = -1.0;    // until then it steps back from the hunted ghost
};

}  // namespace bot
