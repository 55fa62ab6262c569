#pragma once
// The analytics package: a scene service asked to initialise itself. This local build sends
// nothing anywhere and opens no connection; it only records each request in the event log
// (kind "analytics", request "initialise") and counts it. It lives as long as the scene, so
// the count runs across reloads.
namespace platform {

class Scene;

class Analytics {
public:
    explicit Analytics(Scene& scene) : _scene(&scene) {}

    void Initialise();
    int InitialiseRequests() const { return _requests; }

private:
    Scene* _scene;
    int _requests = 0;
};

}  // namespace platform
