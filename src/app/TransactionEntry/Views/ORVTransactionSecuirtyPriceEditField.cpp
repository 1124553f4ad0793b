/*
 * Takes a simple price as typed text, and turns the same line edit into a display when the price
 * has two parts, which are then typed in a popover built on first use. Focus drives the popover:
 * focusInEvent opens it, focusDidChange closes it, and eventFilter handles the keys that leave its
 * fields. Texts come in by tag through m_fieldText and go out through popoverFieldEdited. Each
 * popover field's modified flag marks typed text not yet sent; it keeps a reload from overwriting
 * that text and is cleared as the text goes out.
 */
#include "TransactionEntry/Views/ORVTransactionSecuirtyPriceEditField.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QApplication>
#include <QFormLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QStackedWidget>
#include <QTextCharFormat>

namespace {

constexpr char ORVTransactionSecuirtyPriceEditFieldTag[] = "priceFieldTag";

// Whether a key would change a field's text.
bool ORVTransactionSecuirtyPriceEditFieldKeyEdits(const QKeyEvent* key)
{
    // These shortcuts are tested before the modifiers, because they normally carry Ctrl or Command
    // and the next test would let them through as harmless.
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Undo)
        || key->matches(QKeySequence::Redo))
        return true;
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return true;
    const QString text = key->text();
    // Arrow keys have no text and Return gives a control character, so neither counts as an edit.
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

ORVTransactionSecuirtyPriceEditField::ORVTransactionSecuirtyPriceEditField(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("price"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFocusPolicy(Qt::StrongFocus);
    setPlaceholderText(tr("Price"));
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusDidChange(now); });
}

ORVTransactionSecuirtyPriceEditField::~ORVTransactionSecuirtyPriceEditField()
{
    // Closing the popover can move the focus and calls back to its delegate. Both paths are cut
    // first, so that neither runs on an object that is being destroyed.
    disconnect(m_focusConnection);
    if (m_popover) {
        m_popover->setDelegate(nullptr);
        m_popover->close();
    }
}

void ORVTransactionSecuirtyPriceEditField::setSecurityPriceFormat(const QString& format)
{
    // An unknown format falls back to a simple price: "fund" is stored as "simple".
    const QString shown = format == QStringLiteral("bond") || format == QStringLiteral("option") ? format : QStringLiteral("simple");
    if (shown == m_format)
        return;
    // Stored before closePopover runs. Closing can hand the focus back to this field, and
    // focusInEvent would open the popover again if the old compound format still stood.
    m_format = shown;
    // A compound price is never typed into, dragged into or pasted into.
    setContextMenuPolicy(hasCompoundValue() ? Qt::NoContextMenu : Qt::DefaultContextMenu);
    setAcceptDrops(!hasCompoundValue());
    if (!hasCompoundValue())
        closePopover();
    else if (m_pages)
        m_pages->setCurrentIndex(m_format == QStringLiteral("bond") ? 0 : 1);
}

// The parts are stored for any format but shown only for a compound one. A later change of format
// does not show them by itself, so set the format first and then call this.
void ORVTransactionSecuirtyPriceEditField::setPriceDescription(const QString& price, const QString& joiner, const QString& detail)
{
    m_price = price;
    m_joiner = joiner;
    m_detail = detail;
    if (!hasCompoundValue())
        return;
    setText(price + joiner + detail);
    // setText leaves the cursor at the end; moving it to the start keeps the price in view when
    // the line is too long for the field.
    setCursorPosition(0);
    applyDescriptionFormats();
}

void ORVTransactionSecuirtyPriceEditField::applyDescriptionFormats()
{
    // The joiner and the par value or contract size in grey, the joiner 2 points smaller.
    if (m_joiner.isEmpty() && m_detail.isEmpty())
        return;
    QTextCharFormat grey;
    grey.setForeground(palette().color(QPalette::Disabled, QPalette::Text));
    QTextCharFormat small = grey;
    // The floor of 1 keeps the size positive: 13 points become 11, while 2 points become 1.
    small.setFontPointSize(std::max(1.0, font().pointSizeF() - 2));
    // Input method attributes count from the cursor, hence the subtraction. With the cursor at 0,
    // a price "98.5", a joiner " x " and a detail "1000", the joiner's format starts at 4 for 3
    // characters and the detail's at 7 for 4.
    const int start = int(m_price.size());
    QList<QInputMethodEvent::Attribute> attributes{
        {QInputMethodEvent::TextFormat, start - cursorPosition(), int(m_joiner.size()), small},
        {QInputMethodEvent::TextFormat, start + int(m_joiner.size()) - cursorPosition(), int(m_detail.size()), grey},
    };
    // QLineEdit has no public call to format part of its text. An input method event with no
    // preedit or commit text carries the formats and leaves the text as it is.
    QInputMethodEvent event(QString(), attributes);
    QLineEdit::inputMethodEvent(&event);
}

