/*
 * Paints a tool bar's background from a picture shared through QPixmapCache. paintEvent leaves a
 * bar that is a window or shows its extension button to QToolBar; otherwise it paints the picture
 * from barPicture and then the grip over it. barPicture looks the picture up under barPictureKey
 * and has the style draw it only on a miss. Apart from the painting, actionEvent makes the buttons
 * of newly added actions reachable with Tab.
 */
#include "Shell/Views/ORVKeptBackgroundToolBar.h"

#include <QActionEvent>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QToolButton>

namespace {

// A digest of every colour and brush style of the palette: the bar may draw with any of them.
size_t keptBackgroundPaletteDigest(const QPalette& palette)
{
    // Each step hashes the digest so far together with the next brush, so the same colours in
    // other roles give another digest.
    size_t digest = 0;
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const QBrush& brush = palette.brush(QPalette::ColorGroup(group), QPalette::ColorRole(role));
            digest = qHashMulti(digest, brush.color().rgba64().toArgb32(), int(brush.style()));
        }
    }
    return digest;
}

} // namespace

ORVKeptBackgroundToolBar::ORVKeptBackgroundToolBar(const QString& title, QWidget* parent) : QToolBar(title, parent) {}

void ORVKeptBackgroundToolBar::actionEvent(QActionEvent* event)
{
    // The base class goes first because it creates the button that widgetForAction finds below.
    QToolBar::actionEvent(event);
    if (event->type() != QEvent::ActionAdded)
        return;
    // Only tool buttons without any focus are changed; another widget, or a button that already
    // has a focus policy, keeps its own.
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(event->action())); button && button->focusPolicy() == Qt::NoFocus)
        button->setFocusPolicy(Qt::TabFocus);
}

bool ORVKeptBackgroundToolBar::drawsBarItself() const
{
    if (isWindow())
        return true;
    // The extension button shows only when items overflow; only then can the bar be expanded.
    const auto* extension = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly);
    return extension && extension->isVisible();
}

QString ORVKeptBackgroundToolBar::barPictureKey(const QStyleOptionToolBar& option) const
{
    // Whatever can change the drawing has to be in the key, or two different looks would share one
    // picture. The bar's position is left out, since the picture is drawn at the origin.
    return QStringLiteral("ORVKeptBackgroundToolBar:%1:%2x%3@%4:%5:%6:%7:%8:%9:%10:%11:%12:%13")
        .arg(QString::fromLatin1(style()->metaObject()->className()))
        .arg(option.rect.width())
        .arg(option.rect.height())
        .arg(devicePixelRatioF())
        .arg(keptBackgroundPaletteDigest(option.palette))
        .arg(int(option.state))
        .arg(int(option.direction))
        .arg(int(option.toolBarArea))
        .arg(int(option.positionOfLine))
        .arg(int(option.positionWithinLine))
        .arg(int(option.features))
        .arg(option.lineWidth)
        .arg(option.midLineWidth);
}

QPixmap ORVKeptBackgroundToolBar::barPicture(const QStyleOptionToolBar& option)
{
    const QString key = barPictureKey(option);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels while the style draws in logical ones: a bar of 800 by
    // 40 at ratio 2 gets 1600 by 80 pixels.
    picture = QPixmap(option.rect.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before the picture is cached and returned.
        QPainter painter(&picture);
        QStyleOptionToolBar atOrigin = option;
        atOrigin.rect.moveTopLeft(QPoint(0, 0));
        style()->drawControl(QStyle::CE_ToolBar, &atOrigin, &painter, this);
    }
    // The cache may drop a picture at any time, so the local copy is returned and a later miss
    // simply draws it again.
    QPixmapCache::insert(key, picture);
    return picture;
}

void ORVKeptBackgroundToolBar::paintEvent(QPaintEvent* event)
{
    if (drawsBarItself()) {
        QToolBar::paintEvent(event);
        return;
    }
    QStyleOptionToolBar option;
    initStyleOption(&option);
    QPainter painter(this);
    if (!option.rect.isEmpty())
        painter.drawPixmap(option.rect.topLeft(), barPicture(option));
    // The grip, as the tool bar draws it (none for a bar that cannot be moved).
    option.rect = style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
    if (option.rect.isValid())
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
}
