#include "MacOSSupport/Support/ORVMViewUtilities.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

void orvmBeginSheetModalForWindow(const ORVMAlert& alert, QWidget* window, const ORVMSheetCompletion& handler)
{
    ORVMSheetPresenter::shared().presentAlert(window, alert, [handler](int returnCode) {
        if (handler)
            handler(returnCode);
    });
}

bool orvmIsInResponderChainFrom(const QWidget* receiver, const QWidget* from)
{
    for (const QWidget* widget = from; widget; widget = widget->parentWidget()) {
        if (widget == receiver)
            return true;
    }
    return false;
}

bool orvmIsInResponderChain(const QWidget* view)
{
    return view && orvmIsInResponderChainFrom(view, view->window()->focusWidget());
}

QImage orvmDragImageForRect(QWidget* view, const QRectF&)
{
    if (!view || view->size().isEmpty())
        return {};
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(Qt::transparent);
    // Rendering draws a hidden widget too, without showing it.
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

ORVMResponderChainWatcher::ORVMResponderChainWatcher(QWidget* view) : QObject(view), m_view(view)
{
    connect(qApp, &QApplication::focusChanged, this, &ORVMResponderChainWatcher::refresh);
    m_inResponderChain = orvmIsInResponderChain(view);
}

void ORVMResponderChainWatcher::refresh()
{
    const bool inChain = orvmIsInResponderChain(m_view);
    if (inChain == m_inResponderChain)
        return;
    m_inResponderChain = inChain;
    emit inResponderChainChanged(inChain);
}

void orvmDrawFocusRing(QPainter& painter, const QWidget* control, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ring = control->palette().color(QPalette::Active, QPalette::Highlight);
    ring.setAlpha(200);
    painter.setPen(QPen(ring, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), 3, 3);
    painter.restore();
}
