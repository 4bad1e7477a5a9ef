#pragma once
// The module's thread: Start runs Run on a thread of its own; Join waits for it.
#include <atomic>
#include <memory>
#include <thread>

namespace GAME {

class Thread {
public:
    Thread() = default;
    // Joins a thread still running (owners stop it first).
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Joins a previous thread, then starts a new one running Run.
    void Start();
    // 0 lowest, 2 above normal, anything else normal; the thread must run.
    // Where the platform does not let a process raise a thread, above normal
    // stays normal.
    void SetPriority(int level);
    // False when no thread was started.
    bool Join();

protected:
    virtual void Run() = 0;

private:
    void ApplyPriority();

    std::unique_ptr<std::thread> thread_;
    std::atomic<int> level_{-1};     // -1: never set
    std::atomic<long> nativeId_{0};  // the running thread's id for the scheduler

};

// Names the calling thread for debuggers (truncated to the platform's 15 characters).
void SetThreadName(const char* name);

}  // namespace GAME
