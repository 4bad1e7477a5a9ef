/*
 * Hands saves from RequestSave to the writer thread through a single pending slot guarded by
 * lock_, so a newer request merges with one not begun instead of queueing behind it. Run empties
 * the slot, writes the files without holding the lock, and then wakes WaitDone. Stop signals and
 * joins; Run returns only when it finds the slot empty.
 */
#include "Game/quests/QuestStateSaveThread.h"

#include "Engine/Engine.h"
#include "Engine/FileBytes.h"
#include "Game/quests/QuestRepository.h"

namespace GAME {

QuestStateSaveThread::QuestStateSaveThread(QuestRepository* owner) : owner_(owner), engine_(gEngine) {}

QuestStateSaveThread::~QuestStateSaveThread() { Stop(); }

void QuestStateSaveThread::Stop() {
    stop_.Signal();
    Join();
}

void QuestStateSaveThread::RequestSave(Save save) {
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (hasPending_) {
            // With A and B pending and a new save of B and C, the result is B, C, A: the newer
            // bytes of B win and A is not lost.
            for (auto& kept : pending_.quests) {
                bool replaced = false;
                for (const auto& file : save.quests) replaced = replaced || file.quest == kept.quest;
                if (!replaced) save.quests.push_back(std::move(kept));
            }
        }
        pending_ = std::move(save);
        hasPending_ = true;
    }
    work_.Signal();
}

void QuestStateSaveThread::WaitDone() {
    std::unique_lock<std::mutex> lock(lock_);
    done_.wait(lock, [this] { return !hasPending_ && !running_; });
}

void QuestStateSaveThread::Run() {
    SetThreadName("QuestStateSaveThread");
    Event* events[] = {&stop_, &work_};
    for (;;) {
        Event::WaitForAny(events, 2);
        Save save;
        {
            std::lock_guard<std::mutex> lock(lock_);
            // The reset shares the lock with the check of hasPending_, so a request made after it
            // signals again and is not slept through.
            work_.Reset();
            // A save asked for goes before stop, so none is lost at shutdown.
            if (!hasPending_) {
                if (stop_.IsSignalled()) return;
                continue;
            }
            save = std::move(pending_);
            pending_ = Save();
            hasPending_ = false;
            // Set in the same locked section that clears hasPending_; otherwise WaitDone could
            // return between taking the save and writing it.
            running_ = true;
        }
        Write(save);
        {
            std::lock_guard<std::mutex> lock(lock_);
            running_ = false;
        }
        done_.notify_all();
    }
}

void QuestStateSaveThread::Write(const Save& save) {
    if (save.folder.empty()) return;
    std::string why;
    for (const auto& quest : save.quests) {
        if (!SaveFile(save.folder + quest.fileName, quest.bytes, &why)) {
            engine_->Log(1, "Quest state: %s; the earlier file is kept", why.c_str());
            owner_->QueueBadQuestState(quest.quest);
            owner_->CountSaveFailure(why);
        }
    }
    if (!save.file.empty() && !SaveFile(save.folder + "/" + save.file, save.repository, &why)) {
        engine_->Log(1, "Quest state: %s; the earlier file is kept", why.c_str());
        owner_->CountSaveFailure(why);
    }
}

}  // namespace GAME
