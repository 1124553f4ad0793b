/*
 * Shows a list of item values as a combo box and keeps the selection as an index into that list.
 * The primitive is the source of truth: updateNativeView() pushes titles, enabled state and index
 * to the widget with signals blocked, while a user's choice comes back through buttonClicked(),
 * which updates the index, then bound properties, then sends the action. Items, value and index
 * may be set in any order; value() reads the item at the index and falls back to the stored value.
 * Widgets come from a shared pool, so each is filled on the way out and emptied on return.
 */
#include "MacOSSupport/Controls/ORVMLayoutPopUpButtonPrimitive.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Layout/ORVMLayoutControlCommand.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Support/ORVMViewUtilities.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Layout/Styles/ORVCLayoutXMLStyle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace {
// The process-wide pool of idle pop-ups. It is emptied while the application object goes away,
// since widgets must not outlive it (their timers belong to its thread).
ORVMLayoutViewPool& ORVMLayoutPopUpButtonPrimitivePool()
{
    // The pool is allocated once and never deleted, so the clean-up routine can still reach it
    // when the application object is destroyed. Dropping each taken view lets go of its widget at
    // that point.
    static auto* pool = [] {
        qAddPostRoutine([] {
            while (ORVMLayoutPopUpButtonPrimitivePool().spareCount() > 0)
                (void)ORVMLayoutPopUpButtonPrimitivePool().take();
        });
        return new ORVMLayoutViewPool([] { return std::make_shared<ORVMLayoutWidgetView>(new ORVMLayoutPopUpButton); });
    }();
    return *pool;
}

ORVMLayoutPopUpButton* ORVMLayoutPopUpButtonPrimitiveWidget(const ORVCLayoutNativeViewPtr& view)
{
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    return widgetView ? dynamic_cast<ORVMLayoutPopUpButton*>(widgetView->widget()) : nullptr;
}

bool ORVMLayoutPopUpButtonPrimitiveIsNull(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Items are equal when they are the same object or equal values; a null marker equals nothing.
bool ORVMLayoutPopUpButtonPrimitiveEqual(const QVariant& item, const QVariant& value)
{
    // Null items stand for separators. Since they match nothing, looking up a null value can never
    // select a separator.
    if (ORVMLayoutPopUpButtonPrimitiveIsNull(item) || ORVMLayoutPopUpButtonPrimitiveIsNull(value))
        return false;
    return ORVCLayoutPrimitive::isSameObject(item, value) || item == value;
}

qint64 ORVMLayoutPopUpButtonPrimitiveIndexOf(const QVariantList& items, const QVariant& value)
{
    // The first match wins, so an equal item further down cannot be reached by value, only by
    // index.
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (ORVMLayoutPopUpButtonPrimitiveEqual(items[index], value))
            return index;
    }
    return ORVMLayoutPopUpButtonPrimitive::NotFound;
}

const QString ORVMLayoutPopUpButtonPrimitiveValueIndexKey = QStringLiteral("valueIndex");
const QString ORVMLayoutPopUpButtonPrimitiveValueKey = QStringLiteral("value");
} // namespace

void ORVMLayoutPopUpButton::paintEvent(QPaintEvent* event)
{
    // The base class paints first; otherwise the combo box would cover the ring.
    QComboBox::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    orvmDrawFocusRing(painter, this, QRectF(rect()));
}

ORVMLayoutPopUpButton::ORVMLayoutPopUpButton(QWidget* parent) : QComboBox(parent)
{
    // `activated` comes only from the user (a click in the list or type-to-select), never from code.
    connect(this, &QComboBox::activated, this, [this](int) {
        // popUpPrimitive is null while the widget sits in the pool, and a choice then has no one
        // to go to.
        if (popUpPrimitive)
            popUpPrimitive->buttonClicked(this);
    });
}

void ORVMLayoutPopUpButton::fill(const QStringList& titles)
{
    // Clearing and adding items moves the current index and would send change signals, although
    // the user chose nothing.
    const QSignalBlocker blocker(this);
    clear();
    for (const QString& title : titles) {
        // A separator takes up a row of its own, so row numbers in the widget equal indexes in the
        // primitive's items. Skipping it would shift every later selection by one.
        if (title == QLatin1String("-"))
            insertSeparator(count());
        else
            addItem(title);
    }
    // Remembered so that updateNativeView() can tell whether a refill is needed. The current row
    // after a fill is whatever the combo box picked, so callers that show items must select
    // afterwards.
    shownTitles = titles;
}

