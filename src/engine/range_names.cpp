#include "engine/range_names.h"

#include "base/ansi_text.h"
#include "engine/name_heuristics.h"

#include <cstdint>
#include <limits>

namespace vq {

namespace {

// The characters of `text` that belong to the engine's alphabet, in order.
std::string alphabetLetters(std::string_view text) {
    std::string letters;
    for (char c : text)
        if (LetterIndex(c) > 0) letters += c;
    return letters;
}

std::string decimalDigits(std::string_view text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

// Saturates instead of overflowing: the name cap ends such a range anyway.
std::uint64_t decimalValue(std::string_view digits) {
    // With `value` below this limit, `value * 10 + 9` cannot overflow.
    constexpr std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() / 10 - 9;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (value >= limit) return limit;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

} // namespace

bool HasNameRange(std::string_view fileName) {
    return fileName.find("??") != std::string_view::npos;
}

bool GenerateRangeNames(const std::string& fileName,
                        const std::function<bool(const std::string& name)>& onName) {
    const std::size_t first = fileName.find("??");
    if (first == std::string::npos) return true;
    const std::size_t last = fileName.rfind('?');
    const std::size_t rangeStart = first + 2;
    const std::string range =
        last >= rangeStart ? fileName.substr(rangeStart, last - rangeStart + 1) : std::string();

    const std::string from = delimitedItem(range, 0, '?');
    const std::string to = delimitedItem(range, 1, '?');

    const std::string fromLetters = alphabetLetters(from);
    const std::string toLetters = alphabetLetters(to);
    int letter = 0;
    int letterEnd = 0;
    // Letters count only when each part holds exactly one letter of the alphabet. Otherwise
    // `letter` stays 0 and the outer loop runs once.
    if (fromLetters.size() == 1 && toLetters.size() == 1) {
        letter = LetterIndex(fromLetters[0]);
        letterEnd = LetterIndex(toLetters[0]);
    }
    const std::string fromDigits = decimalDigits(from);
    const std::string toDigits = decimalDigits(to);
    // Without digits on both sides, `numberEnd` is 0 and the inner loop runs once.
    const bool numbered = !fromDigits.empty() && !toDigits.empty();

    std::size_t given = 0;
    // Both loops run at least once; the letter index never passes the
    // alphabet because it stays below an index the alphabet gave.
    do {
        std::string part = range;
        if (letter > 0)
            part = replaceAll(part, fromLetters,
                              std::string(1, EngineAlphabet[static_cast<std::size_t>(letter - 1)]));
        part = replaceAll(part, toLetters, "");
        ++letter;

        // The number starts again for every letter. Both ends are exclusive: digits 1 and 3 give
        // names for 1 and 2 only.
        std::uint64_t number = numbered ? decimalValue(fromDigits) : 0;
        const std::uint64_t numberEnd = numbered ? decimalValue(toDigits) : 0;
        std::string lastText = fromDigits;
        do {
            part = replaceAll(replaceAll(part, toDigits, ""), "?", "");
            const std::string numberText = std::to_string(number);
            // `part` carries over between inner passes, so the previous number's text is swapped
            // for the new one.
            part = replaceAll(part, lastText, numberText);
            lastText = numberText;
            ++number;

            std::string name = fileName;
            // The coded part replaces the range at its original position.
            name.replace(rangeStart, range.size(), part);
            name = replaceAll(name, "?", "");
            if (!onName(name)) return false;
            // The cap counts names over both loops. Reaching it still returns true; only the
            // callback can make the result false.
            if (++given >= MaxRangeNames) return true;
        } while (numberEnd != 0 && number < numberEnd);
    } while (letterEnd != 0 && letter < letterEnd);
    return true;
}

} // namespace vq
