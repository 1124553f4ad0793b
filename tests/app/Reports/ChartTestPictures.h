#pragma once
// Pictures of a chart for review: the view rendered at pixel ratios 1 and 2 in the light and the
// dark appearance, written as "<name>-light@1x.png" … "<name>-dark@2x.png" into the build's
// test-artefact folder under "app/Reports". The dark appearance swaps the application palette
// and the chart colours for the time of the rendering and puts both back afterwards.
#include "Reports/Charts/ORVChartSupport.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMap>
#include <QPalette>
#include <QSaveFile>
#include <QWidget>

#include <optional>

namespace charttest {

inline QPalette darkPalette()
{
    QPalette palette;
    const QColor window(30, 30, 30);
    const QColor text(230, 230, 230);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Base, QColor(22, 22, 22));
        palette.setColor(group, QPalette::Button, QColor(52, 52, 52));
        palette.setColor(group, QPalette::WindowText, group == QPalette::Disabled ? QColor(120, 120, 120) : text);
        palette.setColor(group, QPalette::Text, group == QPalette::Disabled ? QColor(120, 120, 120) : text);
        palette.setColor(group, QPalette::ButtonText, group == QPalette::Disabled ? QColor(120, 120, 120) : text);
        palette.setColor(group, QPalette::Highlight, QColor(42, 97, 160));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return palette;
}

// The application in the dark appearance while the scope lasts.
class DarkAppearance {
public:
    DarkAppearance() : m_saved(QApplication::palette())
    {
        QApplication::setPalette(darkPalette());
        orvchart::registerChartColors();
    }
    ~DarkAppearance()
    {
        QApplication::setPalette(m_saved);
        orvchart::registerChartColors();
    }
    DarkAppearance(const DarkAppearance&) = delete;
    DarkAppearance& operator=(const DarkAppearance&) = delete;

private:
    QPalette m_saved;
};

inline QImage renderChart(QWidget& view, int ratio)
{
    QImage image(view.size() * ratio, QImage::Format_ARGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(QApplication::palette().color(QPalette::Window));
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Writes the four pictures and answers them by "light@1x", "dark@2x", …; a picture that could
// not be written is left out.
inline QMap<QString, QImage> writeChartPictures(QWidget& view, const QString& name)
{
    const QString folder = QStringLiteral(TALLORA_TEST_ARTEFACTS "/app/Reports");
    QDir().mkpath(folder);
    QMap<QString, QImage> written;
    for (const bool dark : {false, true}) {
        std::optional<DarkAppearance> appearance;
        if (dark)
            appearance.emplace();
        for (const int ratio : {1, 2}) {
            const QString key = QStringLiteral("%1@%2x").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")).arg(ratio);
            const QImage image = renderChart(view, ratio);
            // Replaced whole, so that runs side by side never leave half a file.
            QSaveFile file(QStringLiteral("%1/%2-%3.png").arg(folder, name, key));
            if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit())
                written.insert(key, image);
        }
    }
    return written;
}

} // namespace charttest
