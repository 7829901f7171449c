#include "core/FFT2.hpp"

#include <cmath>
#include <stdexcept>

namespace {
// One group's butterflies. The halves and the factors never overlap, which lets the
// compiler run several butterflies at once; each is computed as before.
void butterflies(double* __restrict topRe, double* __restrict topIm, double* __restrict botRe,
                 double* __restrict botIm, const double* __restrict twRe, const double* __restrict twIm,
                 unsigned half) {
    for (unsigned h = 0; h < half; ++h) {
        const double tRe = topRe[h], tIm = topIm[h];
        const double bRe = botRe[h], bIm = botIm[h];
        topRe[h] = tRe + bRe;
        topIm[h] = tIm + bIm;
        const double dRe = tRe - bRe, dIm = tIm - bIm;
        botRe[h] = dRe * twRe[h] - dIm * twIm[h];
        botIm[h] = dRe * twIm[h] + dIm * twRe[h];
    }
}
}  // namespace

void FFT2::init(unsigned logN) {
    m_logN = logN;
    m_N = 1u << logN;
    m_invN = 1.0 / m_N;
    m_re.assign(m_N, 0.0);
    m_im.assign(m_N, 0.0);
    m_revTgt.assign(m_N, 0);
    for (unsigned k = 0; k < m_N; ++k) {
        unsigned rev = 0;
        for (unsigned b = 0; b < logN; ++b) rev |= ((k >> b) & 1u) << (logN - 1 - b);
        m_revTgt[k] = rev;
    }

    // Each stage's factors come from the rotation recurrence w <- w * e^(i theta) from 1,
    // the sequence every group of the stage walks through.
    const double pi = 3.141592653589793;
    for (int dir = 0; dir < 2; ++dir) {
        const bool inverse = dir == 1;
        m_twRe[dir].clear();
        m_twIm[dir].clear();
        m_twRe[dir].reserve(m_N);
        m_twIm[dir].reserve(m_N);
        for (unsigned stage = 0; stage < m_logN; ++stage) {
            const unsigned half = (m_N >> stage) >> 1;
            const unsigned step = 1u << stage;
            double theta = step * 2 * pi / m_N;
            if (!inverse) theta = -theta;
            const double mulRe = std::cos(theta);
            const double mulIm = std::sin(theta);
            double wRe = 1, wIm = 0;
            for (unsigned h = 0; h < half; ++h) {
                m_twRe[dir].push_back(wRe);
                m_twIm[dir].push_back(wIm);
                const double nRe = wRe * mulRe - wIm * mulIm;
                wIm = wRe * mulIm + wIm * mulRe;
                wRe = nRe;
            }
        }
    }
}

void FFT2::run(std::span<double> xRe, std::span<double> xIm, bool inverse) {
    if (m_re.empty()) throw std::invalid_argument("FFT2::run before init");
    if (xRe.size() < m_N || xIm.size() < m_N) throw std::invalid_argument("FFT2::run: arrays shorter than N");

    const double scale = inverse ? m_invN : 1.0;
    double* re = m_re.data();
    double* im = m_im.data();
    for (unsigned k = 0; k < m_N; ++k) {
        re[k] = xRe[k] * scale;
        im[k] = xIm[k] * scale;
    }

    const double* twRe = m_twRe[inverse ? 1 : 0].data();
    const double* twIm = m_twIm[inverse ? 1 : 0].data();
    for (unsigned stage = 0; stage < m_logN; ++stage) {
        const unsigned group = m_N >> stage;
        const unsigned half = group >> 1;
        for (unsigned start = 0; start < m_N; start += group)
            butterflies(re + start, im + start, re + start + half, im + start + half, twRe, twIm, half);
        twRe += half;
        twIm += half;
    }

    // Bit reversal is its own inverse: gathering into order writes each array straight
    // through instead of scattering stores over it.
    const unsigned* rev = m_revTgt.data();
    for (unsigned k = 0; k < m_N; ++k) xRe[k] = re[rev[k]];
    for (unsigned k = 0; k < m_N; ++k) xIm[k] = im[rev[k]];
}
