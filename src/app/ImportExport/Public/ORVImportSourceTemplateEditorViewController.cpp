/*
 * Edits the import rules of one transaction template in a table, working in a child of the
 * caller's accounting context. Rules are loaded on first use into row objects; the table's fields
 * write to those rows, and saving checks the rows, carries them over to the rules and commits the
 * child context. Deleting is the exception, as it removes the rule from the child context at once
 * and leaves the commit to the save. An edit makes the hosting popover show its buttons, whose
 * actions come back here to save or cancel. The delegate hears whether changes were committed,
 * together with the parent context.
 */
#include "ImportExport/Public/ORVImportSourceTemplateEditorViewController.h"

#include "ImportExport/Presenters/ORVImportSourceTemplateSelectorRepresentedObject.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The values are the table's column indexes and the last one is their count, so a new column goes
// before it and needs a header label in loadView at the same place.
enum ImportRuleEditorColumn {
    ExpressionColumn = 0,
    AccountColumn,
    AmountColumn,
    ImportRuleEditorColumnCount
};

// Looks texts up under one fixed translation context, which has to match the context in the
// translation files.
QString importRuleEditorText(const char* text)
{
    return QCoreApplication::translate("ORVImportSourceTemplateEditor", text);
}

} // namespace

ORVImportSourceTemplateEditorViewController::ORVImportSourceTemplateEditorViewController(
    const QString& transactionTemplateID, const std::shared_ptr<ORVCAccountingContext>& context, QObject* parent)
    : ORVViewController(parent), m_parentContext(context)
{
    if (!context)
        return;
    // The edits are made in this child context, so the template and the accounts are fetched from
    // it below and not from the parent.
    m_accountingContext = context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue);
    if (!m_accountingContext)
        return;
    context->attachChildContext(m_accountingContext);
    // Capturing by reference is fine because the call waits for the block to end.
    m_accountingContext->performBlockAndWait([&] {
        if (const auto extension = templateContextExtension(*m_accountingContext))
            m_transactionTemplate = extension->transactionTemplateForId(transactionTemplateID);
        m_sourceAccounts = m_accountingContext->orderedActiveSourceAccounts();
    });
}

ORVImportSourceTemplateEditorViewController::~ORVImportSourceTemplateEditorViewController() = default;

// Builds the rows once and keeps them, because they hold edits that haven't been saved. An empty
// result isn't kept, so a template without rules is asked again on the next call. A list emptied
// by deletion is kept as an empty list and isn't filled again from the template.
const QList<ORVImportSourceTemplateEditorViewController::RowRef>& ORVImportSourceTemplateEditorViewController::orderedImportRules()
{
    if (!m_rows && m_transactionTemplate) {
        QList<RowRef> rows;
        m_accountingContext->performBlockAndWait([&] {
            const auto rules = m_transactionTemplate->orderedImportSourceTemplateSelectors();
            for (qsizetype position = 0; position < rules.size(); ++position) {
                // Rows are numbered from 1, so the rule at index 0 gets position 1. A change
                // reported by the row marks the editor as edited.
                auto row = std::make_shared<ORVImportSourceTemplateSelectorRepresentedObject>(int(position + 1), m_sourceAccounts,
                                                                                              [this] { setEdited(true); });
                row->setImportRule(rules.at(position));
                rows << row;
            }
        });
        if (!rows.isEmpty())
            m_rows = rows;
    }
    static const QList<RowRef> none;
    return m_rows ? *m_rows : none;
}

// Buttons are switched on by the first edit and are not switched off again here. Without a popover
// the flag is just remembered, and popoverViewControllerWillShow acts on it later.
void ORVImportSourceTemplateEditorViewController::setEdited(bool edited)
{
    if (edited != m_edited)
        m_edited = edited;
    if (m_popover && !m_popover->showButtons() && m_edited)
        m_popover->setShowButtons(true);
}

QWidget* ORVImportSourceTemplateEditorViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ORVImportSourceTemplateEditorView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(importRuleEditorText("Apply this template to imported transactions whose details match:"), view);
    title->setWordWrap(true);
    column->addWidget(title);
    m_table = new QTableWidget(view);
    m_table->setColumnCount(ImportRuleEditorColumnCount);
    m_table->setHorizontalHeaderLabels(
        {importRuleEditorText("Details Match"), importRuleEditorText("Account"), importRuleEditorText("Amount")});
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->horizontalHeader()->setSectionResizeMode(ExpressionColumn, QHeaderView::Stretch);
    m_table->setMinimumSize(520, 160);
    column->addWidget(m_table, 1);
    m_errorLabel = new QLabel(view);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setStyleSheet(QStringLiteral("color: #c0392b;"));
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    auto* buttons = new QHBoxLayout;
    m_addButton = new QToolButton(view);
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setToolTip(importRuleEditorText("Add a rule"));
    m_deleteButton = new QToolButton(view);
    m_deleteButton->setText(QStringLiteral("\u2212"));
    m_deleteButton->setToolTip(importRuleEditorText("Delete the selected rules"));
    // The two buttons pass the segment numbers that performAddDeleteImportRule expects: 0 to add,
    // 1 to delete.
    connect(m_addButton, &QToolButton::clicked, this, [this] { performAddDeleteImportRule(0); });
    connect(m_deleteButton, &QToolButton::clicked, this, [this] { performAddDeleteImportRule(1); });
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_deleteButton);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Comes after the table has been created, since reloadTable returns at once without one.
    reloadTable();
    return view;
}

QTableWidget* ORVImportSourceTemplateEditorViewController::importRuleTableView()
{
    // loadView is what sets m_table, so the view is asked for before the pointer is read.
    view();
    return m_table;
}

// Builds new cell widgets for all rows from the row objects, so the rows must already hold
// whatever is to be kept. Each handler holds its row by shared pointer and not by index, so it
// still writes to the right row after others have been removed.
void ORVImportSourceTemplateEditorViewController::reloadTable()
{
    if (!m_table)
        return;
    const QList<RowRef>& rows = orderedImportRules();
    QStringList accountNames;
    // Account names are read inside the context's block and copied to plain strings for the combo
    // boxes.
    m_accountingContext->performBlockAndWait([&] {
        for (const auto& account : m_sourceAccounts)
            accountNames << account->name();
    });
    m_table->clearContents();
    m_table->setRowCount(int(rows.size()));
    for (int index = 0; index < rows.size(); ++index) {
        const RowRef row = rows.at(index);
        auto* expression = new QLineEdit(row->detailsExpression());
        expression->setPlaceholderText(importRuleEditorText("Regular expression"));
        expression->setFrame(false);
        // textEdited reports typing and not text set by code, so filling the table doesn't count
        // as an edit. The combo boxes use activated for the same reason.
        connect(expression, &QLineEdit::textEdited, this, [this, row](const QString& text) {
            row->setDetailsExpression(text);
            setEdited(true);
        });
        m_table->setCellWidget(index, ExpressionColumn, expression);
        auto* account = new QComboBox;
        account->addItems(accountNames);
        // The combo box and m_sourceAccounts share one order, so an index in one is valid in the
        // other. An account missing from the list gives -1, which leaves the box without a choice.
        account->setCurrentIndex(int(m_sourceAccounts.indexOf(row->selectedAccount())));
        connect(account, &QComboBox::activated, this, [this, row](int chosen) {
            row->setSelectedAccount(m_sourceAccounts.value(chosen));
            setEdited(true);
        });
        m_table->setCellWidget(index, AccountColumn, account);
        auto* amount = new QComboBox;
        for (const quint64 type : ORVImportSourceTemplateSelectorRepresentedObject::amountTypes())
            amount->addItem(ORVImportSourceTemplateSelectorRepresentedObject::titleForAmountType(type), type);
        // The type is stored as the item's data and found by it, so the order of the titles
        // doesn't matter. A type not offered gives -1 and an empty box.
        amount->setCurrentIndex(amount->findData(row->amountType()));
        connect(amount, &QComboBox::activated, this, [this, row, amount](int chosen) {
            row->setAmountType(amount->itemData(chosen).toULongLong());
            setEdited(true);
        });
        m_table->setCellWidget(index, AmountColumn, amount);
    }
    m_table->resizeColumnToContents(AccountColumn);
    m_table->resizeColumnToContents(AmountColumn);
    m_table->resizeRowsToContents();
}

