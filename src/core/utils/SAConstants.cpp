/*
 * Updates the calling thread's analysis switches and serves harmonic ratio lists from a table
 * built once.
 */
#include "core/utils/SAConstants.hpp"

#include <array>
#include <optional>

void SAConstants::changeDownsample(bool downsample) {
    if (downsample == DOWNSAMPLE) return;
    DOWNSAMPLE = downsample;
    MIN_FREQ = FREQ_FLOOR;
}

const std::vector<double>* SAConstants::getHarmonics(int maxN) {
    // List 3 holds 1/3, 2/3, then 2 to 9; list 1 has no fractions. The table is static, so
    // returned pointers stay valid.
    static const std::array<std::optional<std::vector<double>>, 10> table = [] {
        std::array<std::optional<std::vector<double>>, 10> t;
        for (int k = 1; k < 10; ++k) {
            std::vector<double> list;
            for (int j = 1; j < k; ++j) list.push_back(static_cast<double>(j) / k);
            for (int w = 2; w <= 9; ++w) list.push_back(w);
            t[k] = std::move(list);
        }
        return t;
    }();
    if (maxN <= 0) return nullptr;
    const auto& entry = table[maxN >= 10 ? 9 : maxN];
    return entry ? &*entry : nullptr;
}
