#include "MacOSSupport/Controls/ORVMMenuButton.h"

#include "Foundation/Images/ORVFCGImageRefCreateTemplateImageWithColor.h"
#include "MacOSSupport/Support/ORVMViewUtilities.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtMath>

namespace {
int ORVMMenuButtonMargin(const QWidget* widget)
{
    return widget->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, widget);
}

constexpr int ORVMMenuButtonSpacing = 4;
} // namespace

ORVMMenuButton::ORVMMenuButton(QWidget* parent) : QPushButton(parent)
{
    setAttribute(Qt::WA_Hover);
}

ORVMMenuButton::~ORVMMenuButton()
{
    // Menus are popups of their own; they go with the button.
    delete m_nextMenu;
    delete m_menu;
}

QMenu* ORVMMenuButton::makeMenu(const ORVMMenuButtonMenu& items)
{
    auto* menu = new QMenu;
    for (const ORVMMenuButtonItem& item : items) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(item.title);
        action->setCheckable(true);
        action->setChecked(item.on);
        action->setData(item.tag);
    }
    return menu;
}

void ORVMMenuButton::setButtonMenu(QMenu* menu)
{
    if (m_trackingMenu) {
        if (m_nextMenu && m_nextMenu != menu)
            m_nextMenu->deleteLater();
        m_nextMenu = menu;
        m_menuPending = true;
        if (menu)
            menu->setParent(this, menu->windowFlags());
        return;
    }
    if (menu == m_menu)
        return;
    if (m_menu)
        releaseMenu(m_menu);
    m_menu = menu;
    if (menu)
        adoptMenu(menu);
    m_recentItemChange = nullptr;
}

void ORVMMenuButton::adoptMenu(QMenu* menu)
{
    menu->setParent(this, menu->windowFlags());
    menu->setFont(font());
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            continue;
        item->setCheckable(true);
        QPointer<QAction> guarded(item);
        connect(item, &QAction::triggered, this, [this, guarded] {
            if (!guarded)
                return;
            // The widget set checked or unchecked the item already; the button decides that itself.
            const QSignalBlocker blocker(guarded);
            guarded->setChecked(!guarded->isChecked());
            takeSelectionFromMenuItem(guarded);
        });
    }
    connect(menu, &QMenu::aboutToHide, this, &ORVMMenuButton::menuDidClose);
}

void ORVMMenuButton::releaseMenu(QMenu* menu)
{
    for (QAction* item : menu->actions())
        disconnect(item, nullptr, this, nullptr);
    disconnect(menu, nullptr, this, nullptr);
    // An item of this menu may still be on its way to being triggered.
    menu->deleteLater();
}

void ORVMMenuButton::menuDidClose()
{
    if (!m_trackingMenu)
        return;
    m_trackingMenu = false;
    // The chosen item fires after the menu hid: the waiting menu takes over once that is done.
    QPointer<ORVMMenuButton> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || self->m_trackingMenu || !self->m_menuPending)
                return;
            QMenu* next = self->m_nextMenu;
            self->m_nextMenu = nullptr;
            self->m_menuPending = false;
            self->setButtonMenu(next);
        },
        Qt::QueuedConnection);
}

void ORVMMenuButton::setTextColor(const std::optional<QColor>& color)
{
    m_textColor = color;
    update();
}

void ORVMMenuButton::applyType(int type)
{
    if (type == RoundedMomentary) {
        setCheckable(false);
        m_bordersOnlyWhileMouseInside = false;
    } else if (type == RecessedPushOnPushOff) {
        setCheckable(true);
        m_bordersOnlyWhileMouseInside = true;
    }
    update();
}

// ---- selection ----

void ORVMMenuButton::toggleItem(QAction* item)
{
    if (!m_menu || !item)
        return;
    for (QAction* each : m_menu->actions()) {
        if (each == item) {
            each->setChecked(!each->isChecked());
            m_recentItemChange = each;
        } else if (!m_allowsMultipleSelection) {
            each->setChecked(false);
        }
    }
}

void ORVMMenuButton::selectItem(QAction* item)
{
    if (!m_menu)
        return;
    const QList<QAction*> items = m_menu->actions();
    for (QAction* each : items) {
        if (item && each == item) {
            each->setChecked(true);
            m_recentItemChange = each;
        } else if (!m_allowsMultipleSelection || !item) {
            each->setChecked(false);
        }
    }
    if (!item && !items.isEmpty())
        m_recentItemChange = nullptr;
}

QList<QAction*> ORVMMenuButton::selectedItems() const
{
    QList<QAction*> selected;
    if (m_menu) {
        for (QAction* item : m_menu->actions()) {
            if (item->isChecked())
                selected.append(item);
        }
    }
    return selected;
}

void ORVMMenuButton::setSelectedItems(const QList<QAction*>& items)
{
    deselectAllItems();
    for (QAction* item : items)
        selectItem(item);
}

void ORVMMenuButton::takeSelectionFromMenuItem(QAction* item)
{
    toggleItem(item);
    click();
}

