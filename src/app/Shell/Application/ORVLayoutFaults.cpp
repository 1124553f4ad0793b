#include "Shell/Application/ORVLayoutFaults.h"

#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBrush>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

QString layoutFaultsName(const QWidget* widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += QStringLiteral(" #") + widget->objectName();
    return name;
}

// A text shortened in its middle ("Rainy D…avings", as eliding in the middle writes it): an
// ellipsis between two letters. One at the end may be a command's own ("Open…"), one before a
// space a command named in a sentence ("choose Check for Updates… again").
bool layoutFaultsLooksElided(const QWidget* widget, const QString& text)
{
    if (widget->property(ORVLayoutElidesByDesignProperty).toBool())
        return false;
    for (qsizetype at = text.indexOf(QChar(0x2026)); at >= 0; at = text.indexOf(QChar(0x2026), at + 1))
        if (at > 0 && at + 1 < text.size() && text[at - 1].isLetter() && text[at + 1].isLetter())
            return true;
    return false;
}

bool layoutFaultsLabelIsRich(const QLabel* label)
{
    return label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The width the label's text takes on one line; rich text as its document lays it out.
int layoutFaultsLabelTextWidth(const QLabel* label)
{
    const QString text = label->text();
    if (!layoutFaultsLabelIsRich(label))
        return label->fontMetrics().horizontalAdvance(label->buddy() ? orvLayoutMnemonicDrawnText(text) : text);
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    document.setHtml(text);
    return int(std::ceil(document.idealWidth()));
}

// The widest line of the label's text wrapped at `room`: more than `room` when a word is wider
// than the label (a long account name, an address), which wrapping cannot break.
int layoutFaultsWrappedTextWidth(const QLabel* label, int room)
{
    if (layoutFaultsLabelIsRich(label)) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        document.setTextWidth(room);
        return int(std::ceil(document.idealWidth()));
    }
    const QString text = label->buddy() ? orvLayoutMnemonicDrawnText(label->text()) : label->text();
    const int flags = int(label->alignment() & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextWordWrap;
    return label->fontMetrics().boundingRect(QRect(0, 0, std::max(room, 1), 100000), flags, text).width();
}

// A word-wrapped label: its text wrapped at the label's width needs the height the label asks
// for at that width (its height for width: the text in its font, margins and frame); given less,
// the lines above and below what shows are cut. A label in a scroll area is measured against its
// own height, not against what the area shows: the rest is scrolled to.
void layoutFaultsOfWrappedLabel(const QLabel* label, QStringList& faults)
{
    if (!label->wordWrap() || label->height() == 0 || label->property(ORVLayoutElidesByDesignProperty).toBool())
        return;
    const QString text = label->text();
    // One that holds its whole text in its tool tip (a long message cut to the lines a small
    // area has room for) shows the rest there, as a name elided with a tool tip does.
    const bool restInToolTip = label->toolTip() == text;
    const int neededHeight = label->heightForWidth(label->width());
    if (neededHeight > label->height() && !restInToolTip)
        faults << QStringLiteral("%1 \"%2\" wrapped at %3 needs a height of %4 of %5")
                      .arg(layoutFaultsName(label), text)
                      .arg(label->width())
                      .arg(neededHeight)
                      .arg(label->height());
    const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
    if (const int needed = layoutFaultsWrappedTextWidth(label, room); needed > room)
        faults << QStringLiteral("%1 \"%2\" wrapped needs %3 of %4").arg(layoutFaultsName(label), text).arg(needed).arg(room);
}

void layoutFaultsOfLabel(const QLabel* label, QStringList& faults)
{
    const QString text = label->text();
    if (text.isEmpty() || label->width() == 0)
        return;
    if (layoutFaultsLooksElided(label, text))
        faults << QStringLiteral("%1 \"%2\" is elided").arg(layoutFaultsName(label), text);
    if (label->wordWrap()) {
        layoutFaultsOfWrappedLabel(label, faults);
        return;
    }
    // A label that elides its own text as it paints holds the whole text and is narrower by design.
    if (label->property(ORVLayoutElidesByDesignProperty).toBool())
        return;
    const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
    const int needed = layoutFaultsLabelTextWidth(label);
    if (needed > room)
        faults << QStringLiteral("%1 \"%2\" needs %3 of %4").arg(layoutFaultsName(label), text).arg(needed).arg(room);
}

// A button whose title wraps over as many lines as it needs (it has a height for width): given
// less height than its title needs at its width, the lines above and below what shows are cut.
void layoutFaultsOfWrappedButton(const QAbstractButton* button, QStringList& faults)
{
    const int needed = button->heightForWidth(button->width());
    if (needed > button->height())
        faults << QStringLiteral("%1 \"%2\" wrapped at %3 needs a height of %4 of %5")
                      .arg(layoutFaultsName(button), orvLayoutMnemonicDrawnText(button->text()))
                      .arg(button->width())
                      .arg(needed)
                      .arg(button->height());
}

// Push buttons, check boxes and radio buttons: the text against the part of the button the style
// gives its contents (the indicator and the icon left out).
void layoutFaultsOfButton(QAbstractButton* button, QStringList& faults)
{
    const QString text = orvLayoutMnemonicDrawnText(button->text());
    if (text.isEmpty() || button->width() == 0)
        return;
    if (layoutFaultsLooksElided(button, text))
        faults << QStringLiteral("%1 \"%2\" is elided").arg(layoutFaultsName(button), text);
    if (button->hasHeightForWidth()) {
        layoutFaultsOfWrappedButton(button, faults);
        return;
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (!qobject_cast<QPushButton*>(button))
        return;
    int room = button->style()->subElementRect(contents, &option, button).width();
    if (!button->icon().isNull())
        room -= button->iconSize().width() + 4;
    const int needed = button->fontMetrics().horizontalAdvance(text);
    if (needed > room)
        faults << QStringLiteral("%1 \"%2\" needs %3 of %4").arg(layoutFaultsName(button), text).arg(needed).arg(room);
}

void layoutFaultsOfToolButton(const QToolButton* button, QStringList& faults)
{
    if (button->toolButtonStyle() == Qt::ToolButtonIconOnly || button->text().isEmpty() || button->width() == 0)
        return;
    const QString text = orvLayoutMnemonicDrawnText(button->text());
    const int needed = button->fontMetrics().horizontalAdvance(text);
    int room = button->width() - 6;
    if (button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !button->icon().isNull())
        room -= button->iconSize().width() + 4;
    if (needed > room)
        faults << QStringLiteral("%1 \"%2\" needs %3 of %4").arg(layoutFaultsName(button), text).arg(needed).arg(room);
}

// The viewport of a scroll area holds content larger than itself by design.
bool layoutFaultsScrollsItsChildren(const QWidget* parent)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
    return area && area->viewport() == parent;
}

// The rows of the tables a layout view draws that need more height than the table gives them:
// what they draw below their place is cut by the next row.
void layoutFaultsOfTableRows(ORVMLayoutRootView* view, QStringList& faults)
{
    const ORVCLayoutPrimitivePtr root = view->rootPrimitive();
    if (!root)
        return;
    root->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive);
        if (!table || table->usingContainerLayout())
            return;
        for (const ORVCLayoutPrimitivePtr& row : table->primitives()) {
            const quint64 index = table->rowIndexForPrimitve(row.get());
            if (index == ORVCLayoutNotFound)
                continue;
            const double given = table->frameForRowIndex(index).height;
            const double needed = row->frameSizeMetrics().height();
            if (needed > given + 0.5)
                faults << QStringLiteral("row %1 of the table \"%2\" needs %3 points and is given %4")
                              .arg(index)
                              .arg(table->identifier())
                              .arg(needed)
                              .arg(given);
        }
    });
}

