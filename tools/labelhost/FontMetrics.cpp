#include "labelhost/FontMetrics.h"

#include <cstring>

namespace ru380labels::labelhost {

namespace {
// Advance widths in thousandths of the height, by class of character; a non-ASCII character
// counts as a lower-case letter.
int Advance(unsigned char c) {
    if (c == ' ') return 280;
    if (std::strchr("il.,:;'|!", c)) return 250;
    if (std::strchr("fjrt()[]/-", c)) return 330;
    if (std::strchr("mw", c)) return 830;
    if (std::strchr("MW", c)) return 880;
    if (c >= 'A' && c <= 'Z') return 670;
    if (c >= '0' && c <= '9') return 560;
    if (std::strchr("#%&@", c)) return 800;
    return 520;
}
}  // namespace

double TextWidth(const std::string& text, double height) {
    long total = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80) continue;  // continuation bytes of one character
        total += c < 0x80 ? Advance(c) : 520;
    }
    return static_cast<double>(total) * height / 1000.0;
}

}  // namespace ru380labels::labelhost
