// A ghost's view fan, scent sphere and symbols wired in scene data, as a level lays them out:
// the fields load under their names, and the pieces work together once the ghost is placed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ai/FlairArea.h"
#include "ai/RegisterAI.h"
#include "ai/StagesVisualizationHandler.h"
#include "ai/UnitFieldOfView.h"
#include "books/BookDeactivating.h"
#include "books/RegisterBooks.h"
#include "effects/RegisterEffects.h"
#include "platform/animation/Animator.h"
#include "platform/core/Scene.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Faults.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RegisterRenderAssets.h"
#include "settings/AIOptions.h"
#include "units/RegisterUnits.h"

namespace {

TEST(GhostViewScene, TheFixtureLoadsAndItsPiecesWorkTogether) {
    // The loader creates components by the names registered here, so every type the scene data
    // uses has to be registered before the load.
    platform::ComponentRegistry registry;
    platform::RegisterRenderAssets(registry);
    registry.Register<platform::BoxCollider>("BoxCollider");
    registry.Register<platform::SphereCollider>("SphereCollider");
    game::RegisterUnits(registry);
    game::RegisterAI(registry);
    game::RegisterBooks(registry);
    // The book's vanishing needs its animator, effects and spinning model.
    platform::RegisterAnimation(registry);
    game::RegisterEffects(registry);

    platform::Scene scene;
    game::AIOptions& options = scene.Service<game::AIOptions>();
    // The calm and escape reaches differ, 1.2 against 1.5, so the sphere's radius further down
    // shows which set is in use. They are set before the load, ahead of the ghost's first frame.
    options.Calm.AngleOfView = 90.0f;
    options.Calm.RangeOfView = 4.0f;
    options.Calm.AroundAreaOfView = 1.2f;
    options.Escape.AroundAreaOfView = 1.5f;
    platform::Faults faults;
    // HS_SOURCE_DIR is a string literal joined to the path at compile time, so the test does not
    // depend on the working directory. The assertion ends the test on a failed load, because the
    // lines below use the objects they find by id without checking for null.
    ASSERT_TRUE(platform::SceneLoader(registry).LoadFile(HS_SOURCE_DIR "/tests/ai/ghost-view.json",
                                                         scene, {}, faults))
        << faults.Format();
    platform::SceneObject* ghost = scene.FindById("ghost");
    ghost->SetActive(true);  // placed, as the spawner does
    scene.Frame(platform::Clock::kPhysicsStep);

    auto* fow = ghost->GetComponent<game::UnitFieldOfView>();
    auto* fan = scene.FindById("ghostFan")->GetComponent<platform::MeshRenderer>();
    EXPECT_TRUE(fow->SeesPlayer()) << "one unit behind, within the around reach";
    EXPECT_GT(fow->FanVertexCount(), 362) << "the wall ahead adds its corner points";
    // The renderer must hold the very mesh the view component fills; an equal copy would not
    // follow later passes.
    EXPECT_EQ(fan->RuntimeMesh().get(), fow->FOWMesh());
    // Setting the mode changes nothing on the renderer by itself. The view's next pass swaps the
    // material, hence the extra frame before the check.
    fow->FOWMode = game::FOWMaterial::alarm;
    scene.Frame(platform::Clock::kPhysicsStep);
    ASSERT_NE(fan->GetMaterial(), nullptr);
    EXPECT_FLOAT_EQ(fan->GetMaterial()->colour.x, 0.8f);

    auto* flair = scene.FindById("ghostFlair")->GetComponent<game::FlairArea>();
    EXPECT_FLOAT_EQ(flair->Radius(), 1.2f);
    auto* book = scene.FindById("book")->GetComponent<game::BookDeactivating>();
    // The radius can only change here if the scene data's reference to the book was resolved and
    // the sphere subscribed to that same book.
    book->OnBookDisappearing.Raise(*book);
    EXPECT_FLOAT_EQ(flair->Radius(), 1.5f);

    auto* symbols = scene.FindById("ghostSymbols")->GetComponent<game::StagesVisualizationHandler>();
    // The handler ignores calls made before its start, which the frames above have already run.
    // Showing the fear symbol must also hide the idle one, which proves that both fields were
    // loaded.
    symbols->EnableFearSymbols();
    EXPECT_EQ(symbols->CurrentSymbol(), scene.FindById("symFear"));
    EXPECT_FALSE(scene.FindById("symIdle")->ActiveSelf());
}

}  // namespace