// A text drawn by painting rather than held by a widget (a delegate's cell, a chart's label, a
// layout view's primitive): its text, where it lies and the part of it the painter lets show.
struct LayoutFaultsDrawnText {
    QString text;
    QRectF rect;
    QRectF clip; // empty when the painter does not clip
    // The widget that drew it, when a widget did (and is still there: a layout view's pooled
    // widgets may go while it paints).
    QPointer<const QWidget> widget;
    std::optional<QRectF> within; // where that widget shows in the picture, when known
};

// An opaque rectangle filled over what was drawn before it (a floating header's background over
// the rows scrolled under it): `afterTexts` texts were drawn before it.
struct LayoutFaultsFill {
    QRectF rect;
    qsizetype afterTexts = 0;
};

// A paint engine that keeps the texts drawn through it and the opaque rectangles filled between
// them, and draws nothing.
class LayoutFaultsTextRecorder : public QPaintEngine {
public:
    LayoutFaultsTextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    QList<LayoutFaultsDrawnText> texts;
    QList<LayoutFaultsFill> fills;
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath& path) override
    {
        // A rectangle filled as a path (a floating header's panel over the rows scrolled under
        // it) covers what lies below it like a filled rectangle does; of a rounded one, the part
        // clear of its corners.
        const QRectF bounds = path.boundingRect();
        const double corner = std::min(bounds.width(), bounds.height()) / 2;
        const QRectF inner = bounds.adjusted(corner / 2, 0, -corner / 2, 0);
        if (!inner.isEmpty() && path.contains(inner.adjusted(0.5, 0.5, -0.5, -0.5)))
            recordFills(&inner, 1);
    }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRect* rects, int count) override
    {
        for (int index = 0; index < count; ++index) {
            const QRectF rect(rects[index]);
            recordFills(&rect, 1);
        }
    }
    void drawRects(const QRectF* rects, int count) override { recordFills(rects, count); }
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawEllipse(const QRect&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        QPainter* drawing = painter();
        // The device transform: a child painted as part of its window lies where it shows in it.
        const QTransform transform = drawing->deviceTransform();
        const QRectF logical(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        LayoutFaultsDrawnText drawn{item.text(), transform.mapRect(logical), QRectF(),
                                    QPointer<const QWidget>(dynamic_cast<const QWidget*>(drawing->device())), std::nullopt};
        if (drawing->hasClipping())
            drawn.clip = transform.mapRect(drawing->clipBoundingRect());
        texts << drawn;
    }
    Type type() const override { return QPaintEngine::User; }

private:
    void recordFills(const QRectF* rects, int count)
    {
        QPainter* drawing = painter();
        const QBrush brush = drawing->brush();
        if (brush.style() != Qt::SolidPattern || brush.color().alpha() < 255 || drawing->opacity() < 1.0)
            return;
        const QTransform transform = drawing->deviceTransform();
        for (int index = 0; index < count; ++index) {
            QRectF rect = transform.mapRect(rects[index]);
            if (drawing->hasClipping())
                rect &= transform.mapRect(drawing->clipBoundingRect());
            if (!rect.isEmpty())
                fills << LayoutFaultsFill{rect, texts.size()};
        }
    }
};

