#pragma once
// The model side of the statement sheet: a main-queue child of the statement's context (the
// editing context) with the statement looked up again in it, the list of line items to check off
// (the statement's, then the account's unreconciled ones, less the deletions chosen in the sheet,
// filtered by the search text), the totals, checking off and unchecking, the deletions deferred to
// Save, the edit contexts of the list, and Save: one commit of the deletions, the dates and the
// check-offs into the statement's context. Nothing reaches the statement's context before Save.
// Main thread only.
//
// Dates: a statement stores the first day after its period as its end; the sheet shows and takes
// the last day of the period (both days inclusive) and stores that day plus one.
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/Error.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVCAccountingPrimaryAccount;
class ORVCAccountingRegisterRows;
class ORVCAccountingStatement;
class ORVFNumberFormatter;

using ORVStatementEditorLineItems = QList<std::shared_ptr<ORVCAccountingLineItem>>;

// A file of a transaction deleted by a saved sheet: the opener removes it once its own commit
// succeeded.
struct ORVStatementEditorDeletedAttachment {
    QString fileID;
    QString extension;
    bool operator==(const ORVStatementEditorDeletedAttachment&) const = default;
};

class ORVStatementEditorSession {
public:
    // How the editing context is committed into the statement's context (tests put a failure in).
    using Committer = std::function<bool(ORVCAccountingContext& editingContext, orv::Error* error)>;

    // None with the reason when no child context can be made or the statement is not in it.
    static std::unique_ptr<ORVStatementEditorSession> open(const std::shared_ptr<ORVCAccountingStatement>& statement,
                                                           orv::Error* error = nullptr);
    ~ORVStatementEditorSession();
    ORVStatementEditorSession(const ORVStatementEditorSession&) = delete;
    ORVStatementEditorSession& operator=(const ORVStatementEditorSession&) = delete;

    const std::shared_ptr<ORVCAccountingStatement>& statement() const { return m_statement; }
    const std::shared_ptr<ORVCAccountingContext>& statementContext() const { return m_statementContext; }
    const std::shared_ptr<ORVCAccountingContext>& editingContext() const { return m_editingContext; }
    const std::shared_ptr<ORVCAccountingStatement>& editingStatement() const { return m_editingStatement; }
    std::shared_ptr<ORVCAccountingPrimaryAccount> account() const;
    QString accountID() const;
    // The account currency's formatter (none without a currency).
    std::shared_ptr<ORVFNumberFormatter> amountFormatter() const;
    QString amountText(const std::optional<orv::Decimal>& amount) const;
    // None for empty text; false with the formatter's error for text that is no amount.
    [[nodiscard]] bool parseAmount(const QString& text, std::optional<orv::Decimal>* amount, orv::Error* error = nullptr) const;

    // ---- Values of the details view ----
    const std::optional<orv::Date>& startDate() const { return m_startDate; }
    void setStartDate(const std::optional<orv::Date>& date) { m_startDate = date; }
    // The last day of the period.
    const std::optional<orv::Date>& endDate() const { return m_endDate; }
    void setEndDate(const std::optional<orv::Date>& date) { m_endDate = date; }
    std::optional<orv::Decimal> beginningBalance() const;
    std::optional<orv::Decimal> endingBalance() const;
    [[nodiscard]] bool setBeginningBalance(const std::optional<orv::Decimal>& balance, orv::Error* error = nullptr);
    [[nodiscard]] bool setEndingBalance(const std::optional<orv::Decimal>& balance, orv::Error* error = nullptr);
    bool hasRequiredValues() const;

    // ---- The list ----
    const ORVStatementEditorLineItems& lineItems() const { return m_lineItems; }
    void rebuildLineItems();
    int rebuildCount() const { return m_rebuildCount; }
    const QString& searchString() const { return m_searchString; }
    // Whether the text changed (the list is then rebuilt).
    bool setSearchString(const QString& text);
    std::shared_ptr<ORVCAccountingLineItem> lineItemForID(const QString& uniqueID) const;
    // The ids of the line items (the sheet's selection).
    static QSet<QString> lineItemIDs(const ORVStatementEditorLineItems& lineItems);
    bool isCheckedOff(const ORVCAccountingLineItem& lineItem) const;

