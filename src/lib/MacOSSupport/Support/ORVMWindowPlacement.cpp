#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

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

// The title bar's text for a window titled `title`: the "[*]" placeholder resolved as the widget
// set does (an odd run of them leaves its last one as "*" while the window is modified, or takes
// it away; "[*][*]" then stands for one placeholder), the application's display name after a dash
// as the platform's windows add it.
QString titleBarTextForTitle(const QWidget* window, const QString& title)
{
    if (title.isEmpty())
        return QString();
    static const QString placeholder = QStringLiteral("[*]");
    const bool marked =
        window && window->isWindowModified() && window->style()->styleHint(QStyle::SH_TitleBar_ModifyNotification, nullptr, window);
    QString text = title;
    for (qsizetype index = text.indexOf(placeholder); index != -1; index = text.indexOf(placeholder, index)) {
        index += placeholder.size();
        int count = 1;
        for (; text.indexOf(placeholder, index) == index; index += placeholder.size())
            ++count;
        if (count % 2 == 0)
            continue;
        const qsizetype last = text.lastIndexOf(placeholder, index - 1);
        text.replace(last, placeholder.size(), marked ? QStringLiteral("*") : QString());
        index = last + (marked ? 1 : 0);
    }
    text.replace(QStringLiteral("[*][*]"), placeholder);
    const QString application = QGuiApplication::applicationDisplayName();
    if (!application.isEmpty() && !text.endsWith(application))
        text += QStringLiteral(" \u2014 ") + application;
    return text;
}

int titleBarWidthForText(const QString& text)
{
    return int(std::ceil(QFontMetricsF(orvmTitleBarFont()).horizontalAdvance(text))) + orvmTitleBarButtonsAllowance;
}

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

bool orvmWindowHasTitleBar(const QWidget* window)
{
    if (!window || !window->isWindow() || (window->windowFlags() & Qt::FramelessWindowHint))
        return false;
    switch (window->windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

QString orvmTitleBarText(const QWidget* window)
{
    return window ? titleBarTextForTitle(window, window->windowTitle()) : QString();
}

QFont orvmTitleBarFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return font;
}

int orvmTitleBarWidthForWindow(const QWidget* window)
{
    if (!orvmWindowHasTitleBar(window))
        return 0;
    const QString title = orvmTitleBarText(window);
    if (title.isEmpty())
        return 0;
    return titleBarWidthForText(title);
}

int orvmTitleMinimumWidthLimit(const QWidget* window)
{
    const QMargins margins = orvmWindowFrameMargins(window);
    return orvmSmallestSupportedScreenSize.width() - margins.left() - margins.right();
}

void orvmFitMinimumWidthToTitle(QWidget* window, int ownMinimumWidth)
{
    if (!window)
        return;
    const int forTitle = std::min(orvmTitleBarWidthForWindow(window), orvmTitleMinimumWidthLimit(window));
    // Where the window's own minimum or its layout's already holds the title, the window keeps its
    // own (none leaves the width to the layout, which then never squeezes what it holds).
    const int held = std::max(ownMinimumWidth, window->minimumSizeHint().width());
    const int minimum = std::min(forTitle > held ? forTitle : ownMinimumWidth, window->maximumWidth());
    if (minimum != window->minimumWidth())
        window->setMinimumWidth(minimum);
}

QString orvmTitleFittingSmallestScreen(const QWidget* window, const QString& title)
{
    const int limit = orvmTitleMinimumWidthLimit(window);
    const qsizetype placeholder = title.indexOf(QStringLiteral("[*]"));
    const QString name = placeholder < 0 ? title : title.left(placeholder);
    const QString rest = placeholder < 0 ? QString() : title.mid(placeholder);
    const auto fits = [&](const QString& shortened) {
        return titleBarWidthForText(titleBarTextForTitle(window, shortened + rest)) <= limit;
    };
    if (name.isEmpty() || fits(name))
        return title;
    const QString ellipsis(QChar(0x2026));
    // Whole words from the start, as many as fit.
    QString words;
    for (qsizetype end = name.indexOf(QLatin1Char(' ')); end > 0; end = name.indexOf(QLatin1Char(' '), end + 1)) {
        const QString candidate = name.left(end).trimmed() + ellipsis;
        if (!fits(candidate))
            break;
        words = candidate;
    }
    if (!words.isEmpty())
        return words + rest;
    // A first word too long on its own: as many of its letters as fit.
    qsizetype letters = name.size() - 1;
    while (letters > 1 && !fits(name.left(letters) + ellipsis))
        --letters;
    return name.left(letters) + ellipsis + rest;
}

void orvmFitWindowToContent(QWidget* window)
{
    if (!window)
        return;
    if (window->layout())
        window->layout()->activate();
    const int titleWidth = std::min(orvmTitleBarWidthForWindow(window), orvmTitleMinimumWidthLimit(window));
    if (titleWidth > window->minimumWidth())
        window->setMinimumWidth(std::min(titleWidth, window->maximumWidth()));
    window->adjustSize();
}