class LayoutFaultsRecordingDevice : public QPaintDevice {
public:
    explicit LayoutFaultsRecordingDevice(const QSize& size) : m_size(size) {}
    ~LayoutFaultsRecordingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QList<LayoutFaultsDrawnText>& texts() const { return m_engine.texts; }
    const QList<LayoutFaultsFill>& fills() const { return m_engine.fills; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    mutable LayoutFaultsTextRecorder m_engine;
};

// Whether the text reads as an amount or a figure ("$280,000", "-A$123.45", "3.3", "20.6%"), once
// an ellipsis is taken out of it: a sign, a currency's symbol or code, digits with their separators.
// Shortened, what is left may hold no digit at all ("-A$…").
bool layoutFaultsIsAmount(QString text)
{
    const bool elided = text.contains(QChar(0x2026));
    text.remove(QChar(0x2026));
    text.remove(QChar(0x2060)); // the word joiner that keeps a sign with its figures
    static const QRegularExpression amount(QStringLiteral(
        R"(^\s*[-\x{2212}(]?\s*(?:[A-Z]{0,3}[$\x{20AC}\x{00A3}\x{00A5}]|[A-Z]{3}\s)?\s*[-\x{2212}]?[\d.,\x{00A0}\x{202F}' ]*\d[\d.,\x{00A0}\x{202F}' ]*%?\s*\)?\s*(?:[A-Z]{3})?\s*$)"));
    static const QRegularExpression shortenedAmount(QStringLiteral(
        R"(^\s*(?:[-\x{2212}(]\s*[A-Z]{0,3}[$\x{20AC}\x{00A3}\x{00A5}]?|[-\x{2212}(]?\s*[A-Z]{0,3}[$\x{20AC}\x{00A3}\x{00A5}])\s*[\d.,\x{00A0}\x{202F}' ]*$)"));
    return amount.match(text).hasMatch() || (elided && shortenedAmount.match(text).hasMatch());
}

// The part of a drawn text that shows: its place within what the painter lets show and within
// the widget that drew it (a row of a list scrolled half out of its viewport shows half).
QRectF layoutFaultsShownPart(const LayoutFaultsDrawnText& drawn)
{
    const QRectF painted = drawn.clip.isEmpty() ? drawn.rect : drawn.rect.intersected(drawn.clip);
    return drawn.within ? painted.intersected(*drawn.within) : painted;
}

// Where the widget shows within the root: its place cut by each of its ancestors'.
QRectF layoutFaultsPlaceInRoot(const QWidget* root, const QWidget* widget)
{
    if (widget == root)
        return QRectF(root->rect());
    QRect place(widget->mapTo(root, QPoint(0, 0)), widget->size());
    for (const QWidget* ancestor = widget->parentWidget(); ancestor && ancestor != root; ancestor = ancestor->parentWidget())
        place &= QRect(ancestor->mapTo(root, QPoint(0, 0)), ancestor->size());
    return place.isEmpty() ? QRectF() : QRectF(place);
}

// Two texts drawn over each other ("ACTUAL" over "EXPECTED", a row's line under the header): the
// parts that show cross by more than a sliver both ways. A text drawn twice in one place (a
// shadow, a repaint) is no collision, nor lines of one paragraph that touch.
bool layoutFaultsTextsCollide(const LayoutFaultsDrawnText& a, const LayoutFaultsDrawnText& b)
{
    const QRectF first = layoutFaultsShownPart(a);
    const QRectF second = layoutFaultsShownPart(b);
    if (first.isEmpty() || second.isEmpty())
        return false;
    const QRectF common = first.intersected(second);
    if (common.width() <= 2 || common.height() <= 0.3 * std::min(first.height(), second.height()))
        return false;
    // In its whole place, before clipping: a field draws its selected part again over itself.
    const bool samePlace = std::abs(a.rect.left() - b.rect.left()) <= 2 && std::abs(a.rect.top() - b.rect.top()) <= 2;
    return !(samePlace && a.text.trimmed() == b.text.trimmed());
}

// Whether the widget paints all of itself over what lies below it: a filled background (a
// popover's content, a list's viewport, an editor over a row).
bool layoutFaultsFillsItsBackground(const QWidget* widget)
{
    return widget->autoFillBackground() || widget->testAttribute(Qt::WA_OpaquePaintEvent) || widget->testAttribute(Qt::WA_StyledBackground);
}

// Whether the widget, or one of its ancestors, is drawn over others on purpose.
bool layoutFaultsDrawsOverByDesign(const QWidget* widget)
{
    for (; widget; widget = widget->parentWidget())
        if (widget->property(ORVLayoutDrawsOverByDesignProperty).toBool())
            return true;
    return false;
}

// Whether what `later` drew hides where two texts cross, the earlier one drawn below it: a widget
// on `later`'s side of the two widgets' common ancestor fills its background there (a popover
// over a list, a floating header over the rows scrolled under it).
bool layoutFaultsHides(const QWidget* root, const QWidget* later, const LayoutFaultsDrawnText& earlier, const QRectF& crossing)
{
    if (!later || !earlier.widget || later == earlier.widget || later->isAncestorOf(earlier.widget))
        return false;
    const QPoint middle = crossing.center().toPoint();
    for (const QWidget* side = later; side && side != root && !side->isAncestorOf(earlier.widget); side = side->parentWidget()) {
        const QRect place(side->mapTo(root, QPoint(0, 0)), side->size());
        if (layoutFaultsFillsItsBackground(side) && place.contains(middle))
            return true;
    }
    return false;
}

// Whether an opaque fill drawn after the `earlier`-th text and before the `later`-th covers the
// point where they cross: the earlier text lies under it.
bool layoutFaultsFilledOver(const QList<LayoutFaultsFill>& fills, qsizetype earlier, qsizetype later, const QRectF& crossing)
{
    for (const LayoutFaultsFill& fill : fills)
        if (fill.afterTexts > earlier && fill.afterTexts <= later && fill.rect.contains(crossing.center()))
            return true;
    return false;
}

void layoutFaultsOfCollidingTexts(const QWidget* root, const QList<LayoutFaultsDrawnText>& texts, const QList<LayoutFaultsFill>& fills,
                                  QStringList& faults)
{
    QSet<QString> found;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (texts.at(i).text.trimmed().isEmpty())
            continue;
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            if (texts.at(j).text.trimmed().isEmpty() || !layoutFaultsTextsCollide(texts.at(i), texts.at(j)))
                continue;
            const QRectF crossing = layoutFaultsShownPart(texts.at(i)).intersected(layoutFaultsShownPart(texts.at(j)));
            if (layoutFaultsHides(root, texts.at(j).widget.data(), texts.at(i), crossing) || layoutFaultsFilledOver(fills, i, j, crossing)
                || layoutFaultsDrawsOverByDesign(texts.at(i).widget.data()) || layoutFaultsDrawsOverByDesign(texts.at(j).widget.data()))
                continue;
            const QString fault =
                QStringLiteral("the text \"%1\" runs into \"%2\"").arg(texts.at(i).text.trimmed(), texts.at(j).text.trimmed());
            if (!found.contains(fault)) {
                found.insert(fault);
                faults << fault;
            }
        }
    }
}