QIcon ORVMMenuButton::disclosureArrowImage()
{
    static const QIcon arrow = [] {
        QPixmap pixmap(12, 12);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF chevron[] = {QPointF(2.5, 4.5), QPointF(6, 8), QPointF(9.5, 4.5)};
        painter.drawPolyline(chevron, 3);
        return QIcon(pixmap);
    }();
    return arrow;
}

// ---- geometry ----

QRect ORVMMenuButton::imageRect() const
{
    if (icon().isNull())
        return QRect(rect().topLeft(), QSize(0, height()));
    const QSize size = iconSize();
    const int y = (height() - size.height()) / 2;
    if (text().isEmpty())
        return QRect(QPoint((width() - size.width()) / 2, y), size);
    return QRect(QPoint(width() - ORVMMenuButtonMargin(this) - size.width(), y), size);
}

QRect ORVMMenuButton::titleRect() const
{
    const int margin = ORVMMenuButtonMargin(this);
    const int right = icon().isNull() ? width() - margin : imageRect().left() - ORVMMenuButtonSpacing;
    return QRect(QPoint(margin, 0), QPoint(std::max(margin, right) - 1, height() - 1));
}

QRect ORVMMenuButton::menuArea() const
{
    return QRect(QPoint(imageRect().left(), 0), QPoint(width() - 1, height() - 1));
}

QSize ORVMMenuButton::sizeHint() const
{
    // The push button's height; the width of the margins, the title and the image drawn here.
    const int margin = ORVMMenuButtonMargin(this);
    int width = 2 * margin + qCeil(QFontMetricsF(font()).horizontalAdvance(text()));
    if (!icon().isNull())
        width += iconSize().width() + (text().isEmpty() ? 0 : ORVMMenuButtonSpacing);
    return QSize(width, QPushButton::sizeHint().height());
}

// ---- events ----

void ORVMMenuButton::mousePressEvent(QMouseEvent* event)
{
    const bool hasItems = m_menu && !m_menu->actions().isEmpty();
    if (event->button() != Qt::LeftButton || !hasItems || !menuArea().contains(event->position().toPoint())) {
        QPushButton::mousePressEvent(event);
        return;
    }
    event->accept();
    m_trackingMenu = true;
    m_menu->setFont(font());
    m_menu->popup(mapToGlobal(QPoint(titleRect().left(), height())));
}

void ORVMMenuButton::nextCheckState()
{
    // A click turns the button on and never off.
    if (!isChecked())
        setChecked(true);
}

void ORVMMenuButton::enterEvent(QEnterEvent* event)
{
    m_mouseInside = true;
    update();
    QPushButton::enterEvent(event);
}

void ORVMMenuButton::leaveEvent(QEvent* event)
{
    m_mouseInside = false;
    update();
    QPushButton::leaveEvent(event);
}

// ---- drawing ----

QColor ORVMMenuButton::titleColor() const
{
    if (m_textColor) {
        if (!isDown() && !m_mouseInside && !isChecked())
            return *m_textColor;
        if (m_mouseInside || isChecked())
            return QColor(Qt::white);
    }
    return palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
}

QPixmap ORVMMenuButton::imagePixmap() const
{
    const QPixmap plain = icon().pixmap(iconSize(), isEnabled() ? QIcon::Normal : QIcon::Disabled);
    if (!m_textColor || plain.isNull())
        return plain;
    if (!m_mouseInside && !isChecked())
        return QPixmap::fromImage(ORVFCGImageRefCreateTemplateImageWithColor(plain.toImage(), *m_textColor));
    return QPixmap::fromImage(ORVFCGImageRefCreateTemplateImageWithColor(plain.toImage(), QColor(Qt::white)));
}

void ORVMMenuButton::paintPill(QPainter& painter)
{
    QColor fill = *m_textColor;
    if (!isChecked()) {
        const QColor base = m_textColor->toRgb();
        fill = QColor::fromHsvF(base.hsvHueF(), std::min(1.0f, base.hsvSaturationF() * 1.1f), base.valueF(), 1.0f);
    }
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), 3, 3);
    painter.fillPath(pill, fill);
    if (isDown())
        painter.fillPath(pill, QColor(0, 0, 0, 77));
}

void ORVMMenuButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A border shown only while the mouse is inside leaves an off button's title on the background.
    const bool showsBorder = !m_bordersOnlyWhileMouseInside || m_mouseInside || isDown() || isChecked();
    if (showsBorder && m_textColor) {
        paintPill(painter);
    } else if (showsBorder) {
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    }
    painter.setFont(font());
    painter.setPen(titleColor());
    const Qt::Alignment alignment = icon().isNull() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
    painter.drawText(titleRect(), int(alignment), text());
    if (!icon().isNull())
        painter.drawPixmap(imageRect().topLeft(), imagePixmap());
    // The style's focus rectangle draws nothing here; a focused button shows a ring.
    if (hasFocus())
        orvmDrawFocusRing(painter, this, QRectF(rect()));
}
