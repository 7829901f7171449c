/*
 * Stores values in a circular array and translates logical positions into array slots. _lastPos is
 * the next slot to write and _sIndex the slot of the oldest value, which stays 0 until the ring
 * has overflowed. _valCntr counts every value ever added, so it also tells whether the ring is
 * full.
 */
#include "core/CycleVector.hpp"

#include <cmath>
#include <cstdio>
#include <stdexcept>

CycleVector::CycleVector(int size) {
    if (size > 0) {
        _n = size;
        _vector.assign(size, 0.0);
        _vectorIndx.assign(size, -1);
    }
}

int CycleVector::slot(int pos) const {
    if (_n == 0) throw std::out_of_range("CycleVector has no storage");
    // With 8 slots and the oldest in slot 3, position 7 gives 10 % 8 = 2. The remainder of a
    // negative position can be negative, hence the correction below.
    const long long s = (static_cast<long long>(_sIndex) + pos) % _n;
    return static_cast<int>(s < 0 ? s + _n : s);
}

void CycleVector::addValues(std::span<const double> values) {
    if (_n == 0 || values.empty()) return;
    // Values that the newest maxSize() would overwrite are only counted.
    const auto skipped = static_cast<std::int64_t>(values.size() > static_cast<std::size_t>(_n) ? values.size() - _n : 0);
    // Skipping still moves the write slot, so the layout matches single adds: six values into an
    // empty ring of 4 skip two, fill slots 2, 3, 0, 1 and leave slot 2 as the oldest.
    _lastPos = static_cast<int>((_lastPos + skipped) % _n);
    _valCntr += skipped;
    for (std::size_t k = static_cast<std::size_t>(skipped); k < values.size(); ++k) {
        _vector[_lastPos] = values[k];
        _vectorIndx[_lastPos] = -1;
        if (++_lastPos == _n) _lastPos = 0;
    }
    _valCntr += static_cast<std::int64_t>(values.size()) - skipped;
    if (_valCntr > _n) _sIndex = _lastPos;
}

double CycleVector::getMax(bool abs) const {
    double best = 0;
    forEachOldestFirst([&](double x) {
        const double v = abs ? std::abs(x) : x;
        if (v > best) best = v;
    });
    return best;
}

double CycleVector::getMed(bool abs) const {
    const int size = currSize();
    if (size == 0) return 0;
    // Oldest first, as the sum has always been taken.
    double sum = 0;
    forEachOldestFirst([&](double x) { sum += abs ? std::abs(x) : x; });
    return sum / size;
}

int CycleVector::getMaxPos(bool abs) const {
    if (currSize() == 0) throw std::runtime_error("Vector is empty");
    int best = 0;
    // Starting from the first value rather than 0 gives a valid position even when all values are
    // negative.
    double bestV = abs ? std::abs(getValue(0)) : getValue(0);
    for (int p = 1; p < currSize(); ++p) {
        const double v = abs ? std::abs(getValue(p)) : getValue(p);
        if (v > bestV) {
            bestV = v;
            best = p;
        }
    }
    return best;
}

std::vector<double> CycleVector::getSnapShot() const {
    std::vector<double> out(currSize());
    for (int p = 0; p < currSize(); ++p) out[p] = getValue(p);
    return out;
}

std::string CycleVector::toString() const {
    std::string out;
    char buf[64];
    for (int p = 0; p < currSize(); ++p) {
        std::snprintf(buf, sizeof buf, "%lld: %.5f\n", static_cast<long long>(getIndex(p)), getValue(p));
        out += buf;
    }
    return out;
}