// What a widget draws by painting: amounts that do not show whole, shortened with an ellipsis or
// reaching outside the part the painter lets show (",814.50" of "$2,814.50"), and texts drawn over
// each other.
void layoutFaultsOfDrawnTexts(QWidget* root, QStringList& faults)
{
    if (root->size().isEmpty())
        return;
    LayoutFaultsRecordingDevice device(root->size());
    root->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    QList<LayoutFaultsDrawnText> shown = device.texts();
    for (LayoutFaultsDrawnText& drawn : shown)
        if (drawn.widget && (drawn.widget == root || root->isAncestorOf(drawn.widget)))
            drawn.within = layoutFaultsPlaceInRoot(root, drawn.widget.data());
    layoutFaultsOfCollidingTexts(root, shown, device.fills(), faults);
    QSet<QString> found;
    for (const LayoutFaultsDrawnText& drawn : device.texts()) {
        const QString text = drawn.text.trimmed();
        if (text.isEmpty() || !layoutFaultsIsAmount(text))
            continue;
        QString fault;
        if (text.contains(QChar(0x2026)))
            fault = QStringLiteral("the amount \"%1\" is drawn elided").arg(text);
        else if (!drawn.clip.isEmpty() && (drawn.rect.left() < drawn.clip.left() - 1.5 || drawn.rect.right() > drawn.clip.right() + 1.5))
            fault = QStringLiteral("the amount \"%1\" is drawn cut (%2 wide, %3 shown)")
                        .arg(text)
                        .arg(drawn.rect.width())
                        .arg(drawn.rect.intersected(drawn.clip).width());
        if (!fault.isEmpty() && !found.contains(fault)) {
            found.insert(fault);
            faults << fault;
        }
    }
}

