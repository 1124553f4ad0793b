/*
 * Sets a window's minimum height to what its layout needs at the minimum width, within the maximum
 * height.
 */
#include "Shell/Public/ORVWindowMinimumHeight.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>

void orvFitMinimumHeightToWrappedText(QWidget* window)
{
    QLayout* layout = window ? window->layout() : nullptr;
    if (!layout)
        return;
    // Drops sizes cached for earlier texts before measuring.
    layout->invalidate();
    layout->activate();
    const QSize own = layout->totalMinimumSize();
    int height = own.height();
    if (layout->hasHeightForWidth()) {
        const int width = std::max(window->minimumWidth(), own.width());
        height = std::max(height, layout->totalMinimumHeightForWidth(width));
    }
    window->setMinimumHeight(std::min(height, window->maximumHeight()));
}
