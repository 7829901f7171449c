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
    const long long s = (static_cast<long long>(_sIndex) + pos) % _n;
    return static_cast<int>(s < 0 ? s + _n : s);
}

void CycleVector::addValue(double val, std::int64_t index) {
    if (_n == 0) return;
    _vector[_lastPos] = val;
    _vectorIndx[_lastPos] = index;
    _lastPos = (_lastPos + 1) % _n;
    ++_valCntr;
    if (_valCntr > _n) _sIndex = static_cast<int>((_valCntr - _n) % _n);
}

double CycleVector::getMax(bool abs) const {
    double best = 0;
    for (int p = 0; p < currSize(); ++p) {
        const double v = abs ? std::abs(getValue(p)) : getValue(p);
        if (v > best) best = v;
    }
    return best;
}

double CycleVector::getMed(bool abs) const {
    const int size = currSize();
    if (size == 0) return 0;
    double sum = 0;
    for (int p = 0; p < size; ++p) sum += abs ? std::abs(getValue(p)) : getValue(p);
    return sum / size;
}

int CycleVector::getMaxPos(bool abs) const {
    if (currSize() == 0) throw std::runtime_error("Vector is empty");
    int best = 0;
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
