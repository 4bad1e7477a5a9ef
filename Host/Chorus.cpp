/*
 * Holds the lines said by several machines for a few frames, so that equal ones can be printed
 * once under a joint label. Say passes a line to the listening chorus, Hear stores it with its
 * frame and machine, and EndFrame or Flush has Tell print what is due. Sets of machines are bit
 * masks, with bit 0 for the server.
 */
#include "Host/Chorus.h"

#include <climits>
#include <cstddef>
#include <cstdio>
#include <utility>

Chorus::Chorus(std::vector<std::string> names) : names_(std::move(names)) {
    for (const std::string& name : names_) labels_.push_back("game-host [" + name + "]: ");
    // At most 16 machines (a server and 15 clients).
    for (size_t machine = 0; machine < labels_.size(); ++machine) everyMachine_ |= 1u << machine;
    // With three names the masks are 0b111 for all and 0b110 for the clients. With one client the
    // mask stays 0, and Label uses that client's name.
    if (labels_.size() > 2) everyClient_ = everyMachine_ & ~1u;
    listening_ = this;
}

Chorus::~Chorus() {
    Flush();
    // A chorus made later may have taken over the listening, and must keep it.
    if (listening_ == this) listening_ = nullptr;
}

void Chorus::Say(const std::string& label, const std::string& line) {
    if (listening_) return listening_->Hear(label, line);
    std::printf("%s%s\n", label.c_str(), line.c_str());
}

void Chorus::Hear(const std::string& label, const std::string& line) {
    for (size_t machine = 0; machine < labels_.size(); ++machine)
        if (label == labels_[machine]) return held_.push_back({frame_, static_cast<int>(machine), line, false});
    // A label that matches no machine is joined to the text, since machine -1 has no label to
    // print later.
    held_.push_back({frame_, -1, label + line, false});
}

void Chorus::EndFrame() {
    // At the end of frame 5 this tells the lines up to frame 3, whose matches may lie in frames 4
    // and 5, both complete by now.
    Tell(frame_ - kFrames);
    ++frame_;
}

void Chorus::Flush() { Tell(INT_MAX); }

std::string Chorus::Label(uint32_t machines) const {
    if (machines == everyMachine_) return "every machine";
    if (everyClient_ && machines == everyClient_) return "every client";
    // Runs of machines: "h0-h13", "h1, h3".
    std::string label;
    for (size_t first = 0; first < names_.size(); ++first) {
        if (!(machines & (1u << first))) continue;
        // Extends the run while the next machine's bit is set: bits 0, 1 and 3 give "h0-h1, h3"
        // for names h0 to h3.
        size_t last = first;
        while (last + 1 < names_.size() && (machines & (1u << (last + 1)))) ++last;
        label += (label.empty() ? "" : ", ") + names_[first] + (last > first ? "-" + names_[last] : "");
        first = last;
    }
    return label;
}

void Chorus::Tell(int frame) {
    size_t next = 0;
    // Lines are stored in the order of their frames, so the first one too new ends the walk.
    for (; next < held_.size() && held_[next].frame <= frame; ++next) {
        Held& held = held_[next];
        if (held.told) continue;
        held.told = true;
        if (held.machine < 0) {
            std::printf("%s\n", held.text.c_str());
            continue;
        }
        // The machines that show the same line within kFrames frames of this one.
        uint32_t showing = 1u << held.machine;
        for (size_t other = next + 1; other < held_.size() && held_[other].frame <= held.frame + kFrames; ++other) {
            const Held& same = held_[other];
            // A machine already counted is passed over, so its own repeat of a line is not merged
            // away.
            if (!same.told && same.machine >= 0 && !(showing & (1u << same.machine)) && same.text == held.text)
                showing |= 1u << same.machine;
        }
        if (showing == 1u << held.machine) {
            std::printf("%s%s\n", labels_[static_cast<size_t>(held.machine)].c_str(), held.text.c_str());
            continue;
        }
        const std::string label = Label(showing);
        // Each other machine's line told with this one: the first of each after it.
        showing &= ~(1u << held.machine);
        for (size_t other = next + 1; other < held_.size() && held_[other].frame <= held.frame + kFrames; ++other) {
            Held& same = held_[other];
            if (!same.told && same.machine >= 0 && (showing & (1u << same.machine)) && same.text == held.text) {
                same.told = true;
                // Clearing the bit uses up one line per machine; a second equal line from it is
                // still told later.
                showing &= ~(1u << same.machine);
            }
        }
        std::printf("game-host [%s]: %s\n", label.c_str(), held.text.c_str());
    }
    // Only the lines walked over are dropped. A newer one already told with an earlier line stays
    // until its frame is due, and is then skipped.
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(next));
}
