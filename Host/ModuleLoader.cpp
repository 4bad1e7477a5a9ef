#include "Host/ModuleLoader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

ModuleLoader::~ModuleLoader() { Unload(); }

bool ModuleLoader::Load(const std::string& path) {
    Unload();
    // A path (not a name the loader searches for) is opened only when it is
    // a plain file: a FIFO or a device would hold the open for ever, or be acted on.
    struct stat info;
    if (path.find('/') != std::string::npos) {
        const char* why = ::stat(path.c_str(), &info) != 0 ? std::strerror(errno)
                          : !S_ISREG(info.st_mode)         ? "it is not a plain file"
                                                           : nullptr;
        if (why) {
            error_ = "cannot load the game module \"" + path + "\": " + why;
            return false;
        }
    }
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = "cannot load the game module \"" + path + "\": " + (why ? why : "unknown error");
        return false;
    }
    initialize_ = reinterpret_cast<void (*)()>(dlsym(handle_, "InitializeObjects"));
    shutdown_ = reinterpret_cast<void (*)()>(dlsym(handle_, "ShutdownObjects"));
    gameEngine_ = static_cast<GAME::GameEngine**>(dlsym(handle_, "gGameEngine"));
    if (!initialize_ || !shutdown_ || !gameEngine_) {
        error_ = "\"" + path + "\" is not the game module: its entry points are missing";
        Unload();
        return false;
    }
    return true;
}

void ModuleLoader::Unload() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
    initialize_ = shutdown_ = nullptr;
    gameEngine_ = nullptr;
}

void* ModuleLoader::FindSymbol(const char* symbol) const { return handle_ ? dlsym(handle_, symbol) : nullptr; }
