#include "Game/quests/Dialog.h"

#include "Engine/LoadTable.h"
#include "Engine/ObjectManager.h"

namespace GAME {

namespace {
// A line from three keys; null when both its tag and its file are empty.
Dialog* ReadLine(const LoadTable& table, const std::string& tagKey, const std::string& fileKey,
                 const std::string& volumeKey) {
    const char* tag = table.GetString(tagKey.c_str());
    const char* file = table.GetString(fileKey.c_str());
    if (!*tag && !*file) return nullptr;
    auto* line = new Dialog();
    line->SetTextTag(tag);
    line->SetAudioFile(file);
    line->SetVolume(table.GetFloat(volumeKey.c_str()));
    return line;
}
}  // namespace

NpcDialogPak::~NpcDialogPak() {
    delete defaultLine_;
    delete irritationLine_;
    for (Dialog* line : lines_) delete line;
}

NpcDialogPak* NpcDialogPak::Spawn(const std::string& record) {
    if (!Singleton<ObjectManager>::Get()->LoadTableFile(record)) return nullptr;
    auto* pak = new NpcDialogPak();
    pak->LoadFromRecord(record);
    return pak;
}

void NpcDialogPak::AddDialog(Dialog* dialog) {
    if (!dialog) return;
    if (!defaultLine_)
        defaultLine_ = dialog;
    else
        lines_.push_back(dialog);
}

void NpcDialogPak::LoadFromRecord(const std::string& record) {
    ObjectManager& objects = *Singleton<ObjectManager>::Get();
    objects.LoadTableFile(record);
    const LoadTable& table = objects.GetLoadTable(record);

    AddDialog(ReadLine(table, "defaultDialogTextTag", "defaultDialogSoundFile", "defaultDialogSoundVolume"));
    if (Dialog* irritation = ReadLine(table, "irritationDialogTextTag", "irritationDialogSoundFile",
                                      "irritationDialogVolume")) {
        delete irritationLine_;
        irritationLine_ = irritation;
        SetIrritationRoundTrips(table.GetInt("irritationRoundTrips"));
    }
    for (int n = 1; n <= 4; ++n) {
        std::string number = std::to_string(n);
        AddDialog(ReadLine(table, "dialogTextTag" + number, "dialogSoundFile" + number, "dialogSoundVolume" + number));
    }
    shortGreetingTime_ = table.GetInt("shortGreetingTimerTime");
    resetDistance_ = table.GetFloat("resetDistance");
}

Dialog* NpcDialogPak::GetPrimaryDialog() const {
    if (defaultLine_) return defaultLine_;
    return lines_.empty() ? nullptr : lines_.front();
}

}  // namespace GAME
