/*
 * Runs one machine's engine: builds its managers, formats and routes its log, unloads its world
 * and tears it all down in a fixed order. Log and LogChannel go through Write, which passes a line
 * to the echo stream, the file and the kept lines under logMutex_; the setters for those readers
 * refresh the flag that lets a log call return early. The destructor and Reset both end the
 * singletons and replication before they touch the managers.
 */
#include "Engine/Engine.h"

#include <cstdarg>

#include "Engine/DayNightManager.h"
#include "Engine/EditorFilter.h"
#include "Engine/EventManager.h"
#include "Engine/FileSystem.h"
#include "Engine/GameInfo.h"
#include "Engine/GraphicsEngine.h"
#include "Engine/InstanceGroupManager.h"
#include "Engine/LocalizationManager.h"
#include "Engine/NetworkConnectionManager.h"
#include "Engine/NetworkEntityList.h"
#include "Engine/ObjectManager.h"
#include "Engine/RegionLoader.h"
#include "Engine/ReplicationManager.h"
#include "Engine/SingletonManager.h"
#include "Engine/Sound.h"
#include "Engine/World.h"
#include "Engine/ZoneManager.h"

namespace GAME {

// The renderer and the instance group manager are not made here, so both pointers start null.
Engine::Engine()
    : world_(std::make_unique<World>()), gameInfo_(std::make_unique<GameInfo>()),
      connections_(std::make_unique<NetworkConnectionManager>()),
      entityList_(std::make_unique<NetworkEntityList>()), resourceLoader_(std::make_unique<ResourceLoader>()),
      events_(std::make_unique<EventManager>()), zones_(std::make_unique<ZoneManager>()),
      jukebox_(std::make_unique<Jukebox>()), ambiance_(std::make_unique<AmbianceManager>()),
      editorFilter_(std::make_unique<EditorFilter>()), dayNight_(std::make_unique<DayNightManager>()),
      soundManager_(std::make_unique<SoundManager>()),
      objects_(std::make_unique<ObjectManager>()) {}

Engine::~Engine() {
    // The module's singletons first, while everything they reach exists.
    SingletonManager::EndEngine(this);
    ReplicationManager::EndEngine(this);
    // Objects go first: their destructors still reach the world, the events,
    // the log and the object manager itself.
    objects_->Reset();
    // unique_ptr::reset nulls the pointer before it deletes the manager, so without the Reset
    // above, object destructors would find no manager behind GetObjectManager.
    objects_.reset();
    world_->Clear();
    instanceGroups_.reset();
    // Closed after the steps above, so that lines logged during them still reach the file.
    if (file_) std::fclose(file_);
}

void Engine::SetLogPrefix(const std::string& prefix) {
    std::lock_guard<std::mutex> lock(logMutex_);
    logPrefix_ = prefix;
}

void Engine::Log(int severity, const char* format, ...) {
    if (!IsLogRead()) return;
    va_list args;
    va_start(args, format);
    Write(severity, "", format, args);
    va_end(args);
}

void Engine::LogChannel(int severity, const LogCategory& channel, const char* format, ...) {
    if (!IsLogRead()) return;
    va_list args;
    va_start(args, format);
    Write(severity, channel.GetName(), format, args);
    va_end(args);
}

// Measures first, then formats: for "hp %d" with 42 the first pass returns 5, the string gets 5
// characters and the second pass a limit of 6, to fit the terminator. The first pass works on a
// copy because vsnprintf uses up its va_list. A negative size leaves the text empty.
void Engine::Write(int severity, const char* channel, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);

    std::lock_guard<std::mutex> lock(logMutex_);
    for (FILE* out : {echo_, file_}) {
        if (!out) continue;
        if (!logPrefix_.empty()) std::fprintf(out, "[%s] ", logPrefix_.c_str());
        // Severity 1 on channel "combat" with text "hit" prints "[1] combat hit"; without a
        // channel it is "[1] hit". A newline is added only when the text lacks one.
        std::fprintf(out, "[%d]%s%s %s%s", severity, *channel ? " " : "", channel, text.c_str(),
                     (!text.empty() && text.back() == '\n') ? "" : "\n");
        std::fflush(out);
    }
    // Comes after the output loop because the text is moved away here; a kept line has neither the
    // prefix nor an added newline.
    if (keep_) lines_.push_back({severity, channel, std::move(text)});
}

