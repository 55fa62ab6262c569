#pragma once
// A ghost's sight and its drawn view fan, on the ghost's root object. After every frame it
// tests whether the player is in sight in two sectors around the ghost (a front sector of
// AngleOfView reaching RangeOfView, and the rest of the circle reaching AroundAreaOfView),
// then rebuilds the fan mesh: the outline of both sectors cut short by the walls, with wall
// edges between neighbouring rays found by bisection, coloured by FOWMode. When the ghost's
// book has vanished the angle and reaches switch to their escape values, from the next pass.
//
// The fan feeds only the screen: it is not built while nothing is drawn (platform::IsDrawn;
// a report that reads the last screen gets it built once, BuildLastFan), and it is built again
// only when what it shows can have changed: the ghost moved or turned, its view values
// changed, or the walls did. Ghosts move in physics steps, so a display that draws more frames
// than there are steps costs no more fans.
// The mesh renderer of FOWMeshFilter holds the fan (our renderer keeps its own run-time mesh)
// and must sit at the ghost's origin with no rotation or scale of its own.
#include <cstdint>
#include <memory>
#include <vector>

#include "ai/EdgeInfo.h"
#include "ai/FOWMaterial.h"
#include "ai/ViewCastInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/effects/Material.h"
#include "platform/render/Mesh.h"
#include "platform/physics/RayFan.h"
#include "platform/render/MeshRenderer.h"
#include "settings/AIOptions.h"

namespace platform {
class Collider;
class PhysicsWorld;
}  // namespace platform

namespace game {

class BookDeactivating;

class UnitFieldOfView : public platform::Component {
public:
    // Holder of the view mesh; the renderer on its object draws it.
    platform::Ref<platform::MeshRenderer> FOWMeshFilter;
    // Colour mode of the fan; written by the state machine.
    FOWMaterial FOWMode = FOWMaterial::calm;
    // The player seen in the latest pass; null when he is not in sight.
    platform::Ref<platform::Transform> VisiblePlayer;
    // Where the player was and which way he faced when last seen; zero until the first
    // sighting and kept when he leaves sight.
    platform::Vec3 LastPlayerPosition{0.0f};
    platform::Vec3 LastPlayerDirection{0.0f};

    // Out of line: the references name types this header only declares.
    UnitFieldOfView();
    ~UnitFieldOfView() override;

    void DeclareFields(platform::FieldVisitor& v) override;
    // Subscribes SetEscapeSettings to the book's OnBookDisappearing.
    void OnCreate() override;
    // Makes the fan mesh and takes the calm view set of the scene's AIOptions.
    void OnStart() override;
    // The sight test, the fan (when drawn) and its colour, in that order.
    void OnAfterFrame() override;
    // Stops listening to the book, which may outlive this ghost.
    void OnDestroy() override;

    // Listener of OnBookDisappearing: the escape angle and reaches, from the next pass on.
    void SetEscapeSettings(BookDeactivating& bookDeactivator);

    // Unit horizontal direction of a yaw in degrees (0 along +z, 90 along +x); the ghost's own
    // yaw is added first unless the angle is global.
    platform::Vec3 GetDirFromAngle(float angle, bool angleIsGlobal) const;
    // One outline ray from the ghost's position at a world yaw, against the obstacles.
    ViewCastInfo ViewCast(float globalAngle, float viewRadius);
    // Bisects between two neighbouring rays that disagree, _edgeResolveIterations times, always
    // comparing against minViewCast.
    EdgeInfo FindEdge(const ViewCastInfo& minViewCast, const ViewCastInfo& maxViewCast, float range);

