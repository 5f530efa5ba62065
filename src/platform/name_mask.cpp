/*
 * Matches names the way FindFirstFile does. The constructor converts the mask once into DOS
 * wildcard markers. matches() first rejects names whose literal prefix differs, then runs a
 * memoised recursive Matcher over the converted mask and the upper-cased name. Each Matcher lives
 * for one call and caches a result per mask and name position, so each pair is solved at most
 * once. StripNameEnd trims trailing dots and spaces.
 */
#include "platform/name_mask.h"

#include "base/ansi_text.h"

#include <vector>

namespace vq {

namespace {

// The mask is converted as Windows converts it before matching: "*.*" is "*";
// "?" becomes DOS_QM, "*" before "." DOS_STAR, "." before "?", "*" or the end
// DOS_DOT.
constexpr char DosStar = '<';
constexpr char DosQm = '>';
constexpr char DosDot = '"';

// For example, "*.txt" becomes DosStar then ".txt", and "a?." becomes "a", DosQm, DosDot.
std::string convertMask(std::string_view mask) {
    if (mask == "*.*") return "*";
    std::string r(mask);
    for (std::size_t i = 0; i < r.size(); ++i) {
        // The look-ahead reads the unconverted mask, so one conversion never changes how the next
        // character is classed.
        const char next = i + 1 < mask.size() ? mask[i + 1] : '\0';
        if (mask[i] == '?')
            r[i] = DosQm;
        else if (mask[i] == '*' && next == '.')
            r[i] = DosStar;
        else if (mask[i] == '.' && (next == '?' || next == '*' || next == '\0'))
            r[i] = DosDot;
    }
    return r;
}

// False when the literal start of `expr` (before its first wildcard)
// already differs from `name`: most names of a big folder fail there, and
// the full match costs far more.
bool literalStartFits(std::string_view expr, std::string_view name) {
    for (std::size_t i = 0; i < expr.size(); ++i) {
        const char c = expr[i];
        if (c == '*' || c == '?' || c == DosStar || c == DosQm || c == DosDot) return true;
        // A name shorter than the literal prefix fails here too.
        if (i == name.size() || ansiUpper(c) != ansiUpper(name[i])) return false;
    }
    return true;
}

class Matcher {
  public:
    // The name is upper-cased once. lastDot_ is npos when the name has no dot. memo_ holds one
    // cell per pair of positions, and -1 means not yet solved.
    Matcher(std::string_view expr, std::string_view name)
        : e_(expr), n_(ansiUpperCase(name)), lastDot_(n_.rfind('.')),
          memo_((expr.size() + 1) * (n_.size() + 1), -1) {}
    bool run() { return match(0, 0); }

  private:
    bool match(std::size_t ei, std::size_t ni) {
        signed char& m = memo_[ei * (n_.size() + 1) + ni];
        if (m >= 0) return m != 0;
        bool r = step(ei, ni);
        m = r ? 1 : 0;
        return r;
    }
    bool step(std::size_t ei, std::size_t ni) {
        if (ei == e_.size()) return ni == n_.size();
        const char c = e_[ei];
        switch (c) {
        case '*':
            // A plain star tries every split of the rest of the name, from empty to all of it.
            for (std::size_t j = ni; j <= n_.size(); ++j)
                if (match(ei + 1, j)) return true;
            return false;
        case DosStar:
            for (std::size_t j = ni; j <= n_.size(); ++j) {
                if (match(ei + 1, j)) return true;
                // DosStar may cross earlier dots but stops before the last one. For "*." on
                // "readme" (no dot), it swallows the whole name and DosDot then matches the end.
                if (j < n_.size() && j == lastDot_) return false; // never past the last dot
            }
            return false;
        case DosQm:
            if (ni == n_.size() || n_[ni] == '.') {
                std::size_t k = ei;
                while (k < e_.size() && e_[k] == DosQm)
                    ++k;
                return match(k, ni);
            }
            return match(ei + 1, ni + 1);
        case DosDot:
            // DosDot matches a dot or the end of the name, which is why "*." finds names without
            // an extension.
            if (ni == n_.size()) return match(ei + 1, ni);
            return n_[ni] == '.' && match(ei + 1, ni + 1);
        case '?':
            return ni < n_.size() && match(ei + 1, ni + 1);
        default:
            return ni < n_.size() && ansiUpper(c) == n_[ni] && match(ei + 1, ni + 1);
        }
    }
    std::string e_;
    std::string n_;
    std::size_t lastDot_;
    std::vector<signed char> memo_;
};

} // namespace

NameMask::NameMask(std::string_view mask)
    : expr_(convertMask(mask)), wild_(mask.find_first_of("*?") != std::string_view::npos) {}

bool NameMask::matches(std::string_view name) const {
    return literalStartFits(expr_, name) && Matcher(expr_, name).run();
}

// For example, "name. ." gives "name", and a name made only of dots and spaces gives "".
std::string StripNameEnd(std::string_view name) {
    std::size_t n = name.size();
    while (n > 0 && (name[n - 1] == '.' || name[n - 1] == ' '))
        --n;
    return std::string(name.substr(0, n));
}

} // namespace vq
