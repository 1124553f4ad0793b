#pragma once
// The statements of the account page: the page layout's "statement-aspect-root" (a line-item
// table) with one section per statement, newest first, its header and footer showing the
// statement (through its ORVStatementWrapper) and its rows the statement's reconciled line items
// while the user has it expanded. Expansion is remembered by statement id for as long as the
// aspect lives. A header's buttons expand it, open it in the statement sheet (through the page)
// or delete it (through the document). Selecting line items shows their count and total on the
// page.
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerSection.h"
#include "AccountViews/Presenters/ORVPrimaryAccountStatementListReads.h"

#include "TransactionEntry/Public/ORVLineItemTableModel.h"

#include "platform/Error.h"
#include "platform/KeyValueCoding.h"

#include <QSet>

#include <functional>

class QWidget;

class ORVCAccountingStatement;
class ORVLineItemTablePrimitive;
class ORVPrimaryAccountTableAnswers;

// The row object of one statement: the represented object of its section header and footer.
class ORVStatementWrapper : public orv::KeyValueCoding {
public:
    // `shown` is the statement as the list read it (its texts are the header's).
    ORVStatementWrapper(const ORVPrimaryAccountStatementListReads::Statement& shown, bool showLineItems);
    QString className() const override { return QStringLiteral("ORVStatementWrapper"); }
    const std::shared_ptr<ORVCAccountingStatement>& statement() const { return m_statement; }
    const QString& statementID() const { return m_statementID; }
    bool showLineItems() const { return m_showLineItems; }
    void setShowLineItems(bool show);
    const QString& lineItemCountDescription() const { return m_lineItemCountDescription; }
    // What the header shows, read when the wrapper is made: the period as the statement sheet shows
    // it (the stored end less a day), the balances and the expand mark.
    QString periodText() const { return m_periodText; }
    QString balancesText() const { return m_balancesText; }
    QVariant valueForKey(const QString& key) const override;
    // "no transactions", "1 transaction" or "N transactions".
    static QString lineItemCountDescriptionForCount(qint64 count);

private:
    std::shared_ptr<ORVCAccountingStatement> m_statement;
    QString m_statementID;
    bool m_showLineItems = false;
    QString m_lineItemCountDescription;
    QString m_periodText;
    QString m_balancesText;
};

class ORVPrimaryAccountViewControllerStatementListAspect : public ORVPrimaryAccountViewControllerAspect {
    Q_OBJECT
public:
    explicit ORVPrimaryAccountViewControllerStatementListAspect(QObject* parent = nullptr);
    ~ORVPrimaryAccountViewControllerStatementListAspect() override;

    bool insertNewTransaction(const QString&) override { return false; }
    QString displayableItemAspectPropertiesKey() const override;
    void configureFromDisplayableItemAspectProperties(const std::optional<QVariantMap>&) override {}
    std::optional<QVariantMap> displayableItemAspectProperties() override { return std::nullopt; }
    void refreshDataWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) override;
    void setAccountViewController(ORVPrimaryAccountViewController* page) override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    QStringList snapshotLines() override;

    const QList<std::shared_ptr<ORVStatementWrapper>>& statements() const { return m_statements; }
    const QSet<QString>& expandedStatementIDs() const { return m_expandedStatementIDs; }
    const std::shared_ptr<ORVLineItemTablePrimitive>& lineItemTablePrimitive() const { return m_table.table(); }
    std::shared_ptr<ORVLineItemTableModel> dataSource() const;
    void reloadStatements();

    // ---- The header's actions (the wrapper of the sender's primitive) ----
    void toggleShowStatementLineItems(const std::shared_ptr<ORVStatementWrapper>& wrapper);
    bool editStatement(const std::shared_ptr<ORVStatementWrapper>& wrapper);
    // Asks the document to delete the statement (it confirms first); its error is shown on the
    // page's window, a declined confirmation never is.
    bool deleteStatement(const std::shared_ptr<ORVStatementWrapper>& wrapper);
    // Who deletes statements: the page's document unless one is set (tests).
    using StatementDeleter =
        std::function<void(const QSet<QString>& statementIDs, QWidget* window, std::function<void(const orv::Error&)> done)>;
    void setStatementDeleter(StatementDeleter deleter) { m_statementDeleter = std::move(deleter); }
    void selectionDidChange();

private:
    class Source;
    friend class Source;
    static std::shared_ptr<ORVStatementWrapper> wrapperOfSender(QObject* sender);

    std::shared_ptr<Source> m_source;
    ORVLineItemTableAttachment m_table;
    std::shared_ptr<ORVPrimaryAccountTableAnswers> m_answers;
    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    QList<std::shared_ptr<ORVStatementWrapper>> m_statements;
    QSet<QString> m_expandedStatementIDs;
    StatementDeleter m_statementDeleter;
};
