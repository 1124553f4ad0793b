/*
 * Drives a search field on top of the text field: the widget adds a search mark, a menu and a
 * cancel button, and the primitive holds the recent searches and the rules for taking focus. The
 * two are joined by raw pointers that are set when a view is loaded and cleared when it is
 * returned. Return runs the text field's commit first, and the widget's signal then records the
 * search. A choice from the menu takes the same commit through `textShouldEndEditing`. Changes to
 * the list made here go out through the binding, while a list set by key is just stored.
 */
#include "MacOSSupport/Controls/ORVMLayoutSearchFieldPrimitive.h"

#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include <utility>

namespace {
// A user-visible text, looked up in the application's translations with the English text as key.
QString ORVMLayoutSearchFieldPrimitiveText(const char* english)
{
    return QCoreApplication::translate("Localizable", english);
}

// A null view, a view that holds no widget view and a widget of another class all give null, so
// callers can pass whatever they have and test the result.
ORVMLayoutSearchField* ORVMLayoutSearchFieldPrimitiveWidget(const ORVCLayoutNativeViewPtr& view)
{
    auto* widgetView = dynamic_cast<ORVMLayoutWidgetView*>(view.get());
    return widgetView ? dynamic_cast<ORVMLayoutSearchField*>(widgetView->widget()) : nullptr;
}

// The search mark: a small magnifying glass in the text colour of the palette.
QIcon ORVMLayoutSearchFieldPrimitiveMark(const QColor& color)
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it is cleared before the drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.6));
    painter.drawEllipse(QRectF(2.5, 2.5, 8, 8));
    // The handle starts at the rim: the circle has its centre at 6.5 and a radius of 4, so its
    // lower right edge lies near 9.3 on both axes.
    painter.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
    return QIcon(pixmap);
}

// The root view that shows the tree the primitive belongs to; null when it is shown nowhere.
ORVMLayoutRootView* ORVMLayoutSearchFieldPrimitiveRootView(const ORVCLayoutPrimitive& primitive)
{
    // Climbs from container to container as long as the container is itself a primitive. The first
    // one that is not is the host of the whole tree; null means the chain ends without one.
    ORVCLayoutPrimitiveContainerPtr holder = primitive.container();
    while (const auto parent = std::dynamic_pointer_cast<ORVCLayoutPrimitive>(holder))
        holder = parent->container();
    if (!holder)
        return nullptr;
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* view = qobject_cast<ORVMLayoutRootView*>(widget);
        // The host is cast to the container base before the comparison, so that both sides point
        // at the same base object; the match is by identity.
        if (view && static_cast<ORVCLayoutPrimitiveContainer*>(&view->host()) == holder.get())
            return view;
    }
    return nullptr;
}

// Plain fields have no frame; both bezels show the widget set's frame.
void ORVMLayoutSearchFieldPrimitiveApplyBorder(QLineEdit* widget, int borderStyle)
{
    widget->setFrame(borderStyle == ORVMLayoutTextFieldPrimitive::Square || borderStyle == ORVMLayoutTextFieldPrimitive::Rounded);
}
} // namespace

ORVMLayoutSearchField::ORVMLayoutSearchField(QWidget* parent) : ORVMLayoutTextField(parent)
{
    m_searchMark = addAction(ORVMLayoutSearchFieldPrimitiveMark(palette().color(QPalette::PlaceholderText)), QLineEdit::LeadingPosition);
    m_searchMark->setToolTip(ORVMLayoutSearchFieldPrimitiveText("Recent Searches"));
    // The mark and the menu are children of the field and go with it. The handlers read
    // `searchFieldPrimitive` when they run, so they serve whichever primitive the widget shows at
    // that moment.
    connect(m_searchMark, &QAction::triggered, this, &ORVMLayoutSearchField::showRecentSearchesMenu);
    m_recentsMenu = new QMenu(this);
    // The cancel button empties the field as typing would, so the empty search goes out at once.
    setClearButtonEnabled(true);
    // Return reaches the widget only when the primitive let editing end with the text.
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (searchFieldPrimitive)
            searchFieldPrimitive->noteRecentSearch(text());
    });
}