// Goes by the format, not by the page on screen. The list is in Tab order and is empty until
// makePopover has run, so callers check its size or the index they look up.
QList<QLineEdit*> ORVTransactionSecuirtyPriceEditField::pageFields() const
{
    QList<QLineEdit*> fields;
    const QList<int> tags = m_format == QStringLiteral("bond") ? QList<int>{1, 2} : QList<int>{3, 4};
    for (const int tag : tags)
        if (QLineEdit* field = popoverField(tag))
            fields.append(field);
    return fields;
}

QLineEdit* ORVTransactionSecuirtyPriceEditField::popoverField(int tag) const
{
    // The first field with the tag counts.
    for (const auto& field : m_fields)
        if (field && field->property(ORVTransactionSecuirtyPriceEditFieldTag).toInt() == tag)
            return field;
    return nullptr;
}

void ORVTransactionSecuirtyPriceEditField::makePopover()
{
    if (m_popover)
        return;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("price-popover"));
    content->setAutoFillBackground(true);
    auto* stack = new QStackedWidget(content);
    m_pages = stack;
    // Each page: the two fields typed into, then the price of one bond or one contract, which
    // follows from them and is only shown (it takes no focus, so Tab leaves the popover after the
    // second field).
    const struct {
        int tag;
        QString label;
        bool editable;
    } pages[2][3] = {
        {{1, tr("Price (% of par):"), true}, {2, tr("Par value:"), true}, {5, tr("Price per bond:"), false}},
        {{3, tr("Price per share:"), true}, {4, tr("Contract size:"), true}, {6, tr("Price per contract:"), false}},
    };
    // The order of the pages matters: index 0 is the bond page and index 1 the option page
    // wherever setCurrentIndex is called.
    for (const auto& page : pages) {
        auto* widget = new QWidget(stack);
        auto* form = new QFormLayout(widget);
        form->setContentsMargins(10, 8, 10, 8);
        for (const auto& entry : page) {
            auto* field = new QLineEdit(widget);
            field->setObjectName(QStringLiteral("price-field-%1").arg(entry.tag));
            field->setProperty(ORVTransactionSecuirtyPriceEditFieldTag, entry.tag);
            field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            field->setMinimumWidth(110);
            // A shown-only field gets neither the event filter nor the editingFinished handler,
            // but it still joins m_fields so that reloadPopoverFields fills it.
            if (!entry.editable) {
                field->setReadOnly(true);
                field->setFocusPolicy(Qt::NoFocus);
                field->setFrame(false);
                field->setAttribute(Qt::WA_MacShowFocusRect, false);
                QPalette shown = field->palette();
                shown.setColor(QPalette::Base, Qt::transparent);
                field->setPalette(shown);
                form->addRow(entry.label, field);
                m_fields.append(field);
                continue;
            }
            field->installEventFilter(this);
            connect(field, &QLineEdit::editingFinished, this, [this, field, tag = entry.tag] {
                if (!field->isModified())
                    return;
                // Cleared before the signal, so that a receiver may call reloadPopoverFields and
                // have this field refreshed too. It also stops a second report: after Tab has sent
                // "99", the editingFinished that comes with the loss of focus finds the flag down
                // and returns.
                field->setModified(false);
                emit popoverFieldEdited(tag, field->text());
            });
            form->addRow(entry.label, field);
            m_fields.append(field);
        }
        stack->addWidget(widget);
    }
    stack->setCurrentIndex(m_format == QStringLiteral("bond") ? 0 : 1);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack);
    m_popoverContent = new ORVMViewController(this);
    m_popoverContent->setView(content);
    m_popover = new ORVMPopover(this);
    m_popover->setBehavior(ORVMPopover::Behavior::ApplicationDefined);
    m_popover->setOrvmBlockMouseEvents(false);
    m_popover->setDelegate(this);
    m_popover->setContentViewController(m_popoverContent);
}

// Asks the provider for the tags of both pages, so it must cope with tags of the format not in
// use. Without a provider the fields go blank. setText lowers the modified flag, so a reloaded
// text is not reported as an edit.
void ORVTransactionSecuirtyPriceEditField::reloadPopoverFields()
{
    for (const auto& field : std::as_const(m_fields)) {
        if (!field || field->isModified())
            continue;
        field->setText(m_fieldText ? m_fieldText(field->property(ORVTransactionSecuirtyPriceEditFieldTag).toInt()) : QString());
    }
}

void ORVTransactionSecuirtyPriceEditField::showPopover(bool backwards)
{
    if (!hasCompoundValue() || !window())
        return;
    makePopover();
    m_pages->setCurrentIndex(m_format == QStringLiteral("bond") ? 0 : 1);
    if (!isPopoverShown()) {
        reloadPopoverFields();
        QWidget* content = m_popoverContent->view();
        content->adjustSize();
        // The size must be set before the edge is chosen, since the room needed is read back from
        // contentSize.
        m_popover->setContentSize(content->sizeHint());
        // Above the field; below it when the window has no room above.
        const int needed = m_popover->contentSize().height() + 12;
        const int top = mapTo(window(), QPoint(0, 0)).y();
        // With 102 needed, a field at 60 that is 22 high in a window of 400 has too little room
        // above and 318 below, so the popover goes below. If neither side has room it stays above.
        const Qt::Edge edge = top < needed && window()->height() - (top + height()) >= needed ? Qt::BottomEdge : Qt::TopEdge;
        m_popover->showRelativeToRect(rect(), this, edge);
    }
    const QList<QLineEdit*> fields = pageFields();
    if (fields.size() == 2) {
        QLineEdit* first = backwards ? fields.last() : fields.first();
        first->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        first->selectAll();
    }
}

