#pragma once
// Loads the game module the way the game does and finds its entry points.
#include <string>

namespace GAME {
class GameEngine;
}

class ModuleLoader {
public:
    ~ModuleLoader();

    // False with a message in GetError() when the library or an entry point is missing.
    bool Load(const std::string& path);
    void Unload();
    const std::string& GetError() const { return error_; }

    void InitializeObjects() const { initialize_(); }
    void ShutdownObjects() const { shutdown_(); }
    GAME::GameEngine* GetGameEngine() const { return gameEngine_ ? *gameEngine_ : nullptr; }

    void* FindSymbol(const char* symbol) const;

private:
    void* handle_ = nullptr;
    void (*initialize_)() = nullptr;
    void (*shutdown_)() = nullptr;
    GAME::GameEngine** gameEngine_ = nullptr;
    std::string error_;
};
