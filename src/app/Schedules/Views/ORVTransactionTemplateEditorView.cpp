/*
 * Builds the template editor's fields and keeps them in step with a presenter that holds the
 * values. User edits go down to the presenter; its rows-changed handler comes back through
 * updateLineItemTemplateEditorViews, which matches row views to rows, switches between the
 * one-split and the split layout and refreshes the shown values. Saving runs in a fixed order:
 * write the fields, ask the delegate, strip empty rows, then tell the delegate. Cancelling asks
 * the delegate and then tells it. The rest is a Tab loop built from keyViews and band painting,
 * whose measurements must agree with the layout's margins.
 */
#include "Schedules/Views/ORVTransactionTemplateEditorView.h"

#include "Schedules/Presenters/ORVSchedulesLocalizedString.h"
#include "Schedules/Views/ORVTransactionTemplateLineItemEditorView.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

ORVTransactionTemplateEditorView::ORVTransactionTemplateEditorView(QWidget* parent) : QWidget(parent)
{
    // Background filling is off because paintEvent covers the whole area itself. The editor takes
    // no focus of its own, but keys its fields leave unhandled still reach keyPressEvent through
    // the parent chain.
    setObjectName(QStringLiteral("transaction-template-editor"));
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    loadSubviews();
}

ORVTransactionTemplateEditorView::~ORVTransactionTemplateEditorView()
{
    // The handler captures this view, and the presenter outlives it, so the handler has to go
    // before the view does.
    if (m_presenter)
        m_presenter->setRowsChangedHandler({});
}