// A control a person works: a button, a field, a list, a pop-up, a slider (a scroll bar, the
// header of a list and the inner part of a composite control are not: the list or the control
// takes the focus for them).
bool layoutFaultsIsControl(const QWidget* widget)
{
    if (qobject_cast<const QScrollBar*>(widget) || qobject_cast<const QHeaderView*>(widget))
        return false;
    const QWidget* parent = widget->parentWidget();
    if (parent
        && (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent)
            || qobject_cast<const QLineEdit*>(parent) || qobject_cast<const QTabBar*>(parent)))
        return false;
    // The parts the widget set adds: a table's corner, a tool bar's overflow arrow.
    static const QSet<QString> parts{QStringLiteral("QTableCornerButton"), QStringLiteral("QToolBarExtension"),
                                     QStringLiteral("QDockWidgetTitleButton")};
    if (parts.contains(QString::fromLatin1(widget->metaObject()->className())) || widget->objectName().startsWith(QLatin1String("qt_")))
        return false;
    // A text shown for reading only (a figure the line computes) is no control.
    if (const auto* field = qobject_cast<const QLineEdit*>(widget); field && field->isReadOnly())
        return false;
    for (const QWidget* ancestor = parent; ancestor; ancestor = ancestor->parentWidget())
        if (ancestor->inherits("QCalendarWidget"))
            return false; // its month and year buttons: the calendar takes the focus and its keys

    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget)
        || qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QComboBox*>(widget)
        || qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractSlider*>(widget)
        || qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QTabBar*>(widget);
}