ORVMLayoutPopUpButtonPrimitive::ORVMLayoutPopUpButtonPrimitive()
{
    setViewInfo(std::make_unique<ORVCLayoutNativeViewInfo>());
}

ORVMLayoutPopUpButton* ORVMLayoutPopUpButtonPrimitive::popUpButton() const
{
    return viewInfo() ? ORVMLayoutPopUpButtonPrimitiveWidget(viewInfo()->nativeView()) : nullptr;
}

QFont ORVMLayoutPopUpButtonPrimitive::font() const
{
    // The primitive's own font comes first, then the style's, then the application's.
    return m_font.value_or(style() ? style()->font() : QApplication::font());
}

void ORVMLayoutPopUpButtonPrimitive::setFont(const std::optional<QFont>& font)
{
    if (font == m_font)
        return;
    m_font = font;
    updateNativeView();
    setNeedsResizing(true);
}

void ORVMLayoutPopUpButtonPrimitive::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    updateNativeView();
}

void ORVMLayoutPopUpButtonPrimitive::setPreferredLength(quint64 length)
{
    if (length == m_preferredLength)
        return;
    m_preferredLength = length;
    setNeedsResizing(true);
}

void ORVMLayoutPopUpButtonPrimitive::setAllowsEmptySelection(bool allows)
{
    if (allows == m_allowsEmptySelection)
        return;
    m_allowsEmptySelection = allows;
    // An empty selection is no longer permitted, so the first item takes its place. The flag is
    // already stored at this point, and an existing selection is left as it is.
    if (!allows && m_valueIndex == NotFound)
        setValueIndex(0);
}

// Stores the index without notices and without touching the widget; callers add what they need.
// NotFound is a request for no selection and turns into 0 when an empty selection is not allowed.
void ORVMLayoutPopUpButtonPrimitive::privateSetValueIndex(qint64 index)
{
    if (index != NotFound)
        m_valueIndex = index; // no range check: items may arrive later
    else
        m_valueIndex = m_allowsEmptySelection ? NotFound : 0;
}

void ORVMLayoutPopUpButtonPrimitive::setValueIndex(qint64 index)
{
    if (index == m_valueIndex)
        return;
    // The notices must enclose the change so that observers can read the old index before it and
    // the new one after it. The stored index may differ from the argument: NotFound becomes 0 if
    // an empty selection is not allowed.
    willChangeValueForKey(ORVMLayoutPopUpButtonPrimitiveValueIndexKey);
    privateSetValueIndex(index);
    updateNativeView();
    didChangeValueForKey(ORVMLayoutPopUpButtonPrimitiveValueIndexKey);
}

QVariant ORVMLayoutPopUpButtonPrimitive::value() const
{
    // An index may be set before its items exist, so the range is checked on reading. With index 4
    // and three items the stored value is returned instead.
    if (m_items && m_valueIndex != NotFound && m_valueIndex >= 0 && m_valueIndex < m_items->size())
        return m_items->at(m_valueIndex);
    return m_value;
}

void ORVMLayoutPopUpButtonPrimitive::setValue(const QVariant& value)
{
    // With items present the value is turned into an index. It is stored in either case, so that
    // setItems() can look it up in a list that arrives later.
    if (m_items)
        setValueIndex(ORVMLayoutPopUpButtonPrimitiveIndexOf(*m_items, value));
    m_value = value;
}

