#include "widgets/programstyle.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace vb {

ProgramStyle::ProgramStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

void ProgramStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const
{
    const QRect& r = option->rect;
    const double ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    // Bands only where their pixels fall on the device's own (a whole pixel ratio and a world
    // transform that at most moves) and where copying a finished band blends as painting in place
    // would (fully opaque painting over what is there).
    const bool banded = control == CC_ScrollBar && ratio == std::floor(ratio) && ratio >= 1.0 &&
                        painter->worldTransform().type() <= QTransform::TxTranslate &&
                        painter->opacity() == 1.0 &&
                        painter->compositionMode() == QPainter::CompositionMode_SourceOver &&
                        r.height() * ratio > kBandRows;
    if (!banded) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const int band = std::max(1, static_cast<int>(kBandRows / ratio));
    QImage image(QSize(r.width(), band) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (int top = r.top(); top <= r.bottom(); top += band) {
        image.fill(Qt::transparent);
        QPainter bandPainter(&image);
        bandPainter.setRenderHints(painter->renderHints());
        bandPainter.setFont(painter->font());
        bandPainter.setLayoutDirection(painter->layoutDirection());
        bandPainter.translate(-r.left(), -top);
        QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
        bandPainter.end();
        const int rows = std::min(band, r.bottom() + 1 - top); // the last band ends at the control's bottom
        painter->drawImage(QRect(r.left(), top, r.width(), rows), image,
                           QRect(0, 0, image.width(), static_cast<int>(rows * ratio)));
    }
}

} // namespace vb
