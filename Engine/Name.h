#pragma once
// An interned name: equal text gives the same name, compared by pointer. Each
// name also carries four 32-bit words hashed from its text (the same on every
// run and machine), the form in which quest handles travel and name files.
#include <cstdint>
#include <string>
#include <string_view>

namespace GAME {

class Name {
public:
    Name();
    Name(const char* text);
    Name(std::string_view text);
    Name(const std::string& text) : Name(std::string_view(text)) {}
    static Name Create(std::string_view text) { return Name(text); }

    const std::string& ToString() const { return entry_->text; }
    const char* c_str() const { return entry_->text.c_str(); }
    bool IsEmpty() const { return entry_->text.empty(); }
    // Word i (0 to 3) of the text's 128-bit hash.
    uint32_t GetWord(int i) const { return entry_->words[i & 3]; }

    bool operator==(const Name& o) const { return entry_ == o.entry_; }
    bool operator!=(const Name& o) const { return entry_ != o.entry_; }
    // Ordered by text, so maps keyed by names iterate the same way every run.
    bool operator<(const Name& o) const { return entry_ != o.entry_ && entry_->text < o.entry_->text; }

    // The fixed 128-bit hash of a text (see docs/ARCHITECTURE.md).
    static void Hash(std::string_view text, uint32_t (&words)[4]);

    struct Entry {
        std::string text;
        uint32_t words[4];
    };

private:
    const Entry* entry_;
};

}  // namespace GAME