// Whether the button is one choice of an exclusive group that Tab enters once, at its chosen
// button, and the arrows move within (the widget set takes Tab focus from the others).
bool layoutFaultsGroupIsReached(const QWidget* widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if (!button || !button->isCheckable())
        return false;
    QList<QAbstractButton*> members;
    if (button->group() && button->group()->exclusive())
        members = button->group()->buttons();
    else if (button->autoExclusive() && button->parentWidget())
        members = button->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly);
    for (const QAbstractButton* member : members)
        if (member != button && member->autoExclusive() == button->autoExclusive() && (member->focusPolicy() & Qt::TabFocus))
            return true;
    return false;
}

// A shown, enabled control that Tab passes by: the keyboard cannot reach it.
void layoutFaultsOfTabReach(const QWidget* widget, QStringList& faults)
{
    if (!layoutFaultsIsControl(widget) || !widget->isEnabled() || widget->focusProxy() || (widget->focusPolicy() & Qt::TabFocus))
        return;
    if (widget->property(ORVLayoutOutOfTabOrderByDesignProperty).toBool() || layoutFaultsGroupIsReached(widget))
        return;
    for (const QWidget* ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
        if (ancestor->focusProxy() == widget)
            return;
    faults << QStringLiteral("%1 is not reached by Tab").arg(layoutFaultsName(widget));
}

void layoutFaultsWalk(QWidget* root, QWidget* widget, QStringList& faults)
{
    if (widget->width() > 0 && widget->height() > 0)
        layoutFaultsOfTabReach(widget, faults);
    if (auto* view = qobject_cast<ORVMLayoutRootView*>(widget))
        layoutFaultsOfTableRows(view, faults);
    if (auto* label = qobject_cast<QLabel*>(widget))
        layoutFaultsOfLabel(label, faults);
    else if (auto* tool = qobject_cast<QToolButton*>(widget))
        layoutFaultsOfToolButton(tool, faults);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        layoutFaultsOfButton(button, faults);
    // A pane collapsed to nothing (a hidden sidebar) shows none of what it holds.
    if (widget != root && (widget->width() == 0 || widget->height() == 0))
        return;
    const bool scrolls = layoutFaultsScrollsItsChildren(widget);
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || !child->isVisibleTo(root))
            continue;
        // The handle beside a collapsed pane is moved out of the way by the splitter.
        if (qobject_cast<QSplitterHandle*>(child) && child->x() < 0)
            continue;
        // A layout view floating over its scroll area (beside the viewport) scrolls with it, as the
        // area's content does.
        const bool scrollsWithWidget = qobject_cast<ORVMLayoutRootView*>(child) && qobject_cast<QAbstractScrollArea*>(widget);
        if (!scrolls && !scrollsWithWidget && !child->geometry().isEmpty() && !widget->rect().contains(child->geometry()))
            faults << QStringLiteral("%1 at (%2, %3, %4 × %5) lies outside %6 of %7 × %8")
                          .arg(layoutFaultsName(child))
                          .arg(child->x())
                          .arg(child->y())
                          .arg(child->width())
                          .arg(child->height())
                          .arg(layoutFaultsName(widget))
                          .arg(widget->width())
                          .arg(widget->height());
        layoutFaultsWalk(root, child, faults);
    }
}

