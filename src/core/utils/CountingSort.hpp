// Counting sort of non-negative values into a fixed number of buckets: ordered to a
// resolution of max / (buckets - 1), input order kept within a bucket. Linear in the
// input size plus the bucket count.
#pragma once

#include <span>
#include <vector>

class CountingSort {
public:
    explicit CountingSort(int dataSize);

    std::vector<double> sort(std::span<const double> arr);

    // Index of the largest absolute value in arr[startI] .. arr[size - cropN - 1], the first
    // on ties; startI when that range is empty.
    static int findMaxArr(std::span<const double> arr, int startI = 0, int cropN = 0);

private:
    int _dataSize;
    std::vector<int> _counts;
    std::vector<int> _keys;  // each value's bucket, computed once per sort
};
