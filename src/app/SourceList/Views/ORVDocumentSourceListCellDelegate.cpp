/*
 * Paints sidebar rows from the role values of an index and finds clicks on their badges.
 * `geometry()` is the shared step: it measures the row's texts, hands the widths to the layout
 * functions and returns a rectangle for each part, which `paint` fills and `editorEvent` tests the
 * mouse against. Section headers skip it and are drawn as one line of text. Texts must be measured
 * with the same derived fonts they are drawn with, which is why small helpers build those fonts
 * for both sides.
 */
#include "SourceList/Views/ORVDocumentSourceListCellDelegate.h"

#include "SourceList/Views/ORVDocumentSourceListRowRoles.h"
#include "SourceList/Views/ORVSourceListImages.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace {

namespace Roles = ORVDocumentSourceListRowRoles;
namespace Layout = ORVDocumentSourceListCellLayout;

// A role without data reads as 0 and, like any number outside the three cases, becomes None. The
// layout then gives the badge an empty size, so it is neither drawn nor clickable.
Layout::BadgeKind ORVDocumentSourceListCellDelegateBadgeKind(const QModelIndex& index)
{
    switch (index.data(Roles::Badge).toInt()) {
    case ORVDocumentSourceListRowBadge::updating:
        return Layout::BadgeKind::Progress;
    case ORVDocumentSourceListRowBadge::error:
        return Layout::BadgeKind::Error;
    case ORVDocumentSourceListRowBadge::newItems:
        return Layout::BadgeKind::Count;
    default:
        return Layout::BadgeKind::None;
    }
}

QFont ORVDocumentSourceListCellDelegateScaled(QFont font, qreal factor)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(qMax(8, qRound(font.pixelSize() * factor)));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

QFont ORVDocumentSourceListCellDelegateSubtitleFont(const QFont& base)
{
    return ORVDocumentSourceListCellDelegateScaled(base, 0.85);
}

// Used for measuring in `geometry()` and for drawing in `paintBadge()`. If one side changed its
// size or weight alone, the count would no longer fit its capsule.
QFont ORVDocumentSourceListCellDelegateBadgeFont(const QFont& base)
{
    QFont font = ORVDocumentSourceListCellDelegateScaled(base, 0.8);
    font.setBold(true);
    return font;
}

bool ORVDocumentSourceListCellDelegateSelected(const QStyleOptionViewItem& option)
{
    return option.state.testFlag(QStyle::State_Selected);
}

// On a selected row this is the same colour as the title's, so secondary text stands apart only
// while the row is unselected.
QColor ORVDocumentSourceListCellDelegateSecondary(const QStyleOptionViewItem& option)
{
    return ORVDocumentSourceListCellDelegateSelected(option) ? option.palette.color(QPalette::HighlightedText)
                                                             : option.palette.color(QPalette::PlaceholderText);
}

} // namespace

ORVDocumentSourceListCellDelegate::ORVDocumentSourceListCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// The height depends on the row style and on whether the row is a section, never on its texts.
// `setRowStyle` merely stores the number, so a view already laid out keeps its old heights until
// it asks for the hints again.
QSize ORVDocumentSourceListCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool section = index.data(Roles::IsSection).toBool();
    return QSize(qMax(option.rect.width(), 120), qRound(Layout::rowHeight(m_rowStyle, section)));
}

Layout::Geometry ORVDocumentSourceListCellDelegate::geometry(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Layout::Input input;
    input.bounds = QRectF(option.rect);
    input.condensed = isCondensed();
    // Without an icon the side is 0 and the layout starts the text at the row's leading inset
    // instead of leaving a gap.
    input.iconSide = index.data(Qt::DecorationRole).value<QIcon>().isNull() ? 0 : iconSide();
    const QFontMetricsF titleMetrics(option.font);
    const QFontMetricsF subtitleMetrics(ORVDocumentSourceListCellDelegateSubtitleFont(option.font));
    const QFontMetricsF valueMetrics(Layout::valueFont(option.font));
    input.lineHeight = titleMetrics.height();
    input.subtitleLineHeight = subtitleMetrics.height();
    const QString subtitle = index.data(Roles::Subtitle).toString();
    const QString value = index.data(Roles::Value).toString();
    input.subtitleWidth = subtitle.isEmpty() ? 0 : subtitleMetrics.horizontalAdvance(subtitle);
    input.valueWidth = value.isEmpty() ? 0 : valueMetrics.horizontalAdvance(value);
    const QString badgeText = index.data(Roles::BadgeText).toString();
    const QFontMetricsF badgeMetrics(ORVDocumentSourceListCellDelegateBadgeFont(option.font));
    // The text width matters for a count badge alone; the progress and error badges have a fixed
    // size whatever BadgeText holds.
    input.badge = Layout::badgeSize(ORVDocumentSourceListCellDelegateBadgeKind(index), badgeMetrics.horizontalAdvance(badgeText));
    return Layout::layout(input);
}

void ORVDocumentSourceListCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The option is const, so a copy is filled with the index's own font, colours and state.
    // Everything below must use `opt`, or texts would be measured and drawn with different
    // settings.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Pens, fonts and the antialiasing hint set for this row must not leak into the next one, so
    // every way out needs its `restore()`, the early return for sections included.
    painter->save();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    // The row the keyboard is on, while the sidebar has the focus: the style's focus ring.
    if ((opt.state & QStyle::State_HasFocus) && widget && widget->hasFocus()) {
        QStyleOptionFocusRect focus;
        // Copies the base fields alone, such as state, rectangle and palette. `backgroundColor`
        // belongs to the focus option and is set separately.
        focus.QStyleOption::operator=(opt);
        focus.rect = opt.rect.adjusted(1, 1, -1, -1);
        // Some styles, Fusion among them, draw no focus rectangle unless the state says that the
        // focus was changed by keyboard.
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_FocusAtBorder;
        focus.backgroundColor = opt.palette.color(ORVDocumentSourceListCellDelegateSelected(opt) ? QPalette::Highlight : QPalette::Base);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    if (index.data(Roles::IsSection).toBool()) {
        paintSection(painter, opt, index);
        painter->restore();
        return;
    }
    const Layout::Geometry parts = geometry(opt, index);
    const bool selected = ORVDocumentSourceListCellDelegateSelected(opt);
    const QColor text = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor secondary = ORVDocumentSourceListCellDelegateSecondary(opt);

    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    // The rectangle can be empty although the row has an icon: the layout gives the icon's place
    // up to a very wide value.
    if (!icon.isNull() && !parts.icon.isEmpty()) {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // The icon is tinted with the title's colour, so both change together when the row is
        // selected.
        const QPixmap tinted = ORVSourceListImages::tintedPixmap(icon, parts.icon.size().toSize(), text, ratio);
        painter->drawPixmap(parts.icon.topLeft(), tinted);
    }

    painter->setFont(opt.font);
    painter->setPen(text);
    const QFontMetricsF titleMetrics(opt.font);
    const QString title = titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, parts.title.width());
    painter->drawText(parts.title, Qt::AlignLeft | Qt::AlignVCenter, title);

    const QString subtitle = index.data(Roles::Subtitle).toString();
    if (!parts.subtitle.isEmpty() && !subtitle.isEmpty()) {
        const QFont subtitleFont = ORVDocumentSourceListCellDelegateSubtitleFont(opt.font);
        if (parts.subtitleUnderValue) {
            // The subtitle runs under the value: drawn on a layer of its own through the mask,
            // which hides it under the value and fades it out just before.
            const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
            // The layer holds device pixels but is drawn on in points: a subtitle area of 172 by
            // 14 at ratio 2 becomes an image of 344 by 28. The text is not elided here, since the
            // mask fades its end.
            const QSize size = parts.subtitle.size().toSize();
            QImage layer(size * ratio, QImage::Format_ARGB32_Premultiplied);
            layer.setDevicePixelRatio(ratio);
            layer.fill(Qt::transparent);
            QPainter layerPainter(&layer);
            layerPainter.setFont(subtitleFont);
            layerPainter.setPen(secondary);
            layerPainter.drawText(QRectF(QPointF(0, 0), parts.subtitle.size()), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
            // DestinationIn keeps the text already on the layer and multiplies it by the mask's
            // alpha, so the text has to be drawn before the mask.
            layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            // The mask has its origin at the subtitle's corner, so the value's rectangle is moved
            // there first: a value at x 164 with the subtitle at x 42 lands at 122.
            layerPainter.drawImage(QPointF(0, 0), Layout::subtitleMask(size, parts.value.translated(-parts.subtitle.topLeft()), ratio));
            layerPainter.end();
            painter->drawImage(parts.subtitle.topLeft(), layer);
        } else {
            // Here the subtitle has its line to itself, because there is no value or the value has
            // moved up. One that is still too long ends in an ellipsis.
            painter->setFont(subtitleFont);
            painter->setPen(secondary);
            const QString shown = QFontMetricsF(subtitleFont).elidedText(subtitle, Qt::ElideRight, parts.subtitle.width());
            painter->drawText(parts.subtitle, Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
    }

    const QString value = index.data(Roles::Value).toString();
    if (!parts.value.isEmpty() && !value.isEmpty()) {
        const QFont valueFont = Layout::valueFont(opt.font);
        painter->setFont(valueFont);
        painter->setPen(index.data(Roles::ValueIsSecondary).toBool() ? secondary : text);
        // The value keeps the full font size even on the lower subtitle line, and its rectangle is
        // cut to the row in a very narrow one. Without TextDontClip digits could be cut off.
        painter->drawText(parts.value, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, value);
    }
    if (!parts.badge.isEmpty())
        paintBadge(painter, opt, index, parts.badge);
    painter->restore();
}

void ORVDocumentSourceListCellDelegate::paintSection(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QFont font = ORVDocumentSourceListCellDelegateScaled(option.font, 0.85);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(ORVDocumentSourceListCellDelegateSecondary(option));
    // The insets match the leading 4 and trailing 6 of the layout, so headers line up with the
    // rows' content.
    const QRectF area = QRectF(option.rect).adjusted(4, 0, -6, 0);
    const QString title = QFontMetricsF(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width());
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, title);
}

void ORVDocumentSourceListCellDelegate::paintBadge(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                                                   const QRectF& rect) const
{
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = ORVDocumentSourceListCellDelegateSelected(option);
    switch (ORVDocumentSourceListCellDelegateBadgeKind(index)) {
    case Layout::BadgeKind::Progress: {
        // An update in progress: an open ring.
        QPen pen(selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Highlight), 2);
        pen.setCapStyle(Qt::RoundCap);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree and negative sweeps run clockwise: the arc goes
        // from twelve o'clock round to nine and leaves the upper left quarter open. The inset of 2
        // keeps the 2-point pen inside the badge.
        painter->drawArc(rect.adjusted(2, 2, -2, -2), 90 * 16, -270 * 16);
        break;
    }
    case Layout::BadgeKind::Error: {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(0xd7, 0x3a, 0x31));
        painter->drawEllipse(rect);
        painter->setBrush(Qt::white);
        const qreal x = rect.center().x();
        // An exclamation mark. In a badge 16 high the bar runs from 3.5 to 10.7 and the dot from
        // 11.3 to 13.7, so the two stay apart.
        painter->drawRoundedRect(QRectF(x - 1, rect.top() + 3.5, 2, rect.height() * 0.45), 1, 1);
        painter->drawEllipse(QPointF(x, rect.bottom() - 3.5), 1.2, 1.2);
        break;
    }
    case Layout::BadgeKind::Count: {
        painter->setPen(Qt::NoPen);
        // Selection swaps the colours: the capsule takes the text colour and the number the
        // highlight colour, as a highlight-coloured capsule would vanish into the selected row.
        painter->setBrush(selected ? option.palette.color(QPalette::HighlightedText) : QColor(0x8a, 0x8a, 0x8e));
        painter->drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
        painter->setFont(ORVDocumentSourceListCellDelegateBadgeFont(option.font));
        painter->setPen(selected ? option.palette.color(QPalette::Highlight) : QColor(Qt::white));
        painter->drawText(rect, Qt::AlignCenter, index.data(Roles::BadgeText).toString());
        break;
    }
    case Layout::BadgeKind::None:
        break;
    }
}

bool ORVDocumentSourceListCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                                    const QModelIndex& index)
{
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if ((press || release) && !index.data(Roles::IsSection).toBool()) {
        // The cast holds because both flags above come from mouse event types; other events must
        // not get this far.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QRectF badge = geometry(option, index).badge;
            // The target is 2 points larger on each side, so a badge of 16 by 16 takes clicks in
            // 20 by 20.
            if (!badge.isEmpty() && badge.adjusted(-2, -2, 2, 2).contains(mouse->position())) {
                // Returning true for the press as well keeps it from the view's own handling,
                // while the signal waits for the release, so a press and its release report once.
                if (release)
                    emit badgeClicked(index);
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
