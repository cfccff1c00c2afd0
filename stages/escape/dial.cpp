/*
 * Computes face order for dials without keeping state; whether a face is shown comes from the
 * caller's callback.
 */
#include "stages/escape/dial.h"

namespace escape::dial {
namespace {

int first(const Faces& f) { return f.backward ? f.highest : f.lowest; }

}  // namespace

int successor(const Faces& f, int face) {
    // Wraps at the end: with faces 1 to 9, a backward dial goes from 1 to 9.
    if (f.backward) return face <= f.lowest ? f.highest : face - 1;
    return face >= f.highest ? f.lowest : face + 1;
}

std::vector<int> scanOrder(const Faces& f) {
    std::vector<int> order;
    if (f.highest < f.lowest) return order;
    int face = f.scanFrom.value_or(first(f));
    if (face < f.lowest || face > f.highest) face = first(f);
    // Counts the faces instead of watching for the start, so each is listed once wherever the scan
    // begins.
    for (int i = 0; i <= f.highest - f.lowest; ++i) {
        order.push_back(face);
        face = successor(f, face);
    }
    return order;
}

std::optional<int> shownFace(const Faces& f, const std::function<bool(int)>& shown) {
    for (int face : scanOrder(f))
        if (shown(face)) return face;
    return std::nullopt;
}

}  // namespace escape::dial
