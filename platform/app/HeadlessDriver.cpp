#include "platform/app/HeadlessDriver.h"

namespace platform {

int RunHeadless(Scene& scene, int frames, float dt) {
    int run = 0;
    while (run < frames && !scene.QuitRequested()) {
        scene.Frame(dt);
        ++run;
    }
    return run;
}

}  // namespace platform
