/*
 * Expands a Windows date and time picture into text. formatDateTimePicture scans left to right,
 * copies quoted text literally, and treats each run of one letter as a single field whose length
 * picks the form; weekday and padded supply day indexes and zero-filled numbers. Names use a month
 * clamped to 1..12, so a bad month never indexes past the name tables.
 */
#include "platform/date_picture.h"

namespace vq {

namespace {

const char* const DayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                "Thursday", "Friday", "Saturday"};
const char* const MonthNames[] = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};

// 0 Sunday ... 6 Saturday, for any year of the Gregorian calendar.
int weekday(int year, int month, int day) {
    // January and February count in the previous year. For 2010-06-15: 2010 + 502 - 20 + 5 + 3 +
    // 15 = 2515, and 2515 % 7 = 2, Tuesday.
    static const int offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) --year;
    const int w = (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
    return w < 0 ? w + 7 : w;
}

// Pads with leading zeros up to width and never truncates: padded(7, 2) is "07", padded(2010, 2)
// stays "2010".
std::string padded(int value, std::size_t width) {
    std::string s = std::to_string(value);
    while (s.size() < width)
        s.insert(s.begin(), '0');
    return s;
}

} // namespace

std::string formatDateTimePicture(const DateTime& w, const std::string& picture) {
    std::string out;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        // Inside quotes, '' writes one quote. An unclosed quote copies the rest of the picture,
        // and i then lands past the end, ending the loop.
        if (c == '\'') {
            std::size_t j = i + 1;
            while (j < picture.size()) {
                if (picture[j] == '\'') {
                    if (j + 1 < picture.size() && picture[j + 1] == '\'') {
                        out += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += picture[j++];
            }
            i = j + 1;
            continue;
        }
        std::size_t n = 1;
        while (i + n < picture.size() && picture[i + n] == c)
            ++n;
        const int month = w.month >= 1 && w.month <= 12 ? w.month : 1;
        switch (c) {
        case 'h':
            // 12-hour clock: hour 0 shows 12 and hour 13 shows 1.
            out += padded((w.hour % 12) ? w.hour % 12 : 12, n >= 2 ? 2 : 1);
            break;
        case 'H':
            out += padded(w.hour, n >= 2 ? 2 : 1);
            break;
        case 'm':
            out += padded(w.minute, n >= 2 ? 2 : 1);
            break;
        case 's':
            out += padded(w.second, n >= 2 ? 2 : 1);
            break;
        case 't':
            out += n >= 2 ? (w.hour < 12 ? "AM" : "PM") : (w.hour < 12 ? "A" : "P");
            break;
        case 'd':
            if (n <= 2)
                out += padded(w.day, n);
            else if (n == 3)
                out += std::string(DayNames[weekday(w.year, month, w.day)]).substr(0, 3);
            else
                out += DayNames[weekday(w.year, month, w.day)];
            break;
        case 'M':
            if (n <= 2)
                out += padded(w.month, n);
            else if (n == 3)
                out += std::string(MonthNames[month - 1]).substr(0, 3);
            else
                out += MonthNames[month - 1];
            break;
        case 'y':
            // "yy" gives the last two digits (2010 gives "10"); three or more letters give at
            // least four digits.
            if (n <= 2)
                out += padded(w.year % 100, n);
            else
                out += padded(w.year, 4);
            break;
        case 'g':
            out += "A.D.";
            break;
        default:
            // Any other character, separators included, is copied as often as it repeats.
            out.append(n, c);
            break;
        }
        i += n;
    }
    return out;
}

} // namespace vq
