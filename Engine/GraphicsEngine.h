#pragma once
// The renderer's settings the game reads: whether the interface is drawn
// downsized, and how a rectangle of the full-size layout maps onto the screen;
// and the textures and animations it holds for the game.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Engine/GraphicsAnim.h"
#include "Engine/GraphicsMesh.h"
#include "Engine/Math.h"
#include "Engine/Recorded.h"

namespace GAME {

class LoadTable;

// A loaded texture; the graphics engine owns it. Its size in pixels is what
// tests give it (SetTextureSize), 0 × 0 otherwise.
struct GraphicsTexture {
    std::string name;
    int references = 0;
    int width = 0;
    int height = 0;
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
};

class GraphicsMeshInstance;
class Region;

// The scene a frame draws: what the entities hand it in their scene step
// (Entity::AddToScene). The stand-in draws nothing and keeps what it was
// handed, in order (the latest kRecordsKept at least).
class GraphicsSceneRenderer {
public:
    struct Renderable {
        const GraphicsMeshInstance* mesh = nullptr;
        const Region* region = nullptr;
    };
    void AddRenderable(const GraphicsMeshInstance* mesh, const Region* region) {
        Record(renderables_, mesh, region);
    }
    const std::vector<Renderable>& GetRenderables() const { return renderables_; }
    void Clear() { renderables_.clear(); }

private:
    std::vector<Renderable> renderables_;
};

class GraphicsEngine {
public:
    GraphicsSceneRenderer& GetSceneRenderer() { return scene_; }

    // The screen in pixels.
    int GetScreenWidth() const { return screenWidth_; }
    int GetScreenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
    // The same screen, under the names the interface code uses.
    int GetWidth() const { return screenWidth_; }
    int GetHeight() const { return screenHeight_; }
    bool IsDownsizing() const { return downsizing_; }
    // Downsizing scales the layout by the factor (1 keeps it).
    void SetDownsizing(bool on, float scale = 1.0f) {
        downsizing_ = on;
        scale_ = scale;
    }
    // The rectangle scaled about the origin by the downsizing factor.
    Rect GetResAdjRect(const Rect& rect) const {
        if (!downsizing_) return rect;
        return {rect.x * scale_, rect.y * scale_, rect.width * scale_, rect.height * scale_};
    }

    // One reference more to the named texture.
    GraphicsTexture* LoadTexture(const std::string& name) {
        for (const auto& texture : textures_) {
            if (texture->name != name) continue;
            ++texture->references;
            return texture.get();
        }
        auto size = textureSizes_.find(name);
        textures_.push_back(std::make_unique<GraphicsTexture>(GraphicsTexture{name, 1, 0, 0}));
        if (size != textureSizes_.end()) {
            textures_.back()->width = size->second.first;
            textures_.back()->height = size->second.second;
        }
        return textures_.back().get();
    }
    // The pixel size of the named texture, now and whenever it is loaded again.
    void SetTextureSize(const std::string& name, int width, int height) {
        textureSizes_[name] = {width, height};
        for (const auto& texture : textures_) {
            if (texture->name != name) continue;
            texture->width = width;
            texture->height = height;
        }
    }
    // One reference less; the texture goes with its last one. A texture this
    // engine does not hold is ignored (it is only compared, never read).
    void UnloadTexture(const GraphicsTexture* texture) {
        for (auto it = textures_.begin(); it != textures_.end(); ++it) {
            if (it->get() != texture) continue;
            if (--(*it)->references <= 0) textures_.erase(it);
            return;
        }
    }
    int GetNumLoadedTextures() const { return static_cast<int>(textures_.size()); }

    // The animation files the stand-in can load: tests register them by name.
    void RegisterAnimation(const std::string& name, const GraphicsAnim::Info& info);
    // Registers the animation a record describes, the stand-in's form of an
    // animation file: "file" (the name it is loaded by), "length" in frames,
    // "frameRate" (30), "speed" (1), "moveSpeed" (0) and the events,
    // "eventNames" with "eventFrames" (one frame each). A record that names no
    // file, has a length or rate below 1, a speed or move speed below 0 or not
    // finite, or events that do not pair with frames within the length is
    // logged and registers nothing: false.
    bool RegisterAnimation(const LoadTable& record);
    // Registers the animation of each record the list record names under
    // "animations"; the number registered (a missing record is logged).
    int RegisterAnimations(const std::string& listRecord);
    // One reference more to the named animation; null for a name nobody registered.
    GraphicsAnim* LoadAnimation(const std::string& name);
    // One reference less. An animation this engine does not hold is ignored
    // (it is only compared, never read).
    void UnloadAnimation(const GraphicsAnim* animation);
    // How many loads of the named animation are not yet unloaded.
    int GetAnimationReferences(const std::string& name) const;

    // The mesh files the stand-in can load: tests register them by name; a
    // registered mesh stays until the engine goes.
    void RegisterMesh(const std::string& name, const GraphicsMesh& mesh) { meshes_[name] = mesh; }
    // Null for a name nobody registered.
    const GraphicsMesh* FindMesh(const std::string& name) const {
        auto it = meshes_.find(name);
        return it == meshes_.end() ? nullptr : &it->second;
    }

    void ReloadAllResources(bool flag) { reloads_.push_back(flag); }
    // The argument of each reload, in order.
    const std::vector<bool>& GetReloads() const { return reloads_; }

private:
    int screenWidth_ = 1024;
    int screenHeight_ = 768;
    bool downsizing_ = false;
    float scale_ = 1.0f;
    std::vector<std::unique_ptr<GraphicsTexture>> textures_;
    std::map<std::string, std::pair<int, int>> textureSizes_;
    struct HeldAnimation {
        std::unique_ptr<GraphicsAnim> animation;
        int references = 0;
    };
    // Registered animations stay until the engine goes, so a pointer handed
    // out never dangles while the engine lives.
    std::map<std::string, HeldAnimation> animations_;
    std::vector<bool> reloads_;
    std::map<std::string, GraphicsMesh> meshes_;
    GraphicsSceneRenderer scene_;
};

}  // namespace GAME