void ORVTransactionTemplateEditorView::loadSubviews()
{
    // Makes a line edit that reports typing to controlTextDidChange. A width of 0 leaves the field
    // stretchable and left-aligned; a positive width, such as the 96 of the amounts, fixes it and
    // aligns the text right. textEdited fires for typing and not for setText, so refreshValues
    // does not come back through this connection.
    const auto field = [this](const QString& name, const char* placeholder, int width = 0) {
        auto* made = new QLineEdit(this);
        made->setObjectName(name);
        made->setPlaceholderText(ORVSchedulesLocalizedString(placeholder));
        if (width > 0) {
            made->setFixedWidth(width);
            made->setAlignment(Qt::AlignRight);
        }
        QObject::connect(made, &QLineEdit::textEdited, this, [this, made] { controlTextDidChange(made); });
        return made;
    };
    m_leadingSentinel = new ORVMTransactionTemplateEditorResponderSentinelView(this, this);
    m_leadingSentinel->setObjectName(QStringLiteral("leading-sentinel"));
    m_typeField = new QComboBox(this);
    m_typeField->setObjectName(QStringLiteral("template-type"));
    m_typeField->setFocusPolicy(Qt::StrongFocus);
    m_typeField->setMinimumWidth(120);
    // activated fires when the user picks an entry, not when refreshValues calls setCurrentIndex.
    // The values are read back afterwards so that the fields show what the presenter made of the
    // new type.
    QObject::connect(m_typeField, &QComboBox::activated, this, [this](int index) {
        if (m_presenter && !m_refreshing) {
            m_presenter->setTransactionTypeIndex(index);
            refreshValues(true);
        }
    });
    m_titleField = field(QStringLiteral("template-title"), "Payee");
    m_categoryField = field(QStringLiteral("template-category"), "Category");
    m_topExpenseField = field(QStringLiteral("template-expense"), "Expense", 96);
    m_topIncomeField = field(QStringLiteral("template-income"), "Income", 96);
    m_noteField = field(QStringLiteral("template-note"), "Note");
    m_bottomExpenseField = field(QStringLiteral("template-total-expense"), "Expense", 96);
    m_bottomIncomeField = field(QStringLiteral("template-total-income"), "Income", 96);
    for (QLineEdit* total : {m_bottomExpenseField, m_bottomIncomeField}) {
        // The totals of a split template are the sums of its splits.
        total->setReadOnly(true);
        total->setFocusPolicy(Qt::NoFocus);
    }
    // Amounts wait for editingFinished, since a half-typed amount need not parse. Title and note
    // are stored on each keystroke instead.
    for (QLineEdit* amount : {m_topExpenseField, m_topIncomeField})
        QObject::connect(amount, &QLineEdit::editingFinished, this, [this, amount] { titleLineAmountEdited(amount); });
    m_separator = new QFrame(this);
    m_separator->setObjectName(QStringLiteral("split-separator"));
    m_separator->setFrameShape(QFrame::HLine);
    m_separator->setFrameShadow(QFrame::Plain);
    m_separator->setFixedHeight(1);
    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("template-editor-message"));
    // Plain text keeps Qt from guessing that a message with angle brackets in it is rich text.
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->setStyleSheet(QStringLiteral("color: #B00020;"));
    m_messageLabel->setVisible(false);
    m_cancelButton = new QPushButton(ORVSchedulesLocalizedString("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("template-cancel"));
    m_saveButton = new QPushButton(ORVSchedulesLocalizedString("Save"), this);
    m_saveButton->setObjectName(QStringLiteral("template-save"));
    // Return saves and Escape cancels from any field: the buttons stay out of the fields' Tab order.
    for (QPushButton* button : {m_cancelButton, m_saveButton}) {
        // ClickFocus still lets a mouse press move the focus out of an amount field, which
        // finishes its editing before clicked arrives. Without autoDefault, a surrounding dialog
        // does not pick one of these buttons for Return.
        button->setFocusPolicy(Qt::ClickFocus);
        button->setAutoDefault(false);
        button->setProperty("orvOutOfTabOrderByDesign", true);
    }
    QObject::connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelChanges(); });
    QObject::connect(m_saveButton, &QPushButton::clicked, this, [this] { commitChanges(); });
    m_trailingSentinel = new ORVMTransactionTemplateEditorResponderSentinelView(this, this);
    m_trailingSentinel->setObjectName(QStringLiteral("trailing-sentinel"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(8, 3, 8, 3);
    top->setSpacing(6);
    top->addWidget(m_leadingSentinel);
    top->addWidget(m_typeField);
    top->addWidget(m_titleField, 3);
    top->addWidget(m_categoryField, 3);
    top->addWidget(m_topExpenseField);
    top->addWidget(m_topIncomeField);
    root->addLayout(top);
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(8, 4, 8, 4);
    middle->setSpacing(0);
    middle->addWidget(m_separator);
    middle->addSpacing(2);
    // Starts empty; updateLineItemTemplateEditorViews puts the row views in, in the order of the
    // presenter's rows.
    m_stack = new QVBoxLayout;
    m_stack->setSpacing(0);
    m_stack->setContentsMargins(0, 0, 0, 0);
    middle->addLayout(m_stack);
    middle->addWidget(m_messageLabel);
    root->addLayout(middle);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 3, 8, 3);
    bottom->setSpacing(6);
    bottom->addWidget(m_noteField, 1);
    bottom->addWidget(m_bottomExpenseField);
    bottom->addWidget(m_bottomIncomeField);
    bottom->addWidget(m_cancelButton);
    bottom->addWidget(m_saveButton);
    bottom->addWidget(m_trailingSentinel);
    root->addLayout(bottom);
    // 31 - 6 = 25, and the 3 above and 3 below in the top and bottom margins bring it back to the
    // 31 that paintEvent draws. Changing the margins or bandHeight alone would move the fields off
    // their bands.
    for (QWidget* banded : {static_cast<QWidget*>(m_typeField), static_cast<QWidget*>(m_noteField)})
        banded->setFixedHeight(bandHeight - 6);
    updateTitleLine();
}

