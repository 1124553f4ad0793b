#include "MacOSSupport/Controls/ORVMApplicationStyle.h"

#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>

#include <algorithm>

namespace {

QStyle* ORVMApplicationStyleBase(const QString& name)
{
    if (QStyle* named = QStyleFactory::create(name))
        return named;
    return QStyleFactory::create(QStringLiteral("Fusion"));
}

} // namespace

ORVMApplicationStyle::ORVMApplicationStyle(const QString& baseStyleName) : QProxyStyle(ORVMApplicationStyleBase(baseStyleName))
{
    setObjectName(baseStyleName.toLower());
}

QSize ORVMApplicationStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                             const QWidget* widget) const
{
    QSize size = QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    if (type != CT_PushButton)
        return size;
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (!button || button->text.isEmpty() || (button->features & QStyleOptionButton::Flat))
        return size;
    size.setWidth(std::max(size.width(), contentsSize.width() + 2 * pushButtonTitlePadding));
    return size;
}

void ORVMApplicationStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                         const QWidget* widget) const
{
    // As the base style: no ring until the keyboard moved the focus.
    // A bordered push button shows its focus in its bezel already.
    const auto* push = qobject_cast<const QPushButton*>(widget);
    const bool bezelShowsFocus = push && !push->isFlat();
    if (element != PE_FrameFocusRect || !option || !painter || !(option->state & State_KeyboardFocusChange) || bezelShowsFocus)
        return QProxyStyle::drawPrimitive(element, option, painter, widget);
    const qreal inset = focusRingWidth / 2.0;
    // A borderless button (a figure that opens its editor) is ringed along its edge, clear of its
    // title, rather than along its title's narrow focus part.
    const QRect around = push && push->isFlat() ? push->rect() : option->rect;
    const QRectF ring = QRectF(around).adjusted(inset, inset, -inset, -inset);
    if (ring.width() <= 0 || ring.height() <= 0)
        return;
    QColor color = option->palette.color(QPalette::Active, QPalette::Highlight);
    color.setAlpha(220);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(color, focusRingWidth));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(ring, 3, 3);
    painter->restore();
}
