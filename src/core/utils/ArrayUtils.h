#pragma once
#include <cstddef>
#include <random>
#include <utility>
#include <vector>

namespace core {

// List helpers.
class ArrayUtils {
public:
    ArrayUtils() = delete;

    // Reorders the list in place so that every order is equally likely: each
    // position, from the last down, swaps with one drawn from the positions
    // not yet fixed (Fisher-Yates). Drawing from the whole list instead would
    // favour some orders.
    template <class T, class Rng>
    static void shuffle(std::vector<T>& list, Rng& rng) {
        for (std::size_t i = list.size(); i > 1; --i) {
            std::uniform_int_distribution<std::size_t> pick(0, i - 1);
            std::size_t j = pick(rng);
            if (j != i - 1) std::swap(list[i - 1], list[j]);
        }
    }
    template <class T>
    static void shuffle(std::vector<T>& list) {
        shuffle(list, engine());
    }

private:
    static std::mt19937& engine();
};

}  // namespace core