void ORVTransactionTemplateEditorView::setPresenter(ORVTransactionTemplateEditorPresenter* presenter)
{
    // A presenter that is being replaced must stop calling into this view. Setting the same one
    // again skips this, as the handler below simply takes the old one's place.
    if (m_presenter && m_presenter != presenter)
        m_presenter->setRowsChangedHandler({});
    m_presenter = presenter;
    if (m_presenter)
        m_presenter->setRowsChangedHandler([this] { updateLineItemTemplateEditorViews(); });
    // Reads the rows at once instead of waiting for the first change. With a null presenter the
    // row list is empty, so the existing row views are removed.
    updateLineItemTemplateEditorViews();
}

// Redecorates the title line's category field and the rows that exist now; rows made later are
// decorated in updateLineItemTemplateEditorViews. A null row tells the decorator that the field is
// the title line's. An empty decorator drops the stored callbacks.
void ORVTransactionTemplateEditorView::setCategoryFieldDecorator(CategoryFieldDecorator decorator)
{
    m_categoryDecorator = std::move(decorator);
    m_titleCategoryRefresh = m_categoryDecorator ? m_categoryDecorator(m_categoryField, nullptr) : std::function<void()>();
    m_rowCategoryRefresh.clear();
    for (ORVTransactionTemplateLineItemEditorView* row : std::as_const(m_rowViews))
        if (m_categoryDecorator)
            m_rowCategoryRefresh.insert(row, m_categoryDecorator(row->categoryField(), row->row()));
}

// ---- Rows ----

bool ORVTransactionTemplateEditorView::showLineItemTitlesInline() const
{
    // Without a presenter the editor takes the one-split layout.
    return !m_presenter || m_presenter->showLineItemTitlesInline();
}

