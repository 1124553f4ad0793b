/*
 * Keeps a list of split rows in step with the line editors of a template editor and passes the
 * values of the title line and the rows to the model. Adding or deleting a split goes to m_editor,
 * whose observed lineItems call back into updateRows, which replaces m_rows and tells the rows
 * handler. Methods that look at m_rows after such a change need that callback to have run before
 * the editor returns. The value setters leave the placeholder alone; rowValueChanged has to be
 * called after a row's edit to move it.
 */
#include "Schedules/Presenters/ORVTransactionTemplateEditorPresenter.h"

#include "Schedules/Presenters/ORVSchedulesLocalizedString.h"
#include "Schedules/Public/ORVCAccountingTransactionTemplate_Display.h"

#include "Shell/Public/ORVApplicationLogCategory.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Editors/ORVCAccountingLineItemTemplateEditor.h"
#include "Accounting/Templates/Editors/ORVCAccountingTransactionTemplateEditor.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

namespace {

// The observation of the editor's line editors.
int orderedSplitLineItemsContext = 0;

} // namespace

ORVTransactionTemplateEditorPresenter::ORVTransactionTemplateEditorPresenter() = default;

ORVTransactionTemplateEditorPresenter::~ORVTransactionTemplateEditorPresenter()
{
    stopObserving();
}

// Needs m_editor to be still the observed editor, with the same key and context as in addObserver,
// so it runs before m_editor is replaced and before the presenter goes.
void ORVTransactionTemplateEditorPresenter::stopObserving()
{
    if (m_editor)
        m_editor->removeObserver(this, QStringLiteral("lineItems"), &orderedSplitLineItemsContext);
}

std::shared_ptr<ORVCAccountingContext> ORVTransactionTemplateEditorPresenter::context() const
{
    return m_editor ? m_editor->context() : nullptr;
}

std::shared_ptr<ORVCAccountingTransactionTemplate> ORVTransactionTemplateEditorPresenter::transactionTemplate() const
{
    return m_editor ? m_editor->transactionTemplate() : nullptr;
}

void ORVTransactionTemplateEditorPresenter::setTransactionTemplateEditor(const EditorRef& editor)
{
    if (editor == m_editor)
        return;
    if (editor && !(editor->context() && editor->context()->deferObtainingPermanentIDs()))
        qCWarning(
            orvApplicationLog, "Condition Failed: %s %s",
            "transactionTemplateEditor == nil || transactionTemplateEditor.context.managedObjectContext.orvcDeferObtainingPermanentIDs",
            "We should only use contexts that defer obtaining permanent IDs");
    // The old editor is let go first, while m_editor still points to it. The rows are cleared too,
    // so the first rebuild for the new editor starts from an empty pool.
    stopObserving();
    m_rows.clear();
    m_firstLineItemTemplateEditor.reset();
    m_editor = editor;
    m_formatter.reset();
    m_canEditTransactionTemplate = true;
    // With no editor there is no initial notice to run updateRows, so the rebuild is counted and
    // told here.
    if (!m_editor) {
        ++m_rebuildCount;
        if (m_rowsChanged)
            m_rowsChanged();
        return;
    }
    const auto made = transactionTemplate();
    // Settled before observing, because the initial notice runs the rows handler, which may
    // already ask for formatted amounts. Without a template or context the editor counts as
    // editable and amounts have no formatter.
    if (const auto owner = context(); owner && made) {
        m_canEditTransactionTemplate = made->isEditable(nullptr);
        m_formatter = currencyFormatter(*made, *owner);
    }
    // The initial notice builds the rows at once.
    m_editor->addObserver(this, QStringLiteral("lineItems"), orv::KeyValueObservingOptionNew | orv::KeyValueObservingOptionInitial,
                          &orderedSplitLineItemsContext);
    // Works on the rows the initial notice just built: a split whose last row is filled gets an
    // empty line after it, one that already ends in an empty row gets none, and a single split
    // stays single.
    if (m_canEditTransactionTemplate && m_rows.size() >= 2 && rowHasValue(m_rows.last()))
        (void)m_editor->addNewLineItemTemplate();
}

void ORVTransactionTemplateEditorPresenter::observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange&,
                                                                   void* context)
{
    if (context == &orderedSplitLineItemsContext)
        updateRows();
}

