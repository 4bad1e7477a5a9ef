#include "Game/core/Thread.h"

#include <string>

#if defined(__linux__)
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace GAME {

Thread::~Thread() { Join(); }

void Thread::Start() {
    Join();
    nativeId_ = 0;
    thread_ = std::make_unique<std::thread>([this] {
#if defined(__linux__)
        nativeId_ = static_cast<long>(syscall(SYS_gettid));
#endif
        ApplyPriority();
        Run();
    });
}

// Either side may come second (the thread starting or the owner asking), so
// both apply; applying twice changes nothing.
void Thread::SetPriority(int level) {
    level_ = level;
    ApplyPriority();
}

void Thread::ApplyPriority() {
#if defined(__linux__)
    long id = nativeId_;
    int level = level_;
    if (id == 0 || level < 0) return;
    // Niceness per thread: 19 is the lowest; a process may not raise itself
    // above normal without privilege, so that request keeps normal.
    setpriority(PRIO_PROCESS, static_cast<id_t>(id), level == 0 ? 19 : 0);
#endif
}

bool Thread::Join() {
    if (!thread_) return false;
    if (thread_->joinable()) thread_->join();
    thread_.reset();
    return true;
}

void SetThreadName(const char* name) {
#if defined(__linux__)
    std::string shortName = std::string(name ? name : "").substr(0, 15);
    pthread_setname_np(pthread_self(), shortName.c_str());
#else
    (void)name;
#endif
}

}  // namespace GAME
