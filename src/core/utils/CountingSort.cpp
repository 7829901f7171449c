/*
 * Maps each value to a bucket scaled by the largest magnitude, then places the values by running
 * bucket totals. The tables are members reused between calls, so one object must not sort on two
 * threads at once.
 */
#include "core/utils/CountingSort.hpp"

#include <algorithm>
#include <cmath>

CountingSort::CountingSort(int dataSize) : _dataSize(std::max(1, dataSize)) {}

int CountingSort::findMaxArr(std::span<const double> arr, int startI, int cropN) {
    const int end = static_cast<int>(arr.size()) - cropN;
    int best = startI;
    // Below every absolute value, so that a range of zeros still yields its first index.
    double bestVal = -1;
    for (int k = std::max(0, startI); k < end; ++k) {
        const double v = std::abs(arr[k]);
        if (v > bestVal) {
            bestVal = v;
            best = k;
        }
    }
    return best;
}

std::vector<double> CountingSort::sort(std::span<const double> arr) {
    if (arr.empty()) return {};
    const double max = arr[findMaxArr(arr)];
    const int top = _dataSize - 1;
    auto key = [&](double v) {
        if (max == 0) return 0;
        // With 11 buckets and a maximum of 50, both 12 (2.4) and 14 (2.8) get bucket 2 and keep
        // their input order.
        const double k = std::trunc(top * v / max);
        // Values outside the contract (other sign, not a number) land in the end buckets
        // instead of outside the table.
        if (!(k >= 0)) return 0;
        return k > top ? top : static_cast<int>(k);
    };
    _keys.resize(arr.size());
    for (std::size_t i = 0; i < arr.size(); ++i) _keys[i] = key(arr[i]);
    _counts.assign(_dataSize, 0);
    for (int b : _keys) ++_counts[b];
    // Each count becomes the index just past its bucket's last output slot.
    for (int b = 1; b < _dataSize; ++b) _counts[b] += _counts[b - 1];
    std::vector<double> out(arr.size());
    // Walking backwards while filling each bucket from its end keeps the input order within it.
    for (std::size_t i = arr.size(); i-- > 0;) out[--_counts[_keys[i]]] = arr[i];
    return out;
}
