#pragma once
// The engine's named text styles and their fonts. The stand-in's fonts lay
// every printable character out with one fixed advance.
#include <map>
#include <memory>
#include <string>

#include "Engine/Singleton.h"

namespace GAME {

class GraphicsFont {
public:
    GraphicsFont(float advance, float height) : advance_(advance), height_(height) {}

    // Lays one character out; true when it is drawn and takes room, false for
    // a control character.
    bool ProcessCharacter(char16_t c) const { return c >= 32; }
    // The advance of a run of drawn characters at a size (1 is the font's own).
    float GetRunAdvance(const char16_t* run, size_t count, float size) const {
        (void)run;
        return static_cast<float>(count) * advance_ * size;
    }
    float GetHeight() const { return height_; }

private:
    float advance_;
    float height_;
};

struct GraphicsStyle {
    std::shared_ptr<const GraphicsFont> font;
    float size = 1.0f;
};

class StyleManager {
public:
    // The style of that name, or null.
    const GraphicsStyle* GetStyle(const std::string& name) const {
        auto it = styles_.find(name);
        return it == styles_.end() ? nullptr : &it->second;
    }
    void AddStyle(const std::string& name, float advance, float height, float size = 1.0f) {
        styles_[name] = GraphicsStyle{std::make_shared<GraphicsFont>(advance, height), size};
    }
    void Clear() { styles_.clear(); }

private:
    std::map<std::string, GraphicsStyle> styles_;
};

template <>
StyleManager* Singleton<StyleManager>::Get();

}  // namespace GAME