// Segment 0 adds a rule and any other value deletes the selected ones.
void ORVImportSourceTemplateEditorViewController::performAddDeleteImportRule(int segment)
{
    if (segment == 0)
        addImportRule();
    else
        deleteImportRule();
}

void ORVImportSourceTemplateEditorViewController::addImportRule()
{
    // Called to load the existing rules into m_rows. Without it, adding before the first load
    // would start from an empty list, and the template's rules would be missing from the table.
    orderedImportRules();
    QList<RowRef> rows = m_rows.value_or(QList<RowRef>());
    auto row = std::make_shared<ORVImportSourceTemplateSelectorRepresentedObject>(int(rows.size() + 1), m_sourceAccounts,
                                                                                  [this] { setEdited(true); });
    // The first account is preselected; with no accounts, value(0) gives a null one.
    row->setSelectedAccount(m_sourceAccounts.value(0));
    rows << row;
    m_rows = rows;
    setEdited(true);
    // Without a table the row is still added and the focus handling is skipped.
    if (!m_table)
        return;
    reloadTable();
    const int last = m_table->rowCount() - 1;
    m_table->setFocus();
    m_table->selectRow(last);
    m_table->scrollToItem(m_table->item(last, 0));
    // The focus ends up in the new row's expression field, ready for typing.
    if (QWidget* field = m_table->cellWidget(last, ExpressionColumn))
        field->setFocus();
}

void ORVImportSourceTemplateEditorViewController::deleteImportRule()
{
    if (!m_table || !m_rows)
        return;
    QList<int> selected;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        selected << index.row();
    std::sort(selected.begin(), selected.end());
    // Rows are taken out of a copy while m_rows stays unchanged during the loop, so the selected
    // indexes keep their meaning. With rows A, B, C and 0 and 2 selected, index 2 is still C after
    // A has been removed.
    QList<RowRef> remaining = *m_rows;
    bool removed = false;
    const auto extension = templateContextExtension(*m_accountingContext);
    for (const int index : selected) {
        if (index < 0 || index >= m_rows->size())
            continue;
        const RowRef row = m_rows->at(index);
        // A row added since the last load has no rule behind it and just leaves the list.
        if (row->importRule() && extension) {
            m_accountingContext->performBlockAndWait([&] {
                orv::Error error;
                if (!extension->deleteTemplateSelector(row->importRule(), false, &error))
                    qCWarning(orvApplicationLog, "Import rule could not be deleted: %s", qPrintable(error.debugDescription()));
            });
        }
        remaining.removeOne(row);
        removed = true;
    }
    // With nothing selected the editor isn't marked as edited and the table isn't rebuilt.
    if (!removed)
        return;
    m_rows = remaining;
    setEdited(true);
    reloadTable();
    if (!remaining.isEmpty()) {
        m_table->setFocus();
        m_table->selectRow(0);
        m_table->scrollToTop();
    }
}

// Marks the field of the given row, clears the marks of the others and shows the message with a
// number counted from 1: row 0 reads "Rule 1". Row -1 with an empty text matches no field, so it
// clears all marks and hides the label.
void ORVImportSourceTemplateEditorViewController::showRowError(int row, const QString& error)
{
    if (!m_table)
        return;
    for (int index = 0; index < m_table->rowCount(); ++index) {
        if (auto* field = qobject_cast<QLineEdit*>(m_table->cellWidget(index, ExpressionColumn)))
            field->setStyleSheet(index == row ? QStringLiteral("border: 1px solid #c0392b;") : QString());
    }
    m_errorLabel->setText(importRuleEditorText("Rule %1: %2").arg(row + 1).arg(error));
    m_errorLabel->setVisible(!error.isEmpty());
    m_table->selectRow(row);
}

