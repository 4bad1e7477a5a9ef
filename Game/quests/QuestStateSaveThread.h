#pragma once
// The background writer of quest state: the game thread hands it the bytes
// of a save (copied when the save is asked for), and it writes the files at
// the lowest priority so that the game does not stall.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Engine/Event.h"
#include "Engine/Name.h"
#include "Game/core/Thread.h"

namespace GAME {

class Engine;
class QuestRepository;

class QuestStateSaveThread : public Thread {
public:
    // What one save writes, as it stood on the game thread.
    struct Save {
        struct QuestFile {
            Name quest;
            std::string fileName;  // "/%08x%08x%08x%08x.que"
            std::vector<uint8_t> bytes;
        };
        std::string folder;
        std::string file;
        std::vector<QuestFile> quests;
        std::vector<uint8_t> repository;  // written only when file is not empty
    };

    // Keeps the engine of the machine that makes it: the thread logs there
    // and never reads gEngine.
    explicit QuestStateSaveThread(QuestRepository* owner);
    // Stops the thread after it has written what was asked.
    ~QuestStateSaveThread() override;

    // Replaces the strings of a save not begun yet; its quest files not in
    // the new save are kept, as their state is no longer dirty.
    void RequestSave(Save save);
    // Returns once no save waits or runs.
    void WaitDone();
    // Signals stop and joins; a save asked for before still happens.
    void Stop();

protected:
    void Run() override;

private:
    void Write(const Save& save);

    std::mutex lock_;
    std::condition_variable done_;
    QuestRepository* owner_;
    Engine* engine_;
    Event stop_;
    Event work_;
    Save pending_;
    bool hasPending_ = false;
    bool running_ = false;
};

}  // namespace GAME
