#pragma once

#include <QProxyStyle>

namespace vb {

// Fusion, drawn as Fusion draws it, with one change in how a tall scroll bar is painted.
//
// Qt's raster engine (6.4) hands every fill of 96 rows or more to its global thread pool, in
// pieces of 64 rows, and waits for the pieces, however narrow the fill. A pane's vertical scroll
// bar is 15 pixels wide and hundreds of rows tall: each of its gradients and lines is split into
// a dozen pieces, and on a machine with few processors the hand-offs cost more than the pixels
// (1 to 3 ms of the main window's start-up with two processors, bench/frame/startup.sh).
// So a scroll bar taller than a band is drawn band by band, each into an image kBandRows device
// rows high, and the bands are copied into place: every fill stays on the painting thread.
// Fusion paints a scroll bar opaque, so the bands hold the very pixels it would have painted in
// place. (A clip per band would not do: Fusion sets a clip of its own for one of its lines.)
class ProgramStyle : public QProxyStyle {
public:
    // Fewer rows than Qt hands to its pool (96).
    static constexpr int kBandRows = 64;

    ProgramStyle();
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

} // namespace vb