void ORVMLayoutPopUpButtonPrimitive::setItems(const std::optional<QVariantList>& items)
{
    if (items == m_items)
        return;
    const bool hadItems = m_items.has_value();
    // Looked up in the new list before anything changes. The result decides below how the
    // selection carries over.
    const qint64 index = items ? ORVMLayoutPopUpButtonPrimitiveIndexOf(*items, m_value) : NotFound;
    m_items = items;
    // The cached titles belong to the old items. They must go before setValueIndex(), which
    // refreshes the widget and reads the titles again.
    m_itemTitles.reset();
    // When one list replaces another, the selection follows the stored value to its new place.
    // With "b" stored, going from {a, b} to {b, c} moves the index from 1 to 0; if "b" is gone,
    // the selection is cleared or falls to the first item.
    if (hadItems) {
        if (index != m_valueIndex)
            setValueIndex(index);
    } else if (index != NotFound && !ORVMLayoutPopUpButtonPrimitiveIsNull(m_value)) {
        // The first list contains the value set earlier. value() gives an equal result before and
        // after, so the index is stored without notices.
        privateSetValueIndex(index);
    } else if (m_valueIndex == NotFound || m_valueIndex >= (items ? items->size() : 0)) {
        // An index set ahead of the items stays if it fits. Index 2 is kept with three items; with
        // two it is out of range and becomes 0 or no selection, depending on
        // m_allowsEmptySelection.
        setValueIndex(NotFound);
    }
    // Needed even after setValueIndex(), since not every path above goes through it and the titles
    // may differ while the index stays the same.
    updateNativeView();
    setNeedsResizing(true);
}

QStringList ORVMLayoutPopUpButtonPrimitive::itemTitles()
{
    // Built on first use and kept until setItems() discards it, because both measuring and
    // refreshing ask for the titles.
    if (m_itemTitles)
        return *m_itemTitles;
    QStringList titles;
    for (const QVariant& item : m_items.value_or(QVariantList())) {
        // A null item becomes "-", the mark that fill() turns into a separator. Every item yields
        // exactly one title, which keeps both lists the same length.
        if (ORVMLayoutPopUpButtonPrimitiveIsNull(item)) {
            titles.append(QStringLiteral("-"));
        } else if (!titleKeyPath.isEmpty()) {
            // A key path that yields nothing gives an empty title, so titles and items stay in step.
            titles.append(orv::valueForKeyPath(item, titleKeyPath).toString());
        } else {
            const bool isString = item.typeId() == QMetaType::QString;
            // Without a key path the items are expected to be strings. Another type is reported,
            // and its string conversion is used, which may be empty.
            ORVFSoftAssert(isString, QStringLiteral("Use titleKeyPath to get the title of objects of type %1"),
                           QString::fromLatin1(item.typeName()));
            titles.append(item.toString());
        }
    }
    m_itemTitles = titles;
    return titles;
}

void ORVMLayoutPopUpButtonPrimitive::buttonClicked(QObject* sender)
{
    ORVMLayoutPopUpButton* widget = popUpButton();
    if (!widget)
        return;
    const int chosen = widget->currentIndex();
    willChangeValueForKey(ORVMLayoutPopUpButtonPrimitiveValueIndexKey);
    // The combo box reports -1 for no current row. The index is stored directly because the widget
    // already shows the choice and needs no refresh.
    privateSetValueIndex(chosen < 0 ? NotFound : qint64(chosen));
    didChangeValueForKey(ORVMLayoutPopUpButtonPrimitiveValueIndexKey);
    // Only bound properties are written: setting "value" back on the primitive itself would move
    // the selection to the first equal item.
    orv::Error error;
    // Bound properties are written before the action is sent, so its receiver already finds the
    // new selection in the model. A missing selection is written as null, not as the NotFound
    // number. A failed write does not stop the action.
    if (layoutBindings().contains(ORVMLayoutPopUpButtonPrimitiveValueIndexKey))
        (void)updateBoundLayoutProperty(ORVMLayoutPopUpButtonPrimitiveValueIndexKey,
                                        m_valueIndex == NotFound ? QVariant() : QVariant(m_valueIndex), &error);
    if (layoutBindings().contains(ORVMLayoutPopUpButtonPrimitiveValueKey))
        (void)updateBoundLayoutProperty(ORVMLayoutPopUpButtonPrimitiveValueKey, value(), &error);
    if (buttonAction.isEmpty())
        return;
    const ORVMCommand command = orvmLayoutControlCommand(*this, sender);
    // The owner gets the first chance. Only if it is no responder or declines does the action
    // travel along the chain, starting at the pop-up.
    if (auto* owner = dynamic_cast<ORVMResponder*>(primitiveOwner().get()); owner && owner->performAction(buttonAction, command))
        return;
    (void)ORVMActionRouter::sendAction(buttonAction, nullptr, command, popUpButton());
}

