#include "core/FFT2.hpp"

#include <cmath>
#include <stdexcept>

void FFT2::init(unsigned logN) {
    m_logN = logN;
    m_N = 1u << logN;
    m_invN = 1.0 / m_N;
    m_X.assign(m_N, FFTElement{});
    for (unsigned k = 0; k < m_N; ++k) {
        m_X[k].next = k + 1 < m_N ? &m_X[k + 1] : nullptr;
        unsigned rev = 0;
        for (unsigned b = 0; b < logN; ++b) rev |= ((k >> b) & 1u) << (logN - 1 - b);
        m_X[k].revTgt = rev;
    }
}

void FFT2::run(std::span<double> xRe, std::span<double> xIm, bool inverse) {
    if (m_X.empty()) throw std::invalid_argument("FFT2::run before init");
    if (xRe.size() < m_N || xIm.size() < m_N) throw std::invalid_argument("FFT2::run: arrays shorter than N");

    const double pi = 3.141592653589793;
    const double scale = inverse ? m_invN : 1.0;
    FFTElement* x = m_X.data();
    for (unsigned k = 0; k < m_N; ++k) {
        x[k].re = xRe[k] * scale;
        x[k].im = xIm[k] * scale;
    }

    for (unsigned stage = 0; stage < m_logN; ++stage) {
        const unsigned group = m_N >> stage;
        const unsigned half = group >> 1;
        const unsigned step = 1u << stage;
        double theta = step * 2 * pi / m_N;
        if (!inverse) theta = -theta;
        const double mulRe = std::cos(theta);
        const double mulIm = std::sin(theta);
        for (unsigned start = 0; start < m_N; start += group) {
            FFTElement* top = &x[start];
            FFTElement* bottom = &x[start + half];
            double wRe = 1, wIm = 0;
            for (unsigned h = 0; h < half; ++h) {
                const double tRe = top->re, tIm = top->im;
                const double bRe = bottom->re, bIm = bottom->im;
                top->re = tRe + bRe;
                top->im = tIm + bIm;
                const double dRe = tRe - bRe, dIm = tIm - bIm;
                bottom->re = dRe * wRe - dIm * wIm;
                bottom->im = dRe * wIm + dIm * wRe;
                top = top->next;
                bottom = bottom->next;
                const double nRe = wRe * mulRe - wIm * mulIm;
                wIm = wRe * mulIm + wIm * mulRe;
                wRe = nRe;
            }
        }
    }

    for (unsigned k = 0; k < m_N; ++k) {
        xRe[x[k].revTgt] = x[k].re;
        xIm[x[k].revTgt] = x[k].im;
    }
}
