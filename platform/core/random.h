#pragma once
#include <cstdint>
#include <memory>
#include <random>

namespace plat {

// The process's one source of chance. Tests inject their own to make draws repeatable.
class Random {
public:
    virtual ~Random() = default;
    // Uniform in [0, 1).
    virtual double unit() = 0;
    // Uniform integer in [lo, hi); lo when the range is empty.
    virtual int range(int lo, int hi);

    static Random& current();
    static void set(std::shared_ptr<Random> source);
};

class SeededRandom : public Random {
public:
    explicit SeededRandom(uint64_t seed);
    SeededRandom();  // seeded once from the system's entropy
    double unit() override;

private:
    std::mt19937_64 gen_;
};

// Returns the given values in turn, then repeats them; for tests.
class SequenceRandom : public Random {
public:
    explicit SequenceRandom(std::vector<double> values) : values_(std::move(values)) {}
    double unit() override;

private:
    std::vector<double> values_;
    size_t next_ = 0;
};

}  // namespace plat
