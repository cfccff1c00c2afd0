#pragma once
#include <functional>
#include <optional>
#include <vector>

// A dial: a set of face pictures numbered lowest to highest, of which one is shown. A tap looks
// for the shown face in the dial's scan order and turns it to its successor.
namespace escape::dial {

struct Faces {
    int lowest = 1;
    int highest = 9;
    // Faces follow each other downwards (highest, ..., lowest, then highest).
    bool backward = false;
    // The first face the scan tests; the scan then goes on in face order. Unset: the first face
    // in face order (lowest, or highest on a backward dial). 1 on a ten-face dial gives 1, ..., 9, 0.
    std::optional<int> scanFrom;
};

// The faces in the order a tap tests them.
std::vector<int> scanOrder(const Faces& faces);
// The face after `face` in face order; the last face is followed by the first.
int successor(const Faces& faces, int face);
// The first face in scan order that `shown` answers true for; none when no face is shown.
std::optional<int> shownFace(const Faces& faces, const std::function<bool(int)>& shown);

}  // namespace escape::dial