// Works in two passes: all expressions are checked first, and the rules are written when none has
// failed. A bad expression in the third row thus leaves the rules of the first two untouched.
// Returns true after a successful commit and false otherwise.
bool ORVImportSourceTemplateEditorViewController::save()
{
    // Ends the editing of a field, so that its text is in its row.
    if (m_table && view()->window())
        view()->setFocus();
    const QList<RowRef> rows = orderedImportRules();
    for (int index = 0; index < rows.size(); ++index) {
        const QString expression = rows.at(index)->detailsExpression();
        QString error;
        // An empty expression isn't an error here, since the writing pass skips such a row.
        if (!expression.isEmpty() && !ORVImportSourceTemplateSelectorRepresentedObject::validateDetailsExpression(expression, &error)) {
            showRowError(index, error);
            return false;
        }
    }
    // Clears the marks of an earlier failed attempt; m_errorLabel is null until the view is
    // loaded.
    if (m_errorLabel)
        showRowError(-1, QString());
    bool committed = false;
    orv::Error error;
    m_accountingContext->performBlockAndWait([&] {
        const auto extension = templateContextExtension(*m_accountingContext);
        for (const RowRef& row : rows) {
            const QString expression = row->detailsExpression();
            if (expression.isEmpty())
                continue; // a row left empty is dropped
            // A row without an account passes an empty id.
            const QString accountID = row->selectedAccount() ? row->selectedAccount()->uniqueId() : QString();
            auto rule = row->importRule();
            // A row added in the editor gets its rule here, at save time. The new rule then goes
            // through the same setters as an existing one, which is how it receives the row's
            // amount type.
            if (!rule && extension && m_transactionTemplate)
                rule = extension->assignImportSourceTemplateSelectorExpression(expression, std::nullopt, accountID, m_transactionTemplate);
            if (!rule)
                continue;
            (void)rule->setDetailsExpression(expression, &error);
            (void)rule->setAccountID(accountID, &error);
            (void)rule->setAmountType(qint64(row->amountType()), &error);
        }
        committed = m_accountingContext->commitChanges(&error);
    });
    if (!committed) {
        ORVMAlert alert;
        alert.style = ORVMAlert::Style::Critical;
        alert.messageText = error.localizedDescription();
        alert.informativeText = error.localizedRecoverySuggestion();
        // The alert is attached to the editor's window when the view is loaded and has no parent
        // window otherwise. The delegate isn't told about a failed commit.
        ORVMSheetPresenter::shared().presentAlert(isViewLoaded() ? view()->window() : nullptr, alert, {});
        return false;
    }
    // Set before the delegate is called, so that a delegate that closes the popover from its
    // callback doesn't cause a second call saying nothing was committed.
    m_committed = true;
    if (m_delegate)
        m_delegate->importSourceTemplateEditorDidCommitChanges(this, true, m_parentContext);
    return true;
}

void ORVImportSourceTemplateEditorViewController::abortEditing()
{
    // Taking the focus away ends the editing of the current field. Its text is already in the row,
    // as textEdited writes it with each change.
    if (isViewLoaded() && view()->focusWidget())
        view()->focusWidget()->clearFocus();
}

void ORVImportSourceTemplateEditorViewController::popoverViewControllerWillShow(ORVMPopoverViewController* popover)
{
    m_popover = popover;
    // Covers edits made before the popover was known, when setEdited had nothing to show the
    // buttons on.
    if (m_popover && !m_popover->showButtons() && m_edited)
        m_popover->setShowButtons(true);
    if (m_popover) {
        m_popover->setRightButtonTitle(QStringLiteral("Save"));
        m_popover->setLeftButtonTitle(QStringLiteral("Cancel"));
    }
}

void ORVImportSourceTemplateEditorViewController::popoverViewControllerWillClose(ORVMPopoverViewController*)
{
    abortEditing();
    // From here on setEdited no longer touches the popover. Editing is ended first, while the
    // pointer is still set.
    m_popover = nullptr;
}

// Never holds the popover back. Closing without an earlier commit reports false to the delegate,
// which is how it learns of a cancel.
bool ORVImportSourceTemplateEditorViewController::popoverViewControllerShouldDismissPopover(ORVMPopoverViewController*)
{
    abortEditing();
    // After a successful Save the delegate has heard of the commit; closing is not a dismissal then.
    if (m_delegate && !m_committed)
        m_delegate->importSourceTemplateEditorDidCommitChanges(this, false, m_parentContext);
    return true;
}

// The left button, titled Cancel, answers true without writing anything. Any other button saves
// and answers with the result, so a bad expression or a failed commit gives false.
bool ORVImportSourceTemplateEditorViewController::popoverViewControllerHandleActionForButton(ORVMPopoverViewController*, qint64 button)
{
    if (button == ORVMPopoverViewControllerButtonLeft)
        return true;
    return save();
}
