#pragma once
// Makes the rendering components and the material asset kind known to the scene loader:
// components "Camera", "DirectionalLight", "MeshRenderer", "ParticleEffect" (which the
// renderer draws) and the asset section "materials".
namespace platform {

class ComponentRegistry;

void RegisterRenderAssets(ComponentRegistry& registry);

}  // namespace platform