    // Read-only views for the state machine's tests, the overlay and the dump.
    float RangeOfView() const { return _view->RangeOfView; }
    float AroundAreaOfView() const { return _view->AroundAreaOfView; }
    float AngleOfView() const { return _view->AngleOfView; }  // degrees
    float LeftoverAngleOfView() const { return 360.0f - _view->AngleOfView; }
    // World outline points of the latest drawn pass.
    const std::vector<platform::Vec3>& ViewPoints() const { return _viewPoints; }
    // The fan mesh (null before start).
    const platform::Mesh* FOWMesh() const { return _FOWMesh.get(); }
    // Vertices of the fan as last built: the outline points plus the centre; 0 before the
    // first drawn pass and while nothing is drawn.
    int FanVertexCount() const;
    bool SeesPlayer() const { return static_cast<bool>(VisiblePlayer); }
    // Where nothing is drawn but the run's report reads the screen at its end
    // (platform::ReadAtEnd), builds the fan the latest pass would have drawn. Call once the
    // frames have run; does nothing otherwise.
    void BuildLastFan();

private:
    // What a fan is built from: where the ghost stands and faces, its view values and the
    // walls' state. A fan built from equal inputs is the same fan.
    struct FanPose {
        platform::Vec3 position{0.0f};
        float yaw = 0.0f;  // degrees
        platform::Mat4 toLocal{1.0f};
        float rangeOfView = 0.0f;
        float aroundAreaOfView = 0.0f;
        float angleOfView = 0.0f;
        float leftoverAngleOfView = 0.0f;
        float meshResolution = 0.0f;
        float edgeDstThreshold = 0.0f;
        int edgeResolveIterations = 0;
        std::uint64_t walls = 0;
        bool operator==(const FanPose&) const = default;
    };

    void FindVisibleTargets(float viewAngle, float viewRadius, bool inFrontView);
    // Builds the fan (the outline and the mesh) from the pose given.
    void DrawFieldOfView(const FanPose& pose);
    // The ray directions of a sweep, kept while its start yaw and step stay the same.
    struct SweepRays {
        bool valid = false;
        float startAngle = 0.0f;  // degrees
        float step = 0.0f;        // degrees
        int count = 0;
        std::vector<platform::Vec3> dirs;
    };
    // One sweep of the outline from `origin`, from startAngle over `angle` degrees, rays of
    // `radius`, cast through `fan`.
    void Sweep(const platform::Vec3& origin, float startAngle, float angle, float radius,
               platform::RayFan& fan, SweepRays& rays);
    // ViewCast along `dir`, the direction of `globalAngle` worked out already.
    ViewCastInfo ViewCastAlong(float globalAngle, const platform::Vec3& dir, float viewRadius);
    void SetFOWColor();

    // Scene-set.
    float _meshResolution = 1.0f;     // rays per degree
    int _edgeResolveIterations = 0;   // bisection steps per edge
    float _edgeDstThreshold = 0.0f;   // world units
    platform::LayerMask _targetMask;
    platform::LayerMask _obstacleMask;
    platform::AssetRef<platform::Material> _calmFOWMaterial;
    platform::AssetRef<platform::Material> _attentionFOWMaterial;
    platform::AssetRef<platform::Material> _alarmFOWMaterial;
    platform::Ref<BookDeactivating> _bookDeactivator;

    // Run-time.
    std::shared_ptr<platform::Mesh> _FOWMesh;
    platform::Ref<platform::MeshRenderer> _FOWRenderer;
    std::vector<platform::Vec3> _viewPoints;
    // The view set of the ghost's mode in the scene's record: calm from the start hook, escape
    // once its book is destroyed; zeros before the start hook.
    static inline const AIModeSettings kNoView{};
    const AIModeSettings* _view = &kNoView;

    platform::PhysicsWorld* _physics = nullptr;
    std::vector<platform::Collider*> _overlaps;  // reused by the sight test
    // The walls each sweep can reach, gathered once per drawing pass for its many rays; outside
    // a sweep ViewCast asks the physics world.
    platform::RayFan _frontFan;
    platform::RayFan _rearFan;
    platform::RayFan* _sweepFan = nullptr;
    SweepRays _frontRays;
    SweepRays _rearRays;
    std::vector<platform::Vec3> _vertices;       // reused by the fan
    std::vector<int> _triangles;
    bool _subscribed = false;
    FanPose CurrentPose() const;
    // The pose but its heading and inverse (yaw, toLocal).
    FanPose PoseValues() const;
    FanPose _builtPose;     // of the fan built last
    bool _fanBuilt = false;
    FanPose _owedPose;      // of the latest pass that built no fan for a report read at the end
    bool _fanOwed = false;
    platform::Quat _owedRotation{1.0f, 0.0f, 0.0f, 0.0f};  // world rotation of that pass
    platform::Mat4 _owedToWorld{1.0f};                    // and its local-to-world matrix
    platform::Vec3 _sweepOrigin{0.0f};
};

}  // namespace game
