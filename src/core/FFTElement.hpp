// One work cell of FFT2: a complex value chained to the following cell.
#pragma once

struct FFTElement {
    double re = 0;
    double im = 0;
    FFTElement* next = nullptr;
    // Output index of this cell: its own index with the bits reversed.
    unsigned revTgt = 0;
};
