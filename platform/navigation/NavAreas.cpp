/*
 * Converts area numbers to mask bits and matches built-in areas with their exact, case-sensitive
 * names.
 */
#include "platform/navigation/NavAreas.h"

namespace bf {

int NavAreas::mask(int area) {
    // A remainder keeps the sign in C++, so -1 needs the added Count to become 31; 33 becomes 1.
    const int bit = ((area % Count) + Count) % Count;
    return static_cast<int>(1u << bit);
}

int NavAreas::builtInFromName(std::string_view name) {
    if (name == "Walkable") return Walkable;
    if (name == "Not Walkable") return NotWalkable;
    if (name == "Jump") return Jump;
    return -1;
}

std::string_view NavAreas::builtInName(int area) {
    switch (area) {
        case Walkable: return "Walkable";
        case NotWalkable: return "Not Walkable";
        case Jump: return "Jump";
        default: return {};
    }
}

}  // namespace bf