void ORVTransactionTemplateEditorPresenter::updateRows()
{
    // Rows are matched to line editors by identity. With rows A, B, C and the editors now A, C,
    // the second place still holds B, so C is found through the pool and B is dropped.
    QList<RowRef> pool = m_rows;
    QList<RowRef> rows;
    const auto editors = m_editor ? m_editor->lineItems() : QList<ORVCAccountingLineItemTemplateEditorRef>{};
    for (qsizetype index = 0; index < editors.size(); ++index) {
        const auto& editor = editors[index];
        RowRef row;
        if (index < m_rows.size() && m_rows[index]->lineItemTemplateEditor() == editor)
            row = m_rows[index];
        for (qsizetype at = 0; !row && at < pool.size(); ++at)
            if (pool[at]->lineItemTemplateEditor() == editor)
                row = pool[at];
        if (!row)
            row = std::make_shared<ORVTransactionTemplateSplitRow>(editor);
        // Every row is reset, so a former placeholder that is no longer last becomes normal; the
        // last row is then judged anew.
        row->setEditorType(ORVTransactionTemplateSplitRowNormal);
        pool.removeAll(row);
        rows.append(row);
    }
    if (rows.size() >= 2)
        rows.last()->setEditorType(rowHasValue(rows.last()) ? ORVTransactionTemplateSplitRowNormal
                                                            : ORVTransactionTemplateSplitRowPlaceholder);
    m_rows = rows;
    m_firstLineItemTemplateEditor = rows.isEmpty() ? nullptr : rows.first()->lineItemTemplateEditor();
    ++m_rebuildCount;
    if (m_rowsChanged)
        m_rowsChanged();
}

ORVTransactionTemplateEditorPresenter::RowRef ORVTransactionTemplateEditorPresenter::rowForLineItemTemplateEditor(
    const std::shared_ptr<ORVCAccountingLineItemTemplateEditor>& editor) const
{
    for (const auto& row : m_rows)
        if (row->lineItemTemplateEditor() == editor)
            return row;
    return nullptr;
}

// A null row, or one without a line, counts as empty. The fixed flag is not a value here, but a
// memo of blanks is.
bool ORVTransactionTemplateEditorPresenter::rowHasValue(const RowRef& row)
{
    const auto editor = row ? row->lineItemTemplateEditor() : nullptr;
    const auto line = editor ? editor->lineItem() : nullptr;
    if (!line)
        return false;
    return !line->memo().isEmpty() || line->account() || !editor->transactionAmount().isZero();
}

// Keeps a blank row at the end. With rows A, B, P, filling P adds a line and the rebuild turns P
// normal; emptying B deletes P and the rebuild makes B the placeholder. Emptying A leaves it in
// place until stripEmptyRowsForCommit, and with just A, P nothing is deleted, so the template
// stays split.
void ORVTransactionTemplateEditorPresenter::rowValueChanged(const RowRef& row)
{
    if (!m_editor || m_rows.size() < 2 || !m_canEditTransactionTemplate)
        return;
    const qsizetype index = m_rows.indexOf(row);
    if (index < 0)
        return;
    if (rowHasValue(row)) {
        if (index == m_rows.size() - 1)
            (void)m_editor->addNewLineItemTemplate();
        else
            row->setEditorType(ORVTransactionTemplateSplitRowNormal);
        return;
    }
    if (m_rows.size() > 2 && index == m_rows.size() - 2)
        (void)deleteRow(m_rows.last(), false);
}

std::optional<qsizetype> ORVTransactionTemplateEditorPresenter::deleteRow(const RowRef& row, bool rowHasFocus)
{
    const qsizetype index = m_rows.indexOf(row);
    if (!m_editor || index < 0)
        return std::nullopt;
    std::optional<qsizetype> focus;
    // Worked out from the count before the delete: of 4 rows, deleting index 1 gives 1, the row
    // that moves up, and deleting index 3 gives 2, the new last row. Deleting the only row gives
    // -1, which the check after the delete turns into none.
    if (rowHasFocus)
        focus = std::min(index, m_rows.size() - 2);
    m_editor->deleteLineItemTemplate(row->lineItemTemplateEditor()->lineItem());
    if (focus && (*focus < 0 || *focus >= m_rows.size()))
        focus.reset();
    return focus;
}

ORVTransactionTemplateEditorPresenter::RowRef ORVTransactionTemplateEditorPresenter::insertNewRow()
{
    // The row is found only if the observation has rebuilt m_rows before addNewLineItemTemplate
    // returns; if no line was made, the answer is null.
    const auto made = m_editor ? m_editor->addNewLineItemTemplate() : nullptr;
    return made ? rowForLineItemTemplateEditor(made) : nullptr;
}

