/*
 * Ties the screen components to the names the scene loader knows them by, then attaches what is
 * checked and reported about them. Registrations, value checks and animator requirements are
 * linked by the name string alone, so each string used further down has to repeat one registered
 * above.
 */
#include "screens/RegisterScreens.h"
#include "screens/ScreensReport.h"
#include "platform/animation/AnimatorUse.h"

#include "platform/data/ComponentRegistry.h"
#include "screens/AnalyticsStarter.h"
#include "screens/ButtonClickEffect.h"
#include "screens/DefeatMenu.h"
#include "screens/JoystickHandler.h"
#include "screens/LevelChooser.h"
#include "screens/LevelNumber.h"
#include "screens/LoadLevelButton.h"
#include "screens/NewJoystickHandler.h"
#include "screens/PauseMenu.h"
#include "screens/ProgressNotice.h"
#include "screens/ScreenButtons.h"
#include "screens/SettingsMenu.h"
#include "screens/TutorialUI.h"
#include "screens/UIMoveHandler.h"
#include "screens/VictoryMenu.h"

namespace game {

void RegisterScreens(platform::ComponentRegistry& registry) {
    // The string is independent of the C++ class name: renaming a class leaves it as it is, while
    // changing the string changes what a level has to write.
    registry.Register<UIMoveHandler>("UIMoveHandler");
    registry.Register<VictoryMenu>("VictoryMenu");
    registry.Register<DefeatMenu>("DefeatMenu");
    registry.Register<LoadLevelButton>("LoadLevelButton");
    registry.Register<PauseMenu>("PauseMenu");
    registry.Register<PauseMenuButton>("PauseMenuButton");
    registry.Register<ResumeButton>("ResumeButton");
    registry.Register<MainMenuButton>("MainMenuButton");
    registry.Register<SubstrateToActivateGameplay>("SubstrateToActivateGameplay");
    registry.Register<LevelNumber>("LevelNumber");
    registry.Register<TutorialUI>("TutorialUI");
    registry.Register<ButtonClickEffect>("ButtonClickEffect");
    registry.Register<ExitButton>("ExitButton");
    registry.Register<AnalyticsStarter>("AnalyticsStarter");
    registry.Register<ProgressNotice>("ProgressNotice");
    registry.Register<SettingsMenu>("SettingsMenu");
    registry.Register<LevelChooser>("LevelChooser");
    registry.Register<LevelChooserButton>("LevelChooserButton");
    // The two stick widgets have separate names, so a level picks one by name: the first polls the
    // raw pointer, the second receives pointer events.
    registry.Register<JoystickHandler>("JoystickHandler");
    registry.Register<NewJoystickHandler>("NewJoystickHandler");
    // The cast to VictoryMenu relies on the check being attached to the name under which that type
    // is registered. An empty ghost list adds one problem, made of the field, the value found and
    // what was expected.
    registry.AddValueCheck("VictoryMenu", [](const platform::Component& values, auto& problems) {
        if (!static_cast<const VictoryMenu&>(values).GhostsListed()) {
            problems.push_back({"_ghosts", "[]", "at least one ghost: a level nobody can win is refused"});
        }
    });
    // The components named here send animator triggers by name. LoadLevelButton and PauseMenu list
    // theirs in AnimatorUses, so a trigger added to their code has to be added to that list too
    // for the check to cover it.
    platform::RequireAnimatorParameters<VictoryMenu>(registry, "VictoryMenu");
    platform::RequireAnimatorParameters<DefeatMenu>(registry, "DefeatMenu");
    platform::RequireAnimatorParameters<TutorialUI>(registry, "TutorialUI");
    platform::RequireAnimatorParameters<LoadLevelButton>(registry, "LoadLevelButton");
    platform::RequireAnimatorParameters<PauseMenu>(registry, "PauseMenu");
    // What the level report says about this folder's components.
    AddScreensReport(registry);
}

}  // namespace game
