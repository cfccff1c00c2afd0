#include "platform/core/random.h"

#include <cmath>

namespace plat {
namespace {
std::shared_ptr<Random>& slot() {
    static std::shared_ptr<Random> r = std::make_shared<SeededRandom>();
    return r;
}
}  // namespace

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // In double, so a wide range does not overflow and a source straying outside [0, 1) stays in range.
    double v = std::floor(lo + unit() * (static_cast<double>(hi) - lo));
    return v >= hi ? hi - 1 : v < lo ? lo : static_cast<int>(v);
}

Random& Random::current() { return *slot(); }
void Random::set(std::shared_ptr<Random> source) {
    slot() = source ? std::move(source) : std::make_shared<SeededRandom>();
}

SeededRandom::SeededRandom(uint64_t seed) : gen_(seed) {}
SeededRandom::SeededRandom() : gen_(std::random_device{}()) {}
double SeededRandom::unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }

double SequenceRandom::unit() {
    if (values_.empty()) return 0.0;
    double v = values_[next_ % values_.size()];
    ++next_;
    return v;
}

}  // namespace plat