QSizeF ORVMLayoutPopUpButtonPrimitive::popUpButtonSizeForItems(const QStringList& titles, quint64 characterCount, const QFont& font)
{
    // A "-" is measured as an item here; the widget shows the application's font.
    QComboBox scratch;
    scratch.addItems(titles);
    const QSize fitted = scratch.sizeHint();
    double width = fitted.width();
    // The given font matters only for this minimum width. If the titles need 90 and the requested
    // characters 140, the width is 140; the height always comes from the combo box.
    if (characterCount > 0)
        width = std::max(
            width,
            ORVMLayoutTextFieldPrimitive::textFieldSizeForCharacterCount(characterCount, font, ORVMLayoutTextFieldPrimitive::Square)
                .width());
    return QSizeF(width, fitted.height());
}

void ORVMLayoutPopUpButtonPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const QSizeF fitted = popUpButtonSizeForItems(itemTitles(), m_preferredLength, font());
    metrics.size = QSizeF(std::min(constraint.width(), fitted.width()), std::min(constraint.height(), fitted.height()));
    // The title is centred vertically in the widget's own font.
    const QFontMetricsF shown(QApplication::font());
    // This centres a line of text and goes down by its ascent. With height 24, ascent 12 and
    // descent 4 the result is (24 + 12 - 4) / 2 = 16: the 16 high line starts at 4 and its
    // baseline lies 12 below that.
    metrics.topBaseline = (metrics.size.height() + shown.ascent() - shown.descent()) / 2;
    metrics.bottomBaseline = metrics.topBaseline;
    metrics.weightedHorizontalCenter = metrics.size.width() / 2;
    metrics.weightedVerticalCenter = metrics.size.height() / 2;
}

void ORVMLayoutPopUpButtonPrimitive::selectInWidget(ORVMLayoutPopUpButton* widget) const
{
    const QSignalBlocker blocker(widget);
    // An index without a row shows as no selection, yet m_valueIndex keeps its number. Index 5
    // with three rows gives -1 now and can select its row once enough items are there.
    const bool inRange = m_valueIndex != NotFound && m_valueIndex >= 0 && m_valueIndex < widget->count();
    widget->setCurrentIndex(inRange ? int(m_valueIndex) : -1);
}

void ORVMLayoutPopUpButtonPrimitive::updateNativeView()
{
    ORVMLayoutPopUpButton* widget = popUpButton();
    if (!widget)
        return;
    const QStringList titles = itemTitles();
    // A refill rebuilds the whole list, so it is done only for changed titles. The selection is
    // applied afterwards in any case, because a refill disturbs it and the index may have changed
    // by itself.
    if (titles != widget->shownTitles)
        widget->fill(titles);
    widget->setEnabled(m_enabled);
    selectInWidget(widget);
}

ORVCLayoutNativeViewPtr ORVMLayoutPopUpButtonPrimitive::useNSViewFromCache()
{
    std::shared_ptr<ORVMLayoutWidgetView> view = ORVMLayoutPopUpButtonPrimitivePool().take();
    if (auto* widget = dynamic_cast<ORVMLayoutPopUpButton*>(view->widget())) {
        // A pooled widget carries nothing from this primitive, so it is set up completely here.
        // The link back is made last, when the widget already shows the right state.
        widget->fill(itemTitles());
        widget->setEnabled(m_enabled);
        selectInWidget(widget);
        widget->popUpPrimitive = this;
    }
    return view;
}

void ORVMLayoutPopUpButtonPrimitive::returnNSViewToCache(const ORVCLayoutNativeViewPtr& view)
{
    auto* widget = ORVMLayoutPopUpButtonPrimitiveWidget(view);
    if (!widget)
        return;
    // The link is cut before the widget is emptied and given away, since it may serve another
    // primitive next. Emptying also resets shownTitles, which keeps that record true to the empty
    // list.
    widget->popUpPrimitive = nullptr;
    widget->fill({});
    ORVMLayoutPopUpButtonPrimitivePool().give(view);
}

void ORVMLayoutPopUpButtonPrimitive::setNilValueForKey(const QString& key)
{
    // Null for either key asks for no selection, which means the first item where an empty
    // selection is not allowed.
    if (key == ORVMLayoutPopUpButtonPrimitiveValueKey || key == ORVMLayoutPopUpButtonPrimitiveValueIndexKey)
        setValueIndex(NotFound);
    else if (key == QLatin1String("enabled"))
        setEnabled(true);
    else if (key == QLatin1String("allowsEmptySelection"))
        setAllowsEmptySelection(false);
    else if (key == QLatin1String("preferredLength"))
        setPreferredLength(0);
    else
        ORVCLayoutPrimitive::setNilValueForKey(key);
}

