#include "settings/kconfig_reader.h"

#include "core/integer_text.h"

#include <algorithm>
#include <vector>

namespace serie::settings {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// KConfig's escapes undone as KConfig undoes them, also the ones it never
// writes: \; and \, stay as they are (lists use them), a \x without two
// hex digits is "x" and takes them along, another escape is a backslash alone,
// and a backslash at the end is dropped.
std::string unescaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            break;
        switch (text[i]) {
        case 's':
            out += ' ';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        case ';':
        case ',':
            out += '\\';
            out += text[i];
            break;
        case 'x': {
            const int high = i + 1 < text.size() ? serie::hexDigitValue(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? serie::hexDigitValue(text[i + 2]) : -1;
            out += high >= 0 && low >= 0 ? static_cast<char>(high * 16 + low) : 'x';
            i = std::min(i + 2, text.size());
            break;
        }
        default:
            out += '\\';
            break;
        }
    }
    return out;
}

// A group line's names, "[A][B][$i]" -> {"A", "B"}; nullopt when the line is
// no group line. Markers ("[$...]") are left out.
std::optional<std::vector<std::string>> groupNames(std::string_view line)
{
    std::vector<std::string> names;
    while (!line.empty()) {
        if (line.front() != '[')
            return std::nullopt;
        const auto close = line.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        const std::string_view name = line.substr(1, close - 1);
        if (name.empty() || name.front() != '$')
            names.push_back(unescaped(name));
        line.remove_prefix(close + 1);
    }
    return names;
}

struct Key {
    std::string_view name;
    bool other = false; // a translation, or a form KConfig does not write
    bool immutable = false;
    bool deleted = false;
};

// "LANG[$i]" -> LANG; "LANG[de]" -> a translation; "LANG[$d]" -> deleted.
Key keyOf(std::string_view written)
{
    Key key;
    const auto open = written.find('[');
    // Options follow the name directly: "LANG [$i]" is no LANG.
    key.name = open == std::string_view::npos ? trimmed(written) : written.substr(0, open);
    std::string_view options = open == std::string_view::npos ? "" : written.substr(open);
    while (!options.empty()) {
        const auto close = options.find(']');
        if (options.front() != '[' || close == std::string_view::npos) {
            key.other = true;
            break;
        }
        const std::string_view option = options.substr(1, close - 1);
        if (option.empty() || option.front() != '$')
            key.other = true;
        else {
            key.immutable = key.immutable || option.find('i') != std::string_view::npos;
            key.deleted = key.deleted || option.find('d') != std::string_view::npos;
        }
        options = trimmed(options.substr(close + 1));
    }
    return key;
}

} // namespace

std::optional<std::string> kconfigEntry(
    std::string_view text, std::string_view group, std::string_view key)
{
    std::optional<std::string> value;
    bool inGroup = false;
    bool immutable = false;
    while (!text.empty() && !immutable) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            const auto names = groupNames(line);
            // A line of markers alone ("[$i]" at the top) opens no group.
            if (names && !names->empty())
                inGroup = names->size() == 1 && names->front() == group;
            continue;
        }
        if (!inGroup)
            continue;
        // "key[$d]" deletes the key, with or without a value.
        const auto equals = line.find('=');
        const Key written = keyOf(line.substr(0, equals));
        if (written.other || unescaped(written.name) != key)
            continue;
        if (written.deleted)
            value.reset();
        else if (equals != std::string_view::npos)
            value = unescaped(trimmed(line.substr(equals + 1)));
        else
            continue;
        // An immutable entry is the last word on its key.
        immutable = written.immutable && value.has_value();
    }
    return value;
}

std::string plasmaNumericLocale(std::string_view plasmaLocalerc)
{
    for (const std::string_view key : { "LC_NUMERIC", "LANG" }) {
        std::optional<std::string> value = kconfigEntry(plasmaLocalerc, "Formats", key);
        if (value && !value->empty())
            return *value;
    }
    return {};
}

} // namespace serie::settings
