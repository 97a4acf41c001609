#pragma once

#include <QSize>
#include <QWidget>

#include <algorithm>

namespace skelder {

/** A size given in twips (1/1440 inch) in the widget's pixels, at its screen's resolution. */
inline QSize TwipsToPixels(const QWidget& widget, int width, int height)
{
    const int dpiX = std::max(widget.logicalDpiX(), 72);
    const int dpiY = std::max(widget.logicalDpiY(), 72);
    return {width * dpiX / 1440, height * dpiY / 1440};
}

/** Gives a window its designed client size, or the larger size its layout needs. */
inline void ResizeToDesign(QWidget& window, int widthTwips, int heightTwips)
{
    window.resize(TwipsToPixels(window, widthTwips, heightTwips).expandedTo(window.sizeHint()));
}

} // namespace skelder
