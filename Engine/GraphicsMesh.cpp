#include "Engine/GraphicsMesh.h"

#include "Engine/Engine.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/GraphicsMeshInstance.h"
#include "Engine/SkeletalPose.h"

namespace GAME {

void GraphicsMesh::GetAbsCoords(const SkeletalPose& pose, std::vector<Coords>& out) const {
    out.clear();
    for (int i = 0; i < pose.GetNumBones(); ++i) {
        const BoneCoords& bone = pose.GetBoneCoords(i);
        const Quaternion& q = bone.rotation;
        Coords c;
        c.xAxis = {1 - 2 * (q.y * q.y + q.z * q.z), 2 * (q.x * q.y + q.z * q.w), 2 * (q.x * q.z - q.y * q.w)};
        c.yAxis = {2 * (q.x * q.y - q.z * q.w), 1 - 2 * (q.x * q.x + q.z * q.z), 2 * (q.y * q.z + q.x * q.w)};
        c.zAxis = {2 * (q.x * q.z + q.y * q.w), 2 * (q.y * q.z - q.x * q.w), 1 - 2 * (q.x * q.x + q.y * q.y)};
        c.origin = bone.translation;
        out.push_back(c);
    }
}

void GraphicsMeshInstance::SetMesh(const std::string& file) {
    GraphicsEngine* graphics = gEngine ? gEngine->GetGraphicsEngine() : nullptr;
    meshFile_ = file;
    mesh_ = graphics ? graphics->FindMesh(file) : nullptr;
}

}  // namespace GAME