QVariant ORVMLayoutPopUpButtonPrimitive::valueForKey(const QString& key) const
{
    if (key == ORVMLayoutPopUpButtonPrimitiveValueKey)
        return value();
    // The raw number is returned here, NotFound included, whereas the binding in buttonClicked()
    // receives null for no selection.
    if (key == ORVMLayoutPopUpButtonPrimitiveValueIndexKey)
        return m_valueIndex;
    if (key == QLatin1String("items"))
        return m_items ? QVariant(*m_items) : QVariant();
    if (key == QLatin1String("enabled"))
        return m_enabled;
    if (key == QLatin1String("allowsEmptySelection"))
        return m_allowsEmptySelection;
    if (key == QLatin1String("preferredLength"))
        return m_preferredLength;
    if (key == QLatin1String("titleKeyPath"))
        return titleKeyPath;
    return ORVCLayoutPrimitive::valueForKey(key);
}

bool ORVMLayoutPopUpButtonPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    const bool nil = ORVMLayoutPopUpButtonPrimitiveIsNull(value);
    if (key == ORVMLayoutPopUpButtonPrimitiveValueKey) {
        if (nil)
            setNilValueForKey(key);
        else
            setValue(value);
        return true;
    }
    if (key == QLatin1String("items")) {
        // Null takes the list away altogether. A value that cannot be converted to a list leaves
        // an empty one, which still counts as having items for setValue() and setItems().
        setItems(nil ? std::nullopt : std::optional<QVariantList>(value.toList()));
        return true;
    }
    if (key == ORVMLayoutPopUpButtonPrimitiveValueIndexKey || key == QLatin1String("enabled")
        || key == QLatin1String("allowsEmptySelection") || key == QLatin1String("preferredLength")) {
        // Null has to be caught before conversion: toBool() would turn it into false, but the
        // reset value of "enabled" is true.
        if (nil)
            setNilValueForKey(key);
        else if (key == ORVMLayoutPopUpButtonPrimitiveValueIndexKey)
            setValueIndex(value.toLongLong());
        else if (key == QLatin1String("enabled"))
            setEnabled(value.toBool());
        else if (key == QLatin1String("allowsEmptySelection"))
            setAllowsEmptySelection(value.toBool());
        else
            setPreferredLength(value.toULongLong());
        return true;
    }
    if (key == QLatin1String("titleKeyPath")) {
        titleKeyPath = value.toString();
        return true;
    }
    return ORVCLayoutPrimitive::setValueForKey(value, key, error);
}

bool ORVMLayoutPopUpButtonPrimitive::automaticallyNotifiesObserversForKey(const QString& key) const
{
    // The selection's setters send their own notices.
    if (key == ORVMLayoutPopUpButtonPrimitiveValueKey || key == ORVMLayoutPopUpButtonPrimitiveValueIndexKey)
        return false;
    return ORVCLayoutPrimitive::automaticallyNotifiesObserversForKey(key);
}

QStringList ORVMLayoutPopUpButtonPrimitive::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    // Ties "value" to "valueIndex", so a change notice for the index also counts for the value.
    // That is why the code above sends notices for the index alone.
    if (key == ORVMLayoutPopUpButtonPrimitiveValueKey)
        return {ORVMLayoutPopUpButtonPrimitiveValueIndexKey};
    return ORVCLayoutPrimitive::keyPathsForValuesAffectingValueForKey(key);
}

void ORVMLayoutPopUpButtonPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutPrimitive::copyPropertiesTo(copy);
    // The cast needs the copy to be of this class. Fields are set directly, without notices or
    // widget work, and the title cache is left out because the copy builds its own from the items.
    auto& popUp = static_cast<ORVMLayoutPopUpButtonPrimitive&>(copy);
    popUp.buttonAction = buttonAction;
    popUp.m_font = m_font;
    popUp.m_items = m_items;
    popUp.titleKeyPath = titleKeyPath;
    popUp.m_preferredLength = m_preferredLength;
    popUp.m_valueIndex = m_valueIndex;
    popUp.m_allowsEmptySelection = m_allowsEmptySelection;
    popUp.m_enabled = m_enabled;
}