void ORVMLayoutSearchField::showRecentSearchesMenu()
{
    // Clearing deletes the actions the menu owns, and their connections with them, so handlers do
    // not pile up from one opening to the next.
    m_recentsMenu->clear();
    const QStringList searches = searchFieldPrimitive ? searchFieldPrimitive->recentSearches() : QStringList();
    if (searches.isEmpty()) {
        m_recentsMenu->addAction(ORVMLayoutSearchFieldPrimitiveText("No Recent Searches"))->setEnabled(false);
    } else {
        m_recentsMenu->addSection(ORVMLayoutSearchFieldPrimitiveText("Recent Searches"));
        for (const QString& search : searches) {
            // The text is captured by value: `popup` returns at once, and the local list is gone
            // by the time an item is chosen.
            connect(m_recentsMenu->addAction(search), &QAction::triggered, this, [this, search] {
                if (searchFieldPrimitive)
                    searchFieldPrimitive->chooseRecentSearch(search);
            });
        }
        m_recentsMenu->addSeparator();
        connect(m_recentsMenu->addAction(ORVMLayoutSearchFieldPrimitiveText("Clear Recent Searches")), &QAction::triggered, this, [this] {
            if (searchFieldPrimitive)
                searchFieldPrimitive->setRecentSearches({});
        });
    }
    // The point (0, height) is the field's lower left corner.
    m_recentsMenu->popup(mapToGlobal(QPoint(0, height())));
}

QToolButton* ORVMLayoutSearchField::cancelButton() const
{
    // Qt has no public access to the button, so its clear action is looked up by Qt's internal
    // object name. The search mark has a tool button as well, hence the comparison of the default
    // action.
    const auto* action = findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"));
    for (QToolButton* button : findChildren<QToolButton*>()) {
        if (action && button->defaultAction() == action)
            return button;
    }
    return nullptr;
}

void ORVMLayoutSearchField::focusOutEvent(QFocusEvent* event)
{
    // The text field's handling goes first, because it commits the text and tells the owner. That
    // may take the field off screen, so the primitive is tested afterwards.
    ORVMLayoutTextField::focusOutEvent(event);
    if (searchFieldPrimitive)
        searchFieldPrimitive->editingDidEnd();
}

// The first of several equal searches stays, which is what moves a repeated one to the front:
// noting "b" with a, b, c stored gives b, a, b, c and leaves b, a, c. With ten stored, a new one
// pushes out the last.
QStringList ORVMLayoutSearchFieldPrimitive::keptRecentSearches(const QStringList& searches)
{
    QStringList kept;
    for (const QString& search : searches) {
        if (!search.isEmpty() && !kept.contains(search) && kept.size() < maximumRecentSearches)
            kept.append(search);
    }
    return kept;
}

void ORVMLayoutSearchFieldPrimitive::setRecentSearches(const QStringList& searches)
{
    const QStringList kept = keptRecentSearches(searches);
    // An unchanged list stops here, so sending the newest search again does not write to the
    // binding.
    if (kept == m_recentSearches)
        return;
    m_recentSearches = kept;
    orv::Error error;
    // The list is already stored at this point and stays so if the write fails; the error is
    // dropped. Without a binding the list lives in the primitive alone.
    if (layoutBindings().contains(QStringLiteral("recentSearches")))
        (void)updateBoundLayoutProperty(QStringLiteral("recentSearches"), m_recentSearches, &error); // the owner keeps them
}

void ORVMLayoutSearchFieldPrimitive::noteRecentSearch(const QString& search)
{
    // Blanks alone are not noted, but other text keeps its blanks: " a" and "a" are two searches.
    if (!search.trimmed().isEmpty())
        setRecentSearches(QStringList{search} + m_recentSearches);
}

void ORVMLayoutSearchFieldPrimitive::chooseRecentSearch(const QString& search)
{
    // `setText` does not emit `textEdited`, so `textDidChange` is not run; the value is written by
    // `textShouldEndEditing` below. That also works with no field on screen. Refused text is not
    // moved to the front.
    if (ORVMLayoutSearchField* field = searchField())
        field->setText(search);
    if (textShouldEndEditing(search))
        noteRecentSearch(search);
}

ORVMLayoutSearchField* ORVMLayoutSearchFieldPrimitive::searchField() const
{
    return viewInfo() ? ORVMLayoutSearchFieldPrimitiveWidget(viewInfo()->nativeView()) : nullptr;
}

bool ORVMLayoutSearchFieldPrimitive::wantsFirstResponder() const
{
    return ORVMLayoutTextFieldPrimitive::wantsFirstResponder() && m_wantsFirstResponder;
}

bool ORVMLayoutSearchFieldPrimitive::makeFirstResponder()
{
    // The order matters: a field that is scrolled away may have no widget, so it is scrolled into
    // view and laid out before `searchField` is asked for one.
    scrollPrimitiveRectToVisible(contentRect());
    if (ORVMLayoutRootView* view = ORVMLayoutSearchFieldPrimitiveRootView(*this)) {
        view->setNeedsPrimitiveLayout();
        view->updatePrimitiveLayoutIfNeeded();
    }
    ORVMLayoutSearchField* field = searchField();
    if (!field || !field->isEnabled() || !field->isVisible())
        return false;
    // Lifts a `NoFocus` policy for this round of editing; `editingDidEnd` sets the policy from the
    // flag again. The shortcut reason makes Qt select the whole text, so typing replaces the
    // previous search.
    field->setFocusPolicy(Qt::StrongFocus);
    field->setFocus(Qt::ShortcutFocusReason);
    // In a window that is not active Qt just remembers the focus widget, so the result is then
    // false.
    return field->hasFocus();
}

