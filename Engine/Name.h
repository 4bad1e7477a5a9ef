#pragma once
// An interned name: equal text gives the same name, compared by pointer.
#include <string>
#include <string_view>

namespace GAME {

class Name {
public:
    Name();
    Name(const char* text);
    Name(std::string_view text);
    Name(const std::string& text) : Name(std::string_view(text)) {}

    const std::string& ToString() const { return *text_; }
    const char* c_str() const { return text_->c_str(); }
    bool IsEmpty() const { return text_->empty(); }

    bool operator==(const Name& o) const { return text_ == o.text_; }
    bool operator!=(const Name& o) const { return text_ != o.text_; }
    // Ordered by text, so maps keyed by names iterate the same way every run.
    bool operator<(const Name& o) const { return text_ != o.text_ && *text_ < *o.text_; }

private:
    const std::string* text_;
};

}  // namespace GAME