    // Checks off the listed line items without a statement dated in the period: 1 every one, 2 the
    // cleared ones, 0 none.
    void applyInitialSelection(qint64 option);
    // Checks the line items off (statement and cleared set) when the first one of this context
    // without a statement says so, else unchecks them (statement removed, cleared kept). False and
    // nothing changed when one belongs to another context.
    bool toggleReconciledStatement(const ORVStatementEditorLineItems& lineItems);

    // ---- Totals ----
    // Every figure of the sheet from one read of the statement's line items.
    struct Totals {
        orv::Decimal deposits;
        orv::Decimal withdrawalsMinusChecks;
        orv::Decimal checks;
        qint64 checksCount = 0;
        orv::Decimal totalInStatement;
        orv::Decimal total;
        orv::Decimal difference;
    };
    Totals totals() const;
    orv::Decimal deposits() const;
    // The withdrawals other than checks, as a positive amount.
    orv::Decimal withdrawalsMinusChecks() const;
    // Negative amounts of checked-off check transactions (base type 4), as a positive amount.
    orv::Decimal checks() const;
    qint64 checksCount() const;
    orv::Decimal totalInStatement() const;
    orv::Decimal total() const;
    orv::Decimal difference() const;

    // ---- Deletions, made on Save ----
    // Hides the line items (or, with `wholeTransactions`, every line item of their transactions)
    // and takes them off the statement; the list is rebuilt.
    void chooseDeletion(const QSet<QString>& lineItemIDs, bool wholeTransactions);
    const QSet<QString>& deletedLineItemIDs() const { return m_deletedLineItemIDs; }
    const QSet<QString>& deletedLineItemIDsForcingTransactionDeletion() const { return m_deletedTransactionLineItemIDs; }

    // ---- Edits of the list: each in a main-queue child of the editing context ----
    std::shared_ptr<ORVCAccountingContext> makeEditContext(orv::Error* error = nullptr);
    // Commits the child into the editing context (or drops it) and rebuilds the list; whether it
    // was saved (true for a drop).
    bool finishEdit(const std::shared_ptr<ORVCAccountingContext>& context, bool commit);

    // Balances the statement: one adjustment for the missing amount, dated the statement's last
    // day, flagged and titled as an adjustment and checked off. Nothing happens when nothing is
    // missing; on failure the error tells and nothing stays inserted.
    [[nodiscard]] bool adjustToEndingBalance(orv::Error* error = nullptr);

    // ---- Save ----
    void setCommitter(Committer committer) { m_committer = std::move(committer); }
    // Makes the chosen deletions, writes the dates and commits the editing context into the
    // statement's context. On failure the error tells, and the sheet may try again.
    [[nodiscard]] bool save(orv::Error* error = nullptr);
    const QList<ORVStatementEditorDeletedAttachment>& deletedAttachments() const { return m_deletedAttachments; }

private:
    ORVStatementEditorSession() = default;
    bool performDeletions(orv::Error* error);

    std::shared_ptr<ORVCAccountingStatement> m_statement;
    std::shared_ptr<ORVCAccountingContext> m_statementContext;
    std::shared_ptr<ORVCAccountingContext> m_editingContext;
    std::shared_ptr<ORVCAccountingStatement> m_editingStatement;
    std::optional<orv::Date> m_startDate;
    std::optional<orv::Date> m_endDate;
    ORVStatementEditorLineItems m_lineItems;
    std::shared_ptr<ORVCAccountingRegisterRows> m_heldRows; // none before the first rebuild
    int m_rebuildCount = 0;
    QString m_searchString;
    QSet<QString> m_deletedLineItemIDs;
    QSet<QString> m_deletedTransactionLineItemIDs;
    QList<std::shared_ptr<ORVCAccountingContext>> m_openEdits;
    QList<ORVStatementEditorDeletedAttachment> m_deletedAttachments;
    Committer m_committer;
};
