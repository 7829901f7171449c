// A banner's size in dp and in pixels; setting a dp value also sets its pixel value
// (dp / 160 x the screen's DPI, cut toward zero).
#pragma once

class BanSize {
public:
    int dpW() const { return _dpW; }
    void setDpW(int dp);
    int dpH() const { return _dpH; }
    void setDpH(int dp);

    int pxW = 0;
    int pxH = 0;

    static int toPixels(int dp);

private:
    int _dpW = 0;
    int _dpH = 0;
};
