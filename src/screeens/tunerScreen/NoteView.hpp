// The round badge over one string of the instrument picture: a disc tinted from red
// through yellow to green by how close a detected pitch is to the string's note, a ring,
// and the note's name in the current notation.
#pragma once

#include <cstdint>
#include <memory>

#include "core/model/Note.hpp"
#include "runtime/display/DisplayObjectContainer.hpp"

namespace rt {
class ColorMatrixFilter;
class Image;
class Quad;
}  // namespace rt

class NoteView : public rt::Sprite {
public:
    explicit NoteView(const Note& note, double width = 100);

    // Colour for a proximity v: green at 0, yellow at |v| = 0.5, red at |v| = 1.
    void updateProximity(double v);
    // Rebuilds the name in the current notation.
    void refreshName();

    const Note& note() const { return _note; }
    int diameter() const { return _d; }
    std::uint32_t color() const { return _color; }
    // The picture of the ring, shared by every badge of the same diameter.
    const std::shared_ptr<rt::Image>& ring() const { return _ring; }
    const std::shared_ptr<rt::Image>& noteImage() const { return _noteImage; }
    const std::shared_ptr<rt::Image>& disc() const { return _disc; }

    // The cache key of the ring picture of a diameter.
    static std::string ringKey(int diameter);

private:
    const Note& _note;
    int _d;
    std::uint32_t _color = 0xFF0000;
    std::shared_ptr<rt::ColorMatrixFilter> _tint;
    std::shared_ptr<rt::Image> _disc;
    std::shared_ptr<rt::Image> _ring;
    std::shared_ptr<rt::Image> _noteImage;
    double _discPictureWidth = 0;
};
