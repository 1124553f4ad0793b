#include "Foundation/Images/ORVFCGImageRefCreateTemplateImageWithColor.h"

#include <algorithm>
#include <cmath>

namespace {

// The template's pixels drawn over opaque white: the smallest of red, green and blue per pixel.
QList<int> darknessOverWhite(const QImage& templateImage)
{
    const QImage premultiplied = templateImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QList<int> minima;
    minima.reserve(qsizetype(premultiplied.width()) * premultiplied.height());
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x) {
            const QRgb pixel = row[x];
            const int uncovered = 255 - qAlpha(pixel);
            minima.append(std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) + uncovered);
        }
    }
    return minima;
}

int toByte(float component)
{
    return static_cast<int>(std::lround(component * 255.0f));
}

} // namespace

QImage ORVFCGImageRefCreateTemplateImageWithColor(const QImage& templateImage, const QColor& color)
{
    if (templateImage.isNull())
        return {};

    int red = 255, green = 255, blue = 255;
    double scale = 255.0;
    if (color.isValid()) {
        const QColor rgb = color.toRgb();
        red = toByte(rgb.redF());
        green = toByte(rgb.greenF());
        blue = toByte(rgb.blueF());
        scale = rgb.alphaF() * 255.0;
    }

    const QList<int> minima = darknessOverWhite(templateImage);
    const int darkest = minima.isEmpty() ? 255 : *std::min_element(minima.begin(), minima.end());
    const double range = 255 - darkest;

    QImage result(templateImage.size(), QImage::Format_ARGB32);
    qsizetype index = 0;
    for (int y = 0; y < result.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const int alpha = range > 0 ? static_cast<int>(std::lround((255 - minima[index]) * scale / range)) : 0;
            row[x] = qRgba(red, green, blue, std::clamp(alpha, 0, 255));
            ++index;
        }
    }
    return result;
}