// Lays the widget out at its size as the pictures are: posted layout requests first (the layout
// root views coalesce theirs), then the layouts, then a render, which delivers the resizes a
// hidden widget's children are still owed.
void layoutFaultsSettle(QWidget* widget)
{
    for (int pass = 0; pass < 2; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (widget->layout())
            widget->layout()->activate();
        (void)widget->grab();
    }
}

QStringList layoutFaultsOf(QWidget* widget, bool withScreen)
{
    QStringList faults;
    if (!widget)
        return faults;
    layoutFaultsWalk(widget, widget, faults);
    layoutFaultsOfDrawnTexts(widget, faults);
    // A window's title is shown by the window manager in the desktop's title font, beside the
    // title bar's buttons, and what does not fit is cut ("Fiscal Ye… — Tallora").
    if (orvmWindowHasTitleBar(widget) && !widget->windowTitle().isEmpty()) {
        const QString title = orvmTitleBarText(widget);
        const int needed = int(std::ceil(QFontMetricsF(orvmTitleBarFont()).horizontalAdvance(title)));
        if (const int room = widget->width() - orvmTitleBarButtonsAllowance; needed > room)
            faults << QStringLiteral("the title \"%1\" needs %2 of the title bar's %3 (a window %4 wide, not %5)")
                          .arg(title)
                          .arg(needed)
                          .arg(room)
                          .arg(needed + orvmTitleBarButtonsAllowance)
                          .arg(widget->width());
    }
    if (withScreen && widget->isWindow() && widget->isVisible()) {
        const QScreen* screen = widget->screen();
        const QRect available = screen ? screen->availableGeometry() : QRect();
        const QRect frame = widget->frameGeometry();
        if (available.isValid() && !available.contains(frame))
            faults << QStringLiteral("the window (%1, %2, %3 × %4) lies outside its screen's available (%5, %6, %7 × %8)")
                          .arg(frame.x())
                          .arg(frame.y())
                          .arg(frame.width())
                          .arg(frame.height())
                          .arg(available.x())
                          .arg(available.y())
                          .arg(available.width())
                          .arg(available.height());
    }
    return faults;
}

// Lays a shown window out at its size: the events its resize brought (the window system's word
// of its new size, the layout requests its views posted), then the layouts as for a picture.
void layoutFaultsSettleShown(QWidget* window)
{
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        layoutFaultsSettle(window);
    }
}

