#pragma once
// What the bot looks at every frame (the units, the books and the buttons it taps), listed
// once per attempt: the lists are walked again only when the scene's objects change, as when
// an attempt is loaded or a book's copy joins the orbit.
#include "platform/core/ComponentList.h"
#include "screens/LoadLevelButton.h"
#include "screens/ScreenButtons.h"
#include "units/Book.h"
#include "units/UnitInfo.h"

namespace bot {

struct SeenLists {
    platform::ComponentList<game::UnitInfo> units;
    platform::ComponentList<game::Book> books;
    platform::ComponentList<game::LoadLevelButton> loadLevelButtons;
    platform::ComponentList<game::ResumeButton> resumeButtons;
    platform::ComponentList<game::SubstrateToActivateGameplay> substrates;
};

}  // namespace bot
