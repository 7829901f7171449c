// A fixed-capacity ring of values, each with an index (a sample number in the analyzer).
// Positions are logical: 0 is the oldest value, currSize() - 1 the newest.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CycleVector {
public:
    explicit CycleVector(int size = 0);

    // Inline: the analyzer stores values at audio rate.
    void addValue(double val, std::int64_t index = -1) {
        if (_n == 0) return;
        _vector[_lastPos] = val;
        _vectorIndx[_lastPos] = index;
        if (++_lastPos == _n) _lastPos = 0;
        ++_valCntr;
        // Once full, the oldest value sits where the next one goes.
        if (_valCntr > _n) _sIndex = _lastPos;
    }
    // The same as addValue(v) for every value in order: only the last maxSize() are kept.
    void addValues(std::span<const double> values);
    // A position beyond the current size wraps around the ring.
    double getValue(int pos) const { return _vector[slot(pos)]; }
    std::int64_t getIndex(int pos) const { return _vectorIndx[slot(pos)]; }

    int currSize() const { return _valCntr < _n ? static_cast<int>(_valCntr) : _n; }
    int maxSize() const { return _n; }

    // Largest value (of absolute values when abs), starting from 0: never below 0.
    double getMax(bool abs = false) const;
    // Mean of the values (absolute when abs); 0 while empty.
    double getMed(bool abs = false) const;
    // Logical position of the largest value; the oldest of equal maxima. Throws
    // std::runtime_error("Vector is empty") when there is no value.
    int getMaxPos(bool abs = false) const;
    std::vector<double> getSnapShot() const;
    std::string toString() const;

private:
    int slot(int pos) const;
    // Calls f(value) for every value from the oldest to the newest.
    template <class F>
    void forEachOldestFirst(F&& f) const {
        const int size = currSize();
        const int first = size < _n ? 0 : _sIndex;
        const int tail = size < _n - first ? size : _n - first;
        for (int s = first; s < first + tail; ++s) f(_vector[s]);
        for (int s = 0; s < size - tail; ++s) f(_vector[s]);
    }

    int _n = 0;
    int _lastPos = 0;
    std::vector<double> _vector;
    std::vector<std::int64_t> _vectorIndx;
    int _sIndex = 0;
    std::int64_t _valCntr = 0;
};
