#pragma once

#include <random>

namespace keying {

// Uniform numbers in [0, 1). The program seeds its source from the time of
// day; tests hand in their own.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
};

class TimeSeededRandom final : public RandomSource {
public:
    TimeSeededRandom();
    explicit TimeSeededRandom(unsigned seed) : engine(seed) {}
    double next() override { return dist(engine); }

private:
    std::mt19937_64 engine;
    std::uniform_real_distribution<double> dist{0.0, 1.0};
};

} // namespace keying