void ORVTransactionTemplateEditorPresenter::stripEmptyRowsForCommit()
{
    if (!m_editor)
        return;
    // Collected before deleting, because each delete can replace m_rows. updateRows marks the last
    // row but adds no line, so the rebuilds bring no placeholder back. A row still typed as
    // placeholder goes even if it has a value, so rowValueChanged must have run after the last
    // edit.
    QList<RowRef> stripped;
    for (const auto& row : m_rows)
        if (!rowHasValue(row) || row->editorType() == ORVTransactionTemplateSplitRowPlaceholder)
            stripped.append(row);
    // The template keeps its first split: its row, picture and texts read the first line.
    if (!m_rows.isEmpty() && stripped.size() == m_rows.size()) {
        const auto kept = stripped.takeFirst();
        const auto editor = kept->lineItemTemplateEditor();
        if (editor->lineItem() && !editor->lineItem()->transactionAmount())
            (void)editor->lineItem()->setTransactionAmount(orv::Decimal());
    }
    for (const auto& row : stripped)
        m_editor->deleteLineItemTemplate(row->lineItemTemplateEditor()->lineItem());
}

// ---- Title line ----

QStringList ORVTransactionTemplateEditorPresenter::transactionTypeNames() const
{
    QStringList names;
    // A null type still takes a place with an empty name, because setTransactionTypeIndex uses the
    // position in this list as the index into validTransactionTypes.
    if (m_editor)
        for (const auto& type : m_editor->validTransactionTypes())
            names.append(type ? type->name() : QString());
    return names;
}

int ORVTransactionTemplateEditorPresenter::transactionTypeIndex() const
{
    if (!m_editor)
        return -1;
    const auto current = m_editor->transactionType();
    const auto types = m_editor->validTransactionTypes();
    // A different object with the same unique ID matches as well; -1 means the current type is not
    // among the valid ones.
    for (qsizetype index = 0; index < types.size(); ++index)
        if (types[index] == current || (types[index] && current && types[index]->uniqueID() == current->uniqueID()))
            return int(index);
    return -1;
}

void ORVTransactionTemplateEditorPresenter::setTransactionTypeIndex(int index)
{
    if (!m_editor)
        return;
    const auto types = m_editor->validTransactionTypes();
    if (index < 0 || index >= types.size() || index == transactionTypeIndex())
        return;
    m_editor->setTransactionType(types[index]);
    valuesChanged();
}

QString ORVTransactionTemplateEditorPresenter::title() const
{
    const auto made = transactionTemplate();
    return made ? made->title() : QString();
}

void ORVTransactionTemplateEditorPresenter::setTitle(const QString& title)
{
    if (const auto made = transactionTemplate(); made && made->title() != title)
        (void)made->setTitle(title);
}

QString ORVTransactionTemplateEditorPresenter::note() const
{
    const auto made = transactionTemplate();
    return made ? made->note() : QString();
}

void ORVTransactionTemplateEditorPresenter::setNote(const QString& note)
{
    if (const auto made = transactionTemplate(); made && made->note() != note)
        (void)made->setNote(note);
}

QString ORVTransactionTemplateEditorPresenter::titleForCommitQuestion() const
{
    const QString shown = title();
    return shown.isEmpty() ? ORVSchedulesLocalizedString("this payee") : shown;
}

std::shared_ptr<ORVFNumberFormatter> ORVTransactionTemplateEditorPresenter::formatter() const
{
    return m_formatter;
}

namespace {

// Zero and no amount both show as an empty field, so the text alone can't tell them apart.
QString templateEditorAmountText(const std::shared_ptr<ORVFNumberFormatter>& formatter, const std::optional<orv::Decimal>& amount)
{
    if (!amount || amount->isZero())
        return {};
    return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
}

} // namespace

// Three outcomes: true with none for blank text, true with the amount as Decimal writes it, and
// false with canonical left empty. canonical must not be null; reason may be, and is written only
// on failure.
bool ORVTransactionTemplateEditorPresenter::readAmount(const QString& text, std::optional<QString>* canonical, QString* reason) const
{
    canonical->reset();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    QVariant value;
    orv::Error error;
    // Without a formatter the comma expression counts the reading as done, and the not-a-number
    // check below judges the result.
    const bool read = m_formatter ? m_formatter->getObjectValue(&value, trimmed, nullptr, &error)
                                  : (value = QVariant::fromValue(orv::Decimal::fromString(trimmed)), true);
    const std::optional<orv::Decimal> amount = read ? orv::NumberFormatter::decimalFromValue(value) : std::nullopt;
    if (!amount || amount->isNaN()) {
        if (reason)
            *reason = ORVSchedulesLocalizedString("\u201c%1\u201d is not an amount.").arg(trimmed);
        return false;
    }
    *canonical = amount->toString();
    return true;
}

QString ORVTransactionTemplateEditorPresenter::amountText(AmountSide side) const
{
    if (!m_editor)
        return {};
    return templateEditorAmountText(m_formatter,
                                    side == AmountSide::Income ? m_editor->increasedBalanceAmount() : m_editor->decreasedBalanceAmount());
}

