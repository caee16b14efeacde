// What a fuzz target does when the core and a model disagree: say which input
// and which answers, then abort so that libFuzzer keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace serie::fuzz {

inline std::string escaped(std::string_view text)
{
    std::string shown = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127 && c != '\\' && c != '"') {
            shown += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            shown += code;
        }
    }
    return shown + "\"";
}

[[noreturn]] inline void disagreement(const std::string& what)
{
    std::fprintf(stderr, "core and model disagree: %s\n", what.c_str());
    std::abort();
}

inline void require(bool holds, const std::string& what)
{
    if (!holds)
        disagreement(what);
}

} // namespace serie::fuzz