void ORVTransactionTemplateEditorView::updateLineItemTemplateEditorViews()
{
    const QList<ORVTransactionTemplateSplitRowRef> rows = m_presenter ? m_presenter->rows() : QList<ORVTransactionTemplateSplitRowRef>{};
    // Views not yet claimed by a row. For example, with views for A, B and C and presenter rows A
    // and C, the loop takes A and C out of the pool and B remains to be removed. Reusing a view
    // keeps its focus and half-typed text.
    QList<ORVTransactionTemplateLineItemEditorView*> pool = m_rowViews;
    QList<ORVTransactionTemplateLineItemEditorView*> views;
    for (const auto& row : rows) {
        ORVTransactionTemplateLineItemEditorView* view = nullptr;
        for (auto* old : std::as_const(pool))
            if (old->row() == row) {
                view = old;
                break;
            }
        if (!view) {
            view = new ORVTransactionTemplateLineItemEditorView(this, this);
            // The row is set before the decorator runs and before the view enters
            // m_rowCategoryRefresh, because showCategory finds callbacks by asking each view for
            // its row.
            view->setRow(row);
            if (m_categoryDecorator)
                m_rowCategoryRefresh.insert(view, m_categoryDecorator(view->categoryField(), row));
        }
        pool.removeAll(view);
        views.append(view);
    }
    // Rows that dropped out go with their controllers.
    for (auto* gone : std::as_const(pool)) {
        // The map entry must go with the view, since showCategory dereferences the map's keys.
        // deleteLater leaves the view alive until control is back in the event loop, so a row that
        // is removed while its own signal is being handled is not destroyed under that call.
        m_rowCategoryRefresh.remove(gone);
        m_stack->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    // Taking each view out and inserting it at its index gives the layout the presenter's order,
    // for kept and new views alike. The editor type is set again because a kept row's type may
    // have changed.
    for (int index = 0; index < views.size(); ++index) {
        m_stack->removeWidget(views[index]);
        m_stack->insertWidget(index, views[index]);
        views[index]->setEditorType(rows[index]->editorType());
    }
    m_rowViews = views;
    const bool inline_ = showLineItemTitlesInline();
    for (auto* view : std::as_const(m_rowViews)) {
        // In the one-split layout the row views still exist but are hidden; the title line shows
        // the category and amounts in their place.
        view->setVisible(!inline_);
        view->refreshValues(true);
    }
    updateTitleLine();
    refreshValues(true);
    // The layout is activated first so that sizeHint counts the rows as they are now. The width
    // stays as the host set it and the height alone follows.
    if (QLayout* root = layout())
        root->activate();
    updateGeometry();
    resize(width(), sizeHint().height());
    emit resizeRequested();
}

void ORVTransactionTemplateEditorView::updateLineItemTemplateEditorView(ORVTransactionTemplateLineItemEditorView* row)
{
    // The presenter is told first, because the row's editor type read next may depend on the new
    // value.
    if (m_presenter && row) {
        m_presenter->rowValueChanged(row->row());
        // A row that got a value is no longer the placeholder.
        row->setEditorType(row->row()->editorType());
        refreshValues(true);
    }
}

void ORVTransactionTemplateEditorView::deleteLineItemTemplateEditorView(ORVTransactionTemplateLineItemEditorView* row)
{
    if (!m_presenter || !row)
        return;
    // Focus is checked before the deletion, as removing the view hides it and moves the focus
    // away.
    QWidget* focused = QApplication::focusWidget();
    const bool focusInside = focused && (focused == row || row->isAncestorOf(focused));
    const std::optional<qsizetype> next = m_presenter->deleteRow(row->row(), focusInside);
    // The index is checked against m_rowViews after the call, since the rows-changed handler may
    // have rebuilt the list in the meantime.
    if (next && *next < m_rowViews.size())
        m_rowViews[*next]->selectFirstField();
}

void ORVTransactionTemplateEditorView::insertNewLineItemTemplate()
{
    if (!m_presenter)
        return;
    const auto row = m_presenter->insertNewRow();
    // The view is looked up by its row and not by position. A null row from the presenter selects
    // nothing.
    for (auto* view : std::as_const(m_rowViews))
        if (row && view->row() == row)
            view->selectFirstField();
}

// The category and top amounts are shown exactly when the separator and bottom totals are hidden,
// so one pair of amount fields is in use at a time.
void ORVTransactionTemplateEditorView::updateTitleLine()
{
    const bool inline_ = showLineItemTitlesInline();
    m_categoryField->setVisible(inline_);
    m_topExpenseField->setVisible(inline_);
    m_topIncomeField->setVisible(inline_);
    m_separator->setVisible(!inline_);
    m_bottomExpenseField->setVisible(!inline_);
    m_bottomIncomeField->setVisible(!inline_);
}

void ORVTransactionTemplateEditorView::refreshValues(bool keepTyped)
{
    if (!m_presenter)
        return;
    // While this is set, controlTextDidChange and the type handler write nothing back to the
    // presenter.
    m_refreshing = true;
    // With keepTyped, a field that has both the focus and unsaved typing is left alone. Equal text
    // is skipped because setText would clear the modified mark and the undo history and move the
    // cursor.
    const auto put = [keepTyped](QLineEdit* field, const QString& text) {
        if (!(keepTyped && field->hasFocus() && field->isModified()) && field->text() != text)
            field->setText(text);
    };
    const QStringList types = m_presenter->transactionTypeNames();
    QStringList shown;
    for (int index = 0; index < m_typeField->count(); ++index)
        shown.append(m_typeField->itemText(index));
    // The list is rebuilt when the names differ and otherwise kept. The current index is set
    // afterwards, since clear loses it.
    if (shown != types) {
        m_typeField->clear();
        m_typeField->addItems(types);
    }
    m_typeField->setCurrentIndex(m_presenter->transactionTypeIndex());
    put(m_titleField, m_presenter->title());
    put(m_noteField, m_presenter->note());
    using Side = ORVTransactionTemplateEditorPresenter::AmountSide;
    // The top and bottom fields get the same text, so the values are already right when
    // updateTitleLine swaps which pair is visible.
    for (QLineEdit* field : {m_topExpenseField, m_bottomExpenseField})
        put(field, m_presenter->amountText(Side::Expense));
    for (QLineEdit* field : {m_topIncomeField, m_bottomIncomeField})
        put(field, m_presenter->amountText(Side::Income));
    if (m_titleCategoryRefresh)
        m_titleCategoryRefresh();
    m_refreshing = false;
}

void ORVTransactionTemplateEditorView::showCategory(const ORVTransactionTemplateSplitRowRef& row)
{
    // Covers the rows; the title line's category is refreshed by refreshValues. The value is
    // tested because a decorator may return an empty function, and calling one throws.
    for (auto it = m_rowCategoryRefresh.cbegin(); it != m_rowCategoryRefresh.cend(); ++it)
        if (it.key()->row() == row && it.value())
            it.value()();
}

void ORVTransactionTemplateEditorView::titleLineAmountEdited(QLineEdit* field)
{
    if (!field->isModified() || !m_presenter)
        return;
    // The mark is cleared before parsing because editingFinished can come twice for one edit, on
    // Return and again when the focus leaves; the second call then stops at the check above. It
    // stays cleared for a refused amount too, which endEditingFields allows for.
    field->setModified(false);
    QString reason;
    const auto side = field == m_topIncomeField ? ORVTransactionTemplateEditorPresenter::AmountSide::Income
                                                : ORVTransactionTemplateEditorPresenter::AmountSide::Expense;
    // Passing false replaces the typed text, even in the focused field, with the presenter's form
    // of the amount. A refused amount stays in the field beside the message.
    if (m_presenter->setAmountText(side, field->text(), &reason))
        refreshValues(false);
    else
        showMessage(reason);
}

void ORVTransactionTemplateEditorView::controlTextDidChange(QWidget* control)
{
    // Typing in the category or amount fields also arrives here and is deliberately left alone: no
    // branch below matches it.
    if (m_refreshing || !m_presenter)
        return;
    if (control == m_titleField)
        m_presenter->setTitle(m_titleField->text());
    else if (control == m_noteField)
        m_presenter->setNote(m_noteField->text());
}

// ---- Focus ----

bool ORVTransactionTemplateEditorView::selectInitialFieldForInsertion(bool insertion)
{
    QWidget* field = insertion ? static_cast<QWidget*>(m_typeField) : static_cast<QWidget*>(m_titleField);
    field->setFocus(Qt::OtherFocusReason);
    // In an inactive window hasFocus is false even though the window has noted the field as its
    // focus widget, so that counts as success as well.
    return field->hasFocus() || (window() && window()->focusWidget() == field);
}

bool ORVTransactionTemplateEditorView::selectFirstField()
{
    if (m_typeField->isEnabled() && m_typeField->focusPolicy() != Qt::NoFocus) {
        m_typeField->setFocus(Qt::TabFocusReason);
        return m_typeField->hasFocus() || (window() && window()->focusWidget() == m_typeField);
    }
    // Falls back to the field after the type pop-up, which is the title.
    const QList<QWidget*> views = keyViews();
    if (views.size() > 1)
        views[1]->setFocus(Qt::TabFocusReason);
    return true;
}

bool ORVTransactionTemplateEditorView::selectLastField()
{
    m_noteField->setFocus(Qt::BacktabFocusReason);
    return m_noteField->hasFocus() || (window() && window()->focusWidget() == m_noteField);
}

// focusNextPrevChild walks this list, so a field missing here cannot be reached by Tab from inside
// the editor. Hidden fields are left out: the title line's while split, the rows' otherwise.
QList<QWidget*> ORVTransactionTemplateEditorView::keyViews() const
{
    QList<QWidget*> views{m_typeField, m_titleField};
    if (showLineItemTitlesInline())
        views << m_categoryField << m_topExpenseField << m_topIncomeField;
    else
        for (auto* row : m_rowViews)
            views << row->keyViews();
    views << m_noteField;
    return views;
}

bool ORVTransactionTemplateEditorView::hasFocusInside() const
{
    QWidget* focused = QApplication::focusWidget();
    return focused && isAncestorOf(focused);
}

bool ORVTransactionTemplateEditorView::focusNextPrevChild(bool next)
{
    // The Tab loop wraps inside the editor, as the register's editor does.
    const QList<QWidget*> views = keyViews();
    // The focus may sit on a child of a listed view, so ancestors count as a match too.
    QWidget* focused = QApplication::focusWidget();
    qsizetype index = -1;
    for (qsizetype at = 0; at < views.size(); ++at)
        if (views[at] == focused || (focused && views[at]->isAncestorOf(focused)))
            index = at;
    if (views.isEmpty())
        return QWidget::focusNextPrevChild(next);
    const qsizetype count = views.size();
    // Adding count - 1 steps back without going negative. With the six fields of the one-split
    // layout, Shift+Tab on the type gives (0 + 5) % 6 = 5, the note, and Tab on the note gives (5
    // + 1) % 6 = 0. When the focus is on none of them, Tab enters at the first and Shift+Tab at
    // the last.
    const qsizetype target = index < 0 ? (next ? 0 : count - 1) : (index + (next ? 1 : count - 1)) % count;
    views[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void ORVTransactionTemplateEditorView::keyPressEvent(QKeyEvent* event)
{
    // A line edit emits editingFinished on Return before the key travels up here, so an amount has
    // already been through titleLineAmountEdited when the commit starts.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        commitChanges();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        cancelChanges();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Commit and discard ----

bool ORVTransactionTemplateEditorView::endEditingFields(QString* reason)
{
    if (!m_presenter)
        return true;
    // Title and note are written first and stay written when an amount below is refused.
    m_presenter->setTitle(m_titleField->text());
    m_presenter->setNote(m_noteField->text());
    using Side = ORVTransactionTemplateEditorPresenter::AmountSide;
    if (showLineItemTitlesInline()) {
        if (m_topExpenseField->isModified() && !m_presenter->setAmountText(Side::Expense, m_topExpenseField->text(), reason))
            return false;
        if (m_topIncomeField->isModified() && !m_presenter->setAmountText(Side::Income, m_topIncomeField->text(), reason))
            return false;
        // An amount refused by titleLineAmountEdited has lost its modified mark and would slip
        // past the two checks above. Both fields are therefore parsed again whatever their mark;
        // the parsed value is dropped, as only the refusal matters here.
        std::optional<QString> ignored;
        for (QLineEdit* amount : {m_topExpenseField, m_topIncomeField})
            if (!m_presenter->readAmount(amount->text(), &ignored, reason))
                return false;
    } else {
        // Stops at the first row that refuses, so one reason is reported; the rows before it have
        // been committed.
        for (auto* row : std::as_const(m_rowViews))
            if (!row->commitFields(reason))
                return false;
    }
    return true;
}

bool ORVTransactionTemplateEditorView::shouldCommitChanges(QString* reason)
{
    QString refused;
    if (!endEditingFields(&refused)) {
        showMessage(refused);
        if (reason)
            *reason = refused;
        return false;
    }
    // The delegate is asked once the presenter holds the typed values, so it can judge them there.
    if (m_delegate && !m_delegate->transactionTemplateEditorViewShouldCommitChanges(this))
        return false;
    // Stripping comes last, so a save refused above leaves the blank rows in place for further
    // editing.
    if (m_presenter)
        m_presenter->stripEmptyRowsForCommit();
    return true;
}

void ORVTransactionTemplateEditorView::didCommitChanges()
{
    // The old refusal is cleared before the delegate is told, so the reused editor does not open
    // with it next time.
    showMessage(QString());
    if (m_delegate)
        m_delegate->transactionTemplateEditorViewDidCommitChanges(this);
}

// Without a delegate nothing objects and the answer is yes.
bool ORVTransactionTemplateEditorView::shouldDiscardChanges()
{
    return !m_delegate || m_delegate->transactionTemplateEditorViewShouldDiscardChanges(this);
}

void ORVTransactionTemplateEditorView::didDiscardChanges()
{
    showMessage(QString());
    if (m_delegate)
        m_delegate->transactionTemplateEditorViewDidDiscardChanges(this);
}

bool ORVTransactionTemplateEditorView::commitEditing(QString* reason)
{
    if (!shouldCommitChanges(reason))
        return false;
    didCommitChanges();
    return true;
}

void ORVTransactionTemplateEditorView::discardEditing()
{
    if (shouldDiscardChanges())
        didDiscardChanges();
}

void ORVTransactionTemplateEditorView::showMessage(const QString& message)
{
    // Nothing to do when both text and visibility already match, which spares the host a needless
    // resize. Visibility is compared too, because isVisible is false while the editor itself is
    // hidden.
    if (m_messageLabel->text() == message && m_messageLabel->isVisible() == !message.isEmpty())
        return;
    m_messageLabel->setText(message);
    m_messageLabel->setVisible(!message.isEmpty());
    // The label adds or gives back height, so the editor is laid out and resized as it is when
    // rows change.
    if (QLayout* root = layout())
        root->activate();
    resize(width(), sizeHint().height());
    emit resizeRequested();
}

// ---- Size and drawing ----

QSize ORVTransactionTemplateEditorView::sizeHint() const
{
    const QSize laidOut = layout() ? layout()->sizeHint() : QSize(676, 2 * bandHeight);
    // The height is at least 2 * 31 + 8 = 70, which leaves paintEvent a middle strip of 70 - 64 =
    // 6 between the bands and their lines.
    return {std::max(laidOut.width(), 676), std::max(laidOut.height(), 2 * bandHeight + 8)};
}

QSize ORVTransactionTemplateEditorView::minimumSizeHint() const
{
    // The width may shrink from the preferred 676 to 480, but the height may not go below the
    // hint, or rows would be squeezed.
    return {480, sizeHint().height()};
}

ORVTransactionTemplateEditorView::BandColors ORVTransactionTemplateEditorView::bandColors(const QPalette& palette)
{
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    const QColor highlight = palette.color(QPalette::Highlight).toRgb();
    // Qt reports a hue of -1 for a grey highlight; the clamp makes it 0.
    const float hue = std::max(0.0f, highlight.hsvHueF());
    BandColors colors;
    colors.band = QColor::fromHsvF(hue, dark ? 1.0f : 0.25f, dark ? 0.4f : 0.92f);
    colors.middle = QColor::fromHsvF(hue, dark ? 0.7f : 0.11f, dark ? 0.2f : 0.92f);
    colors.line = orvmSeparatorColor();
    return colors;
}

void ORVTransactionTemplateEditorView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const BandColors colors = bandColors(palette());
    const int w = width();
    const int h = height();
    painter.fillRect(event->rect(), colors.band);
    // The bands are 31 points at the top and the bottom, each with its grid line inside.
    painter.fillRect(QRect(0, bandHeight, w, 1), colors.line);
    painter.fillRect(QRect(0, h - bandHeight - 1, w, 1), colors.line);
    // At 64 or less the two bands and lines use up the height and no middle is drawn.
    if (h > 2 * (bandHeight + 1))
        painter.fillRect(QRect(0, bandHeight + 1, w, h - 2 * (bandHeight + 1)), colors.middle);
}

void ORVTransactionTemplateEditorView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The colours are worked out from the palette at each paint, so a repaint is enough to pick up
    // a new one.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
}

void ORVTransactionTemplateEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit frameDidChange();
}