void ORVMLayoutSearchFieldPrimitive::editingDidEnd()
{
    if (ORVMLayoutSearchField* field = searchField())
        field->setFocusPolicy(m_wantsFirstResponder ? Qt::StrongFocus : Qt::NoFocus);
}

QSizeF ORVMLayoutSearchFieldPrimitive::searchFieldSizeForCharacterCount(quint64 count, const QFont& font, int borderStyle)
{
    ORVMLayoutSearchField scratch;
    scratch.setFont(font);
    ORVMLayoutSearchFieldPrimitiveApplyBorder(&scratch, borderStyle);
    // The mark and the cancel button take their room inside the field's margins.
    double width = scratch.minimumSizeHint().width();
    // With 20 characters and an "M" 10 wide, the result is the minimum width plus 200; a count of
    // 0 leaves the minimum width.
    if (count > 0)
        width += QFontMetricsF(font).horizontalAdvance(QString(qsizetype(count), QLatin1Char('M')));
    return QSizeF(width, scratch.sizeHint().height());
}

void ORVMLayoutSearchFieldPrimitive::configureWidget(ORVMLayoutTextField* widget) const
{
    ORVMLayoutTextFieldPrimitive::configureWidget(widget);
    widget->setEchoMode(QLineEdit::Normal); // never masked, even when set secure in code
}

ORVCLayoutNativeViewPtr ORVMLayoutSearchFieldPrimitive::useNSViewFromCache()
{
    // Taking the view out of the member leaves it with one holder while it is shown. The settings
    // are applied again because they may have changed while the field was hidden.
    ORVCLayoutNativeViewPtr view = std::exchange(m_offScreenView, nullptr);
    if (ORVMLayoutSearchField* kept = ORVMLayoutSearchFieldPrimitiveWidget(view)) {
        configureWidget(kept);
        kept->textFieldPrimitive = this;
    } else {
        view = ORVMLayoutTextFieldPrimitive::useNSViewFromCache();
    }
    if (ORVMLayoutSearchField* field = ORVMLayoutSearchFieldPrimitiveWidget(view)) {
        field->searchFieldPrimitive = this;
        field->setFocusPolicy(m_wantsFirstResponder ? Qt::StrongFocus : Qt::NoFocus);
    }
    return view;
}

void ORVMLayoutSearchFieldPrimitive::returnNSViewToCache(const ORVCLayoutNativeViewPtr& view)
{
    ORVMLayoutSearchField* field = ORVMLayoutSearchFieldPrimitiveWidget(view);
    // Both back pointers are cleared, this one here and the other by the text field, so a hidden
    // field reports nothing to the primitive. Holding the view keeps the widget for the next load.
    if (field)
        field->searchFieldPrimitive = nullptr;
    ORVMLayoutTextFieldPrimitive::returnNSViewToCache(view);
    if (field)
        m_offScreenView = view;
}

QVariant ORVMLayoutSearchFieldPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("wantsFirstResponder"))
        return m_wantsFirstResponder;
    if (key == QLatin1String("recentSearches"))
        return m_recentSearches;
    return ORVMLayoutTextFieldPrimitive::valueForKey(key);
}

bool ORVMLayoutSearchFieldPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("wantsFirstResponder")) {
        // A null value turns the flag on, unlike the text field's flags, which null turns off.
        setWantsFirstResponder(!value.isValid() || value.isNull() || value.toBool());
        return true;
    }
    if (key == QLatin1String("recentSearches")) {
        // A null value gives an empty list and so clears the searches.
        m_recentSearches = keptRecentSearches(value.toStringList()); // from the owner: not written back
        return true;
    }
    return ORVMLayoutTextFieldPrimitive::setValueForKey(value, key, error);
}

void ORVMLayoutSearchFieldPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    // The hidden view is left out, since a widget shows one primitive; the copy makes its own at
    // its first load.
    ORVMLayoutTextFieldPrimitive::copyPropertiesTo(copy);
    auto& field = static_cast<ORVMLayoutSearchFieldPrimitive&>(copy);
    field.m_wantsFirstResponder = m_wantsFirstResponder;
    field.m_recentSearches = m_recentSearches;
}
