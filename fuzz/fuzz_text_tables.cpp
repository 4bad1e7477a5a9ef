// A text table read from its file and every tag of it formatted: the input is
// the file's text ("tag=text" lines). Formatting ends and stays small whatever
// placeholders a text holds (a width or precision beyond the formatter's bound
// is left out), and formats the same every time.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Engine.h"
#include "Engine/LocalizationManager.h"
#include "fuzz/FuzzSupport.h"

using namespace GAME;

namespace {

// The tags of the text, as the reader takes them (the text before the first '=').
std::vector<std::string> Tags(const std::string& text) {
    std::vector<std::string> tags;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const size_t eq = text.find('=', start);
        if (eq != std::string::npos && eq > start && eq < end) tags.push_back(text.substr(start, eq - start));
        start = end + 1;
    }
    return tags;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fuzz_text_tables_" + std::to_string(::getpid()));
    static const fuzz::RemovedAtExit removed{folder};
    std::filesystem::create_directories(folder);
    gEngine->SetLogKeep(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(folder / "Tags.txt", std::ios::binary | std::ios::trunc) << text;

    LocalizationManager texts;
    texts.LoadTextFolder(folder.string());
    for (const std::string& line : Tags(text)) {
        // Texts are asked for by C string: a tag holding a zero byte names the
        // tag before it, and the bound is that text's.
        const std::string tag = line.c_str();
        const std::string raw = texts.GetRawText(tag);
        // Each placeholder takes two characters at least and makes a number
        // of at most 512 characters, or an argument's text.
        const size_t bound = raw.size() * 512 + tag.size() + 64;
        const std::u16string bare = texts.Format(tag.c_str());
        const std::u16string full = texts.Format(tag.c_str(), 1.5e300, -7, "Hero", u"\u00e9t\u00e9", 255u);
        FUZZ_CHECK(bare.size() <= bound && full.size() <= bound);
        FUZZ_CHECK(texts.Format(tag.c_str(), 1.5e300, -7, "Hero", u"\u00e9t\u00e9", 255u) == full);
    }
    return 0;
}