bool ORVTransactionTemplateEditorPresenter::setAmountText(AmountSide side, const QString& text, QString* reason)
{
    std::optional<QString> canonical;
    // Without an editor, readAmount is skipped and the answer is true, since no text was rejected;
    // with one, getting into this branch means unreadable text and gives false before anything is
    // stored.
    if (!m_editor || !readAmount(text, &canonical, reason))
        return !m_editor;
    const std::optional<orv::Decimal> amount = canonical ? std::optional<orv::Decimal>(orv::Decimal::fromString(*canonical)) : std::nullopt;
    if (side == AmountSide::Income)
        m_editor->setIncreasedBalanceAmount(amount);
    else
        m_editor->setDecreasedBalanceAmount(amount);
    return true;
}

ORVTransactionTemplateEditorPresenter::AccountRef ORVTransactionTemplateEditorPresenter::firstLineAccount() const
{
    // m_rows holds the one row of an unsplit template too, so the title line can reach its account
    // although no rows are shown.
    return m_rows.isEmpty() ? nullptr : account(m_rows.first());
}

void ORVTransactionTemplateEditorPresenter::setFirstLineAccount(const AccountRef& account)
{
    if (!m_rows.isEmpty())
        setAccount(m_rows.first(), account);
}

// ---- A row's values ----

QString ORVTransactionTemplateEditorPresenter::memo(const RowRef& row) const
{
    const auto line = row ? row->lineItemTemplateEditor()->lineItem() : nullptr;
    return line ? line->memo() : QString();
}

void ORVTransactionTemplateEditorPresenter::setMemo(const RowRef& row, const QString& memo)
{
    const auto line = row ? row->lineItemTemplateEditor()->lineItem() : nullptr;
    if (line && line->memo() != memo)
        (void)line->setMemo(memo);
}

ORVTransactionTemplateEditorPresenter::AccountRef ORVTransactionTemplateEditorPresenter::account(const RowRef& row) const
{
    const auto line = row ? row->lineItemTemplateEditor()->lineItem() : nullptr;
    return line ? line->account() : nullptr;
}

void ORVTransactionTemplateEditorPresenter::setAccount(const RowRef& row, const AccountRef& account)
{
    const auto line = row ? row->lineItemTemplateEditor()->lineItem() : nullptr;
    if (!line)
        return;
    const auto current = line->account();
    // Accounts with equal unique IDs count as the same even as different objects. Passing null
    // while an account is set gets through and clears it.
    if (current == account || (current && account && current->uniqueId() == account->uniqueId()))
        return;
    (void)line->setAccount(account);
    valuesChanged();
}

QString ORVTransactionTemplateEditorPresenter::amountText(const RowRef& row, AmountSide side) const
{
    const auto editor = row ? row->lineItemTemplateEditor() : nullptr;
    if (!editor)
        return {};
    // What a split's category or account gains is paid out: an expense; what it loses comes in.
    return templateEditorAmountText(m_formatter,
                                    side == AmountSide::Income ? editor->decreasedBalanceAmount() : editor->increasedBalanceAmount());
}

// The sides are swapped as in the row's amountText, and the two must stay alike: 50 typed as an
// expense goes to setIncreasedBalanceAmount and is read back from increasedBalanceAmount.
bool ORVTransactionTemplateEditorPresenter::setAmountText(const RowRef& row, AmountSide side, const QString& text, QString* reason)
{
    const auto editor = row ? row->lineItemTemplateEditor() : nullptr;
    std::optional<QString> canonical;
    if (!editor || !readAmount(text, &canonical, reason))
        return !editor;
    const std::optional<orv::Decimal> amount = canonical ? std::optional<orv::Decimal>(orv::Decimal::fromString(*canonical)) : std::nullopt;
    if (side == AmountSide::Income)
        editor->setDecreasedBalanceAmount(amount);
    else
        editor->setIncreasedBalanceAmount(amount);
    return true;
}

bool ORVTransactionTemplateEditorPresenter::fixedAmount(const RowRef& row) const
{
    const auto line = row ? row->lineItemTemplateEditor()->lineItem() : nullptr;
    return line && line->fixedAmount();
}

void ORVTransactionTemplateEditorPresenter::setFixedAmount(const RowRef& row, bool fixed)
{
    const auto line = row ? row->lineItemTemplateEditor()->lineItem() : nullptr;
    if (line && line->fixedAmount() != fixed)
        (void)line->setFixedAmount(fixed);
}

void ORVTransactionTemplateEditorPresenter::valuesChanged()
{
    if (m_valuesChanged)
        m_valuesChanged();
}