void ORVTransactionSecuirtyPriceEditField::closePopover()
{
    if (!isPopoverShown())
        return;
    // Typed text goes to the model before the popover goes.
    for (const auto& field : std::as_const(m_fields))
        if (field && field->isModified())
            emit field->editingFinished();
    // In the calls from hideEvent and setSecurityPriceFormat, focus handed back by popoverDidClose
    // does not reopen the popover, as the field is then no longer visible or its format is already
    // simple.
    m_popover->close();
}

void ORVTransactionSecuirtyPriceEditField::popoverDidClose(ORVMPopover*)
{
    // Focus is taken back only if it is still inside the popover; a control the user has moved to
    // keeps it.
    if (QWidget* focused = QApplication::focusWidget(); focusIsInPopover(focused))
        setFocus(Qt::OtherFocusReason);
}

bool ORVTransactionSecuirtyPriceEditField::focusIsInPopover(QWidget* widget) const
{
    QWidget* frame = m_popover ? m_popover->popoverWidget() : nullptr;
    return widget && frame && (widget == frame || frame->isAncestorOf(widget));
}

void ORVTransactionSecuirtyPriceEditField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The check for a shown popover lets Return and Escape bring the focus back here without being
    // sent straight into the popover again.
    if (hasCompoundValue() && isVisible() && !isPopoverShown())
        showPopover(event->reason() == Qt::BacktabFocusReason);
}

void ORVTransactionSecuirtyPriceEditField::focusDidChange(QWidget* now)
{
    if (!isPopoverShown() || now == this || focusIsInPopover(now))
        return;
    // Focus on the window itself (nothing focused) keeps the popover.
    if (!now)
        return;
    closePopover();
}

void ORVTransactionSecuirtyPriceEditField::hideEvent(QHideEvent* event)
{
    closePopover();
    QLineEdit::hideEvent(event);
}

bool ORVTransactionSecuirtyPriceEditField::event(QEvent* event)
{
    // The popover lives in the window it was shown in: moving elsewhere closes it.
    if (event->type() == QEvent::ParentAboutToChange && isPopoverShown()) {
        // Focus leaves the popover first. Otherwise popoverDidClose would focus this field, and
        // focusInEvent could open the popover again in the middle of the move.
        if (focusIsInPopover(QApplication::focusWidget()))
            window()->setFocus(Qt::OtherFocusReason);
        m_popover->close();
    }
    return QLineEdit::event(event);
}

void ORVTransactionSecuirtyPriceEditField::keyPressEvent(QKeyEvent* event)
{
    if (hasCompoundValue() && ORVTransactionSecuirtyPriceEditFieldKeyEdits(event)) {
        // A compound price is edited only in the popover.
        ORVMBeep();
        // Accepting the key keeps it from travelling on to the parent widget.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool ORVTransactionSecuirtyPriceEditField::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QLineEdit::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift-Tab can arrive as Key_Backtab or as Key_Tab with Shift, so both forms are taken.
    const bool backtab = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    const bool tab = key->key() == Qt::Key_Tab && !backtab;
    if (!tab && !backtab) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            // The edit ends and the focus goes back to the price field, which keeps the popover.
            if (auto* field = qobject_cast<QLineEdit*>(watched); field && key->key() != Qt::Key_Escape)
                emit field->editingFinished();
            setFocus(Qt::OtherFocusReason);
            // Swallowing the key keeps Return from pressing a dialog's default button and Escape
            // from closing the dialog.
            return true;
        }
        return QLineEdit::eventFilter(watched, event);
    }
    const QList<QLineEdit*> fields = pageFields();
    const qsizetype index = fields.indexOf(qobject_cast<QLineEdit*>(watched));
    if (index < 0)
        return QLineEdit::eventFilter(watched, event);
    // Typed text is sent before the focus moves, so the model has it when the next field is
    // entered.
    if (auto* field = fields.at(index); field->isModified())
        emit field->editingFinished();
    // On the bond page Tab in tag 1 (index 0) goes to tag 2, and Tab in tag 2 (index 1) emits
    // selectNextKeyView. The signal moves no focus itself: its receiver does, and focusDidChange
    // then closes the popover.
    if (tab && index == fields.size() - 1) {
        emit selectNextKeyView();
    } else if (backtab && index == 0) {
        emit selectPreviousKeyView();
    } else {
        QLineEdit* next = fields.at(index + (tab ? 1 : -1));
        next->setFocus(tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        next->selectAll();
    }
    // Reporting the key as handled stops Qt's own Tab handling, which would move the focus a
    // second time.
    return true;
}
