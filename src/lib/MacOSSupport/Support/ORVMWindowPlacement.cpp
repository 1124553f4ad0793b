#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// One axis of a frame: its length at most the available length (not below the minimum), its
// start moved so that it ends inside, then so that it starts inside.
void placeFrameAxis(int start, int length, int minimum, int availableStart, int availableLength, int* placedStart, int* placedLength)
{
    const int fitted = std::max(std::min(length, availableLength), std::min(minimum, length));
    int placed = std::min(start, availableStart + availableLength - fitted);
    placed = std::max(placed, availableStart);
    *placedStart = placed;
    *placedLength = fitted;
}

const QWidget* windowOfParent(const QWidget* window, const QWidget* parent)
{
    if (parent)
        return parent->window();
    if (window && window->parentWidget())
        return window->parentWidget()->window();
    return nullptr;
}

// Keeps a window's frame within its screen once it shows and its decorations are known, then
// goes.
class ORVMWindowPlacementOnShow : public QObject {
public:
    explicit ORVMWindowPlacementOnShow(QWidget* window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            const QRect placed = orvmGeometryOnScreen(m_window, m_window->geometry());
            if (placed != m_window->geometry())
                m_window->setGeometry(placed);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
};

} // namespace

QRect orvmFrameWithinAvailableGeometry(const QRect& frame, const QRect& available, const QSize& minimum)
{
    if (!available.isValid() || available.contains(frame))
        return frame;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    placeFrameAxis(frame.x(), frame.width(), minimum.width(), available.x(), available.width(), &x, &width);
    placeFrameAxis(frame.y(), frame.height(), minimum.height(), available.y(), available.height(), &y, &height);
    return QRect(x, y, width, height);
}

QScreen* orvmScreenForWindow(const QWidget* window, const QWidget* parent)
{
    if (const QWidget* parentWindow = windowOfParent(window, parent))
        if (QScreen* screen = parentWindow->screen())
            return screen;
    if (window) {
        if (const QWindow* handle = window->windowHandle())
            if (const QWindow* transient = handle->transientParent())
                if (QScreen* screen = transient->screen())
                    return screen;
        // The screen under the window's centre; a window beside every screen takes the primary.
        if (window->testAttribute(Qt::WA_Moved))
            if (QScreen* screen = QGuiApplication::screenAt(window->frameGeometry().center()))
                return screen;
        if (QScreen* screen = window->screen())
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

QMargins orvmWindowFrameMargins(const QWidget* window)
{
    if (!window)
        return {};
    if (const QWindow* handle = window->windowHandle(); handle && window->isVisible()) {
        const QMargins margins = handle->frameMargins();
        if (!margins.isNull())
            return margins;
    }
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    // A title bar above, a thin border on the other sides.
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    constexpr int border = 4;
    return QMargins(border, std::max(border, titleBar), border, border);
}

QRect orvmGeometryOnScreen(const QWidget* window, const QRect& geometry, const QWidget* parent)
{
    const QScreen* screen = orvmScreenForWindow(window, parent);
    if (!screen)
        return geometry;
    const QMargins margins = orvmWindowFrameMargins(window);
    const QSize decorations(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize minimum = window ? window->minimumSize() + decorations : QSize();
    const QRect frame = geometry.marginsAdded(margins);
    return orvmFrameWithinAvailableGeometry(frame, screen->availableGeometry(), minimum).marginsRemoved(margins);
}

void orvmPlaceWindowOnScreen(QWidget* window, const QWidget* parent)
{
    if (!window)
        return;
    QRect geometry = window->geometry();
    if (!window->testAttribute(Qt::WA_Moved)) {
        const QWidget* parentWindow = windowOfParent(window, parent);
        const QScreen* screen = orvmScreenForWindow(window, parent);
        const QRect over = parentWindow && parentWindow->isVisible() ? parentWindow->frameGeometry()
            : screen                                                 ? screen->availableGeometry()
                                                                     : QRect();
        if (over.isValid())
            geometry.moveCenter(over.center());
    }
    const QRect placed = orvmGeometryOnScreen(window, geometry, parent);
    if (placed != window->geometry() || !window->testAttribute(Qt::WA_Moved))
        window->setGeometry(placed);
    // The decorations are only known once the window shows: its first showing checks again.
    if (!window->isVisible() && !window->findChild<ORVMWindowPlacementOnShow*>(QString(), Qt::FindDirectChildrenOnly))
        window->installEventFilter(new ORVMWindowPlacementOnShow(window));
}

void orvmPlaceSheetOverParent(QWidget* sheet, const QWidget* parent)
{
    if (!sheet)
        return;
    const QWidget* parentWindow = windowOfParent(sheet, parent);
    if (!parentWindow || !parentWindow->isVisible()) {
        orvmPlaceWindowOnScreen(sheet, parent);
        return;
    }
    // The sheet's own title bar lies above its geometry: its frame's top meets the parent's content.
    const QRect over = parentWindow->geometry();
    const QMargins margins = orvmWindowFrameMargins(sheet);
    QRect geometry(QPoint(0, 0), sheet->size());
    geometry.moveTopLeft(
        QPoint(over.center().x() - (geometry.width() + margins.left() + margins.right()) / 2 + margins.left(), over.top() + margins.top()));
    sheet->setGeometry(orvmGeometryOnScreen(sheet, geometry, parentWindow));
}

int orvmTitleBarWidthForWindow(const QWidget* window)
{
    if (!window || window->windowTitle().isEmpty())
        return 0;
    QString title = window->windowTitle();
    title.remove(QStringLiteral("[*]"));
    const QString application = QGuiApplication::applicationDisplayName();
    if (!application.isEmpty() && !title.endsWith(application))
        title += QStringLiteral(" \u2014 ") + application;
    QFont font = QApplication::font();
    font.setBold(true);
    // Close, maximise and minimise, a margin each side.
    const int button = std::max(16, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window));
    return QFontMetrics(font).horizontalAdvance(title) + 3 * button + 2 * button / 2;
}

void orvmFitWindowToContent(QWidget* window)
{
    if (!window)
        return;
    if (window->layout())
        window->layout()->activate();
    const int titleWidth = orvmTitleBarWidthForWindow(window);
    if (titleWidth > window->minimumWidth())
        window->setMinimumWidth(std::min(titleWidth, window->maximumWidth()));
    window->adjustSize();
}
