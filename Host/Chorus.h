#pragma once
// The lines of a network run's machines, told as a person reads them: a line
// that several machines show alike is told once, naming them ("every
// machine", "every client", "h0-h13"), where the first of them showed it; a
// machine's own line stays in its place.
#include <cstdint>
#include <string>
#include <vector>

class Chorus {
public:
    // How many frames a machine's line waits for the others' same line: what
    // one client does reaches the server with its frame's packets, and the
    // other clients with the next frame's.
    static constexpr int kFrames = 2;

    // names: each machine's ("h1"), the server's first (16 at most). The
    // chorus hears every line said (Say) until it is destroyed, and tells
    // what it holds then.
    explicit Chorus(std::vector<std::string> names);
    ~Chorus();
    Chorus(const Chorus&) = delete;
    Chorus& operator=(const Chorus&) = delete;

    // The line, after its label ("game-host: ", "game-host [h1]: "): printed,
    // or heard by the chorus while there is one.
    static void Say(const std::string& label, const std::string& line);

    // Every line of the frame is said: those that have waited kFrames frames are told.
    void EndFrame();
    // Every line held is told, as it stands.
    void Flush();

private:
    struct Held {
        int frame;
        int machine;       // -1: a line of the host's own, told as it was said
        std::string text;  // the line (of the host's own: with its label)
        bool told;
    };
    void Hear(const std::string& label, const std::string& line);
    // Tells the lines held of frames up to this one, in the order they were said.
    void Tell(int frame);
    // The machines of the bits: "every machine", "every client", "h0-h13", "h1, h3".
    std::string Label(uint32_t machines) const;

    static inline Chorus* listening_ = nullptr;
    std::vector<std::string> names_;
    std::vector<std::string> labels_;  // "game-host [h1]: "
    uint32_t everyMachine_ = 0;  // one bit a machine
    uint32_t everyClient_ = 0;   // the clients' bits, when there are two or more
    std::vector<Held> held_;
    int frame_ = 1;
};