// The sizes besides its own that a window is checked at: the minimum it can be given (its own
// minimum size, else for a dialog, whose layout holds it, its layout's; a view pictured on its own
// takes its minimum from the window it is shown in, so it has its own explicit minimum only) and
// `large` bounded by its maximum.
QList<QSize> layoutFaultsOtherSizes(const QWidget* window, const QSize& large)
{
    QSize minimum = window->minimumSize();
    if (minimum.isEmpty() && qobject_cast<const QDialog*>(window))
        minimum = window->minimumSizeHint().expandedTo(minimum);
    QList<QSize> sizes;
    if (minimum.isValid() && !minimum.isEmpty())
        sizes << minimum;
    sizes << large.boundedTo(window->maximumSize()).expandedTo(minimum);
    return sizes;
}

// The faults at the widget's size and, when it `resizes`, at its other sizes, each line prefixed
// with the size; `settle` lays it out at each and `checked`, when given, is called there once it is
// checked. It is given its size back.
QStringList layoutFaultsAtSizes(QWidget* widget, const QSize& large, bool resizes, const std::function<void(QWidget*)>& settle,
                                const std::function<void(QWidget*)>& checked = {})
{
    QStringList faults;
    if (!widget)
        return faults;
    const auto prefixed = [&faults](const QSize& size, const QStringList& found) {
        for (const QString& fault : found)
            faults << QStringLiteral("at %1 × %2: %3").arg(size.width()).arg(size.height()).arg(fault);
    };
    const QSize shown = widget->size();
    settle(widget);
    prefixed(shown, layoutFaultsOf(widget, true));
    if (!resizes)
        return faults;
    for (const QSize& size : layoutFaultsOtherSizes(widget, large)) {
        if (size == shown)
            continue;
        widget->resize(size);
        settle(widget);
        // Sizes the screen may not have room for: the window's place is checked at its own size.
        prefixed(widget->size(), layoutFaultsOf(widget, false));
        if (checked)
            checked(widget);
    }
    widget->resize(shown);
    settle(widget);
    return faults;
}

} // namespace

QList<ORVLayoutDrawnText> orvLayoutDrawnTexts(QWidget* widget)
{
    QList<ORVLayoutDrawnText> texts;
    if (!widget || widget->size().isEmpty())
        return texts;
    layoutFaultsSettle(widget);
    LayoutFaultsRecordingDevice device(widget->size());
    widget->render(&device, QPoint(), QRegion(), QWidget::DrawChildren);
    for (const LayoutFaultsDrawnText& drawn : device.texts())
        texts << ORVLayoutDrawnText{drawn.text, drawn.rect};
    return texts;
}

QStringList orvLayoutFaults(QWidget* widget)
{
    if (widget)
        layoutFaultsSettle(widget);
    return layoutFaultsOf(widget, true);
}

QStringList orvLayoutFaultsAtCheckedSizes(QWidget* widget, const QSize& large)
{
    // Only a window is free to take another size; a child follows its parent's layout. A shown
    // window is looked at as shown: resized, it would hear of its size from the window system
    // only later, and what it holds (popovers, overlays) would follow it while the test goes on.
    return layoutFaultsAtSizes(widget, large, widget && widget->isWindow() && !widget->isVisible(), layoutFaultsSettle);
}

QStringList orvLayoutFaultsOfShownWindow(QWidget* window, const QSize& large, const std::function<void(QWidget*)>& checkedAtSize)
{
    // A menu or other pop-up takes the size of what it holds; nobody gives it another.
    const bool resizable = window && window->isWindow() && window->windowType() != Qt::Popup;
    return layoutFaultsAtSizes(window, large, resizable, layoutFaultsSettleShown, checkedAtSize);
}

QString orvLayoutMnemonicDrawnText(const QString& text)
{
    QString drawn;
    drawn.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        drawn += text[i];
    }
    return drawn;
}