std::vector<LogLine> Engine::GetLogLines() const {
    std::lock_guard<std::mutex> lock(logMutex_);
    return lines_;
}

void Engine::ClearLog() {
    std::lock_guard<std::mutex> lock(logMutex_);
    lines_.clear();
}

void Engine::SetLogKeep(bool keep) {
    std::lock_guard<std::mutex> lock(logMutex_);
    keep_ = keep;
    // Cleared directly, since ClearLog would lock logMutex_ a second time and std::mutex is not
    // recursive.
    if (!keep) lines_.clear();
    UpdateRead();
}

void Engine::SetLogEcho(FILE* stream) {
    std::lock_guard<std::mutex> lock(logMutex_);
    echo_ = stream;
    UpdateRead();
}

bool Engine::SetLogFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    std::lock_guard<std::mutex> lock(logMutex_);
    // The previous file is closed even when the new one could not be opened, which leaves no log
    // file.
    if (file_) std::fclose(file_);
    file_ = f;
    UpdateRead();
    return f != nullptr;
}

bool Engine::SetRecordsRoot(const std::string& folder) {
    if (!ObjectManager::GetRecords().SetRoot(folder)) return false;
    LocalizationManager::Instance()->LoadTextFolder(folder + "/Text");
    return true;
}

FileSystem& Engine::GetFileSystem() {
    // Allocated once and never deleted, so it can still be used during static destruction.
    static auto* files = new FileSystem();
    return *files;
}

void Engine::UnloadWorld() {
    // An entity's OnDestroy may leave something in the world (an effect that
    // plays out): the walk goes on until nothing is left, each pass taking
    // out at least what it found.
    ObjectManager& objects = GetObjectManager();
    std::vector<Entity*> found;
    while (world_->GetNumEntities() > 0) {
        found = world_->GetAllEntities();
        for (Entity* entity : found) {
            // The pointer is still good here, because destroyed objects are deleted only at
            // DestroyPendingObjects.
            if (!entity->IsInWorld()) continue;  // gone with an earlier one
            if (objects.GetObject(entity->GetObjectId()) == entity)
                objects.DestroyObjectEx(entity, "Engine/Engine", __LINE__);
            else
                world_->RemoveEntity(entity);  // not the manager's to destroy (or already on its way)
        }
    }
    world_->Clear();
    ++worldUnloads_;
}

void Engine::SetGraphicsEngine(std::unique_ptr<GraphicsEngine> graphics) { graphics_ = std::move(graphics); }

unsigned Engine::GetFrameCount() const { return world_->GetFrameCount(); }

// The managers it touches are cleared or assigned over in place, so pointers from GetWorld or
// GetGameInfo stay good; the renderer is deleted and its pointer becomes null. The log's prefix,
// echo and file stay as set.
void Engine::Reset() {
    SingletonManager::EndEngine(this);
    ReplicationManager::EndEngine(this);
    options_ = Options();
    world_->Clear();
    ClearLog();
    editor_ = networkEnabled_ = networkClient_ = suspended_ = false;
    noEffects_ = false;
    statistics_.clear();
    realTime_ = gameTime_ = 0;
    gameTimePaused_ = false;
    input_.ReleaseAllKeys();
    cinematicText_.clear();
    *gameInfo_ = GameInfo();
    graphics_.reset();
    connections_->Clear();
    entityList_->Clear();
    teleportMode_ = false;
    clientEntityUpdates_.clear();
    regionLoadingHeld_ = false;
    resourceLoader_->Clear();
    worldUnloads_ = 0;
    forcedUpdates_.clear();
    characterDataLog_ = false;
    debugRender_.Clear();
    jukebox_->Reset();
    ambiance_->Clear();
    editorFilter_->Clear();
    *dayNight_ = DayNightManager();
    *soundManager_ = SoundManager();
    zones_->Clear();
}

}  // namespace GAME
