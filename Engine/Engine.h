#pragma once
// The engine of one machine: log, run-mode flags, the world and the
// per-machine managers. Each peer of an in-process network game has its own
// (see EngineContext); gEngine names the active one.
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Engine/DebugRenderManager.h"
#include "Engine/InputDevice.h"
#include "Engine/Options.h"

namespace GAME {

class World;
class PhysicsEngine;
class AmbianceManager;
class DayNightManager;
class SoundManager;
class EditorFilter;
class EventManager;
class FileSystem;
class GameInfo;
class InstanceGroupManager;
class Jukebox;
class ObjectManager;
class ZoneManager;
class GraphicsEngine;
class NetworkConnectionManager;
class NetworkEntityList;
class ResourceLoader;

// A named log channel (the combat trace goes to one).
class LogCategory {
public:
    explicit LogCategory(const char* name) : name_(name) {}
    const char* GetName() const { return name_; }
private:
    const char* name_;
};

// One formatted log line as the stand-in keeps it.
struct LogLine {
    int severity = 0;
    std::string channel;  // empty for the general log
    std::string text;
};

class Engine {
public:
    Engine();
    ~Engine();

    // Severity 0 information, 1 warning, 2 error. Never stops the program.
    void Log(int severity, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void LogChannel(int severity, const LogCategory& channel, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    // Whether anything reads the log (kept lines, an echo or a file); when
    // nothing does, a log call costs this one test: no formatting, no lock.
    bool IsLogRead() const { return read_.load(std::memory_order_relaxed); }

    std::vector<LogLine> GetLogLines() const;
    void ClearLog();
    // Keeping lines in memory is for tests; the host turns it off and echoes instead.
    void SetLogKeep(bool keep);
    void SetLogEcho(FILE* stream);
    bool SetLogFile(const std::string& path);

    // Held while the engine suspends the game's own work (placement, automatic saves).
    bool IsSuspended() const { return suspended_; }
    void SetSuspended(bool on) { suspended_ = on; }
    bool IsEditor() const { return editor_; }
    void SetEditor(bool on) { editor_ = on; }
    // The low-detail mode in which no optional visual effect is made.
    bool IsNoEffectsMode() const { return noEffects_; }
    void SetNoEffectsMode(bool on) { noEffects_ = on; }
    bool IsNetworkEnabled() const { return networkEnabled_; }
    void SetNetworkEnabled(bool on) { networkEnabled_ = on; }
    bool IsNetworkClient() const { return networkClient_; }
    void SetNetworkClient(bool on) { networkClient_ = on; }

    World* GetWorld() { return world_.get(); }
    PhysicsEngine* GetPhysicsEngine();
    // Destroys every entity of this machine in the world (with what hangs on
    // them), takes the rest out and forgets the regions; the objects are
    // deleted at the next ObjectManager::DestroyPendingObjects.
    void UnloadWorld();
    int GetNumWorldUnloads() const { return worldUnloads_; }
    // Frames the world has run.
    unsigned GetFrameCount() const;
    // Path obstacles attached on this machine (DynamicObstacle keeps it).
    int GetNumAttachedObstacles() const { return attachedObstacles_; }
    void CountAttachedObstacle(int delta) { attachedObstacles_ += delta; }

    GameInfo* GetGameInfo() { return gameInfo_.get(); }
    // Null when the engine runs without a renderer (the stand-in's default).
    GraphicsEngine* GetGraphicsEngine() { return graphics_.get(); }
    void SetGraphicsEngine(std::unique_ptr<GraphicsEngine> graphics);
    NetworkConnectionManager* GetNetworkConnectionManager() { return connections_.get(); }
    NetworkEntityList* GetNetworkEntityList() { return entityList_.get(); }

    // While on, the world waits for a far move (teleport, respawn) to finish loading.
    bool IsTeleportMode() const { return teleportMode_; }
    void SetTeleportMode(bool on) { teleportMode_ = on; }
    // Brings a client host's replicated entities up to date with its view; the
    // stand-in keeps the hosts asked for.
    void UpdateClientEntities(int host) { clientEntityUpdates_.push_back(host); }
    const std::vector<int>& GetClientEntityUpdates() const { return clientEntityUpdates_; }

    // Region loading: the resource queue, how far a loader reaches beyond a
    // view, and (for tests) a hold under which no region loader finishes.
    ResourceLoader* GetResourceLoader() { return resourceLoader_.get(); }
    float GetLevelLoadInflation() const { return levelLoadInflation_; }
    bool IsRegionLoadingHeld() const { return regionLoadingHeld_; }
    void SetRegionLoadingHeld(bool held) { regionLoadingHeld_ = held; }

    // The statistics text shown over the game: one line per call, kept as given
    // (the line is never used as a format).
    void AddStatisticText(const std::string& line) { statistics_.push_back(line); }
    const std::vector<std::string>& GetStatisticTexts() const { return statistics_; }
    void ClearStatisticText() { statistics_.clear(); }

    // Clocks in milliseconds. Real time always runs; game time stands still
    // while paused. The stand-in's clocks move only when told to.
    uint32_t GetRealTime() const { return realTime_; }
    uint32_t GetGameTime() const { return gameTime_; }
    bool IsGameTimePaused() const { return gameTimePaused_; }
    void SetGameTimePaused(bool paused) { gameTimePaused_ = paused; }
    void AdvanceTime(uint32_t ms) {
        realTime_ += ms;
        if (!gameTimePaused_) gameTime_ += ms;
    }

    InputDevice& GetInputDevice() { return input_; }
    Options& GetOptions() { return options_; }

    // Objects the engine updates even outside the view (a leader's followers).
    // Each registration is kept, so a double one shows; an unregistration
    // takes one away.
    void RegisterForForcedUpdates(uint32_t objectId) { forcedUpdates_.insert(objectId); }
    void UnregisterForForcedUpdates(uint32_t objectId) {
        auto it = forcedUpdates_.find(objectId);
        if (it != forcedUpdates_.end()) forcedUpdates_.erase(it);
    }
    size_t GetForcedUpdateCount(uint32_t objectId) const { return forcedUpdates_.count(objectId); }

    // The developer switch that shows characters' data (paths, debug text).
    bool IsCharacterDataLogEnabled() const { return characterDataLog_; }
    void SetCharacterDataLogEnabled(bool on) { characterDataLog_ = on; }
    DebugRenderManager& GetDebugRenderManager() { return debugRender_; }

    // The name of the place the current cinematic or level shows.
    const std::string& GetCinematicText() const { return cinematicText_; }
    void SetCinematicText(const std::string& text) { cinematicText_ = text; }

    // Where records are found; text tables are read from its "Text" folder.
    bool SetRecordsRoot(const std::string& folder);
    // Data files under the records root; one for every machine, like the records.
    static FileSystem& GetFileSystem();

    // The managers that exist once per machine; each class's static access
    // (Singleton<ObjectManager>::Get, ZoneManager::Get …) reads the active engine's.
    ObjectManager& GetObjectManager() { return *objects_; }
    EventManager& GetEventManager() { return *events_; }
    ZoneManager& GetZoneManager() { return *zones_; }
    Jukebox& GetJukebox() { return *jukebox_; }
    AmbianceManager& GetAmbianceManager() { return *ambiance_; }
    EditorFilter& GetEditorFilter() { return *editorFilter_; }
    DayNightManager& GetDayNightManager() { return *dayNight_; }
    SoundManager& GetSoundManager() { return *soundManager_; }
    // Made on first use and destroyed on request, so held by pointer.
    std::unique_ptr<InstanceGroupManager>& GetInstanceGroupSlot() { return instanceGroups_; }
    int& GetInstanceGroupsDestroyed() { return instanceGroupsDestroyed_; }
    // The state of GAME::rand on this machine.
    std::atomic<uint32_t>& GetRandState() { return randState_; }

    // Written before each echoed or filed log line ("[h1] …"); empty by default.
    void SetLogPrefix(const std::string& prefix);

    // Back to a freshly started engine: empty world, cleared log, flags,
    // statistics text, clocks and keys; fresh game information, no renderer,
    // silent sound devices, no client views, region loading not held, an
    // empty resource queue, no forced updates, nothing drawn.
    void Reset();

private:
    void Write(int severity, const char* channel, const char* format, va_list args);
    // Under the lock, after a reader changed.
    void UpdateRead() { read_.store(keep_ || echo_ || file_, std::memory_order_relaxed); }

    mutable std::mutex logMutex_;
    std::atomic<bool> read_{true};
    std::vector<LogLine> lines_;
    std::string logPrefix_;
    bool keep_ = true;
    FILE* echo_ = nullptr;
    FILE* file_ = nullptr;
    bool editor_ = false;
    bool noEffects_ = false;
    bool suspended_ = false;
    bool networkEnabled_ = false;
    bool networkClient_ = false;
    std::unique_ptr<World> world_;
    std::unique_ptr<GameInfo> gameInfo_;
    std::unique_ptr<GraphicsEngine> graphics_;
    std::unique_ptr<NetworkConnectionManager> connections_;
    std::unique_ptr<NetworkEntityList> entityList_;
    std::unique_ptr<ResourceLoader> resourceLoader_;
    bool teleportMode_ = false;
    std::vector<int> clientEntityUpdates_;
    float levelLoadInflation_ = 10.0f;
    bool regionLoadingHeld_ = false;
    int worldUnloads_ = 0;
    int attachedObstacles_ = 0;
    std::vector<std::string> statistics_;
    uint32_t realTime_ = 0;
    uint32_t gameTime_ = 0;
    bool gameTimePaused_ = false;
    InputDevice input_;
    Options options_;
    std::string cinematicText_;
    std::multiset<uint32_t> forcedUpdates_;
    bool characterDataLog_ = false;
    DebugRenderManager debugRender_;
    std::atomic<uint32_t> randState_{1};
    std::unique_ptr<EventManager> events_;
    std::unique_ptr<ZoneManager> zones_;
    std::unique_ptr<Jukebox> jukebox_;
    std::unique_ptr<AmbianceManager> ambiance_;
    std::unique_ptr<EditorFilter> editorFilter_;
    std::unique_ptr<DayNightManager> dayNight_;
    std::unique_ptr<SoundManager> soundManager_;
    std::unique_ptr<InstanceGroupManager> instanceGroups_;
    int instanceGroupsDestroyed_ = 0;
    // Last, so it is built after and emptied before everything its objects may use.
    std::unique_ptr<ObjectManager> objects_;
};

// The active context's engine (EngineContext::Activate repoints it).
extern Engine* gEngine;

}  // namespace GAME
