#pragma once
// The Find page: a search text and an optional lowest and highest amount above the matching
// transactions of all active accounts, as register rows in one section per account (accounts by
// name ignoring case, newest transactions first), and a status line. Every refresh starts a new
// search (ORVSearchOperation) over the current inputs; its quarters arrive newest first and are
// merged into the sections (ORVSearchResults), so the list fills while the search runs and a new
// search replaces the old results quarter by quarter. Deliveries of any other search than the
// current one are ignored. Rows are edited in place and deleted as in an account's register.
//
// Layout "ORVSearchReport" (root "main"): the fields bind "searchString", "minAmountText" and
// "maxAmountText", the status line "resultsSummaryString", the empty state "hasSearchCriteria" and
// "hasSearchResults"; the register is "results-transaction-table".
#include "Search/Presenters/ORVSearchOperationDelegate.h"
#include "Search/Presenters/ORVSearchResults.h"

#include "SourceList/Public/ORVLayoutViewController.h"
#include "TransactionEntry/Public/ORVLineItemTableModel.h"

#include "platform/Decimal.h"

#include <QPointer>

#include <memory>
#include <optional>

class ORVLineItemTablePrimitive;
class ORVSearchTableSource;

class ORVSearchViewController : public ORVLayoutViewController,
                                public ORVDisplayableItemContentViewController,
                                public ORVSearchOperationDelegate {
    Q_OBJECT
public:
    using Amount = std::optional<orv::Decimal>;

    explicit ORVSearchViewController(QObject* parent = nullptr);
    ~ORVSearchViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVSearchReport"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    // ---- The inputs (what the fields set) ----
    const QString& searchString() const { return m_searchString; }
    // A case-only change keeps the search; an empty text over an empty one starts none.
    void setSearchString(const QString& searchString);
    const Amount& minAmount() const { return m_minAmount; }
    // The same amount again starts no search.
    void setMinAmount(const Amount& amount);
    const Amount& maxAmount() const { return m_maxAmount; }
    // The same amount again starts no search; none over none starts one.
    void setMaxAmount(const Amount& amount);
    bool hasSearchCriteria() const;
    bool hasSearchResults() const { return !m_results.sections().isEmpty(); }

    // ---- What the page shows ----
    qint64 searchesInProgress() const { return m_searchesInProgress; }
    // Searches started since the page was made.
    qint64 searchesStarted() const { return m_searchesStarted; }
    // The current search; deliveries of any other are ignored.
    ORVSearchOperation* searchOperation() const { return m_searchOperation.search; }
    const ORVSearchResults& results() const { return m_results; }
    QString resultsSummaryString() const { return m_results.summaryText(m_searchesInProgress > 0); }
    const std::shared_ptr<ORVLineItemTablePrimitive>& resultsTablePrimitive() const { return m_resultsTablePrimitive; }
    const std::shared_ptr<ORVSearchTableSource>& tableSource() const { return m_tableSource; }
    // The page's read-only main-queue context (made at the first refresh and kept).
    const std::shared_ptr<ORVCAccountingContext>& context() const { return m_context; }

    // ---- Displayable item ----
    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem& item) override;
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }

    // ---- Search ----
    void refreshDataForView() override;
    void searchOperationDidFindResults(ORVSearchOperation* operation, const QList<ORVSearchOperationAccountResult>& results,
                                       const orv::Date& startDate, const orv::Date& endDate) override;

    // ---- Layout ----
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVSearchViewController>& ownerBindings();
    bool setOwnerValueForKey(const QVariant& value, const QString& key) override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    // An error of an edit or a deletion, in words, on the page's window.
    void presentError(const orv::Error& error);
    QWidget* presentationWindow();

protected:
    // Escape in the search field, which the field leaves to its parents, clears the search.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A delivery was merged (sections and status line changed).
    void resultsChanged();
    // A search ended (searchesInProgress went down).
    void searchFinished();

private:
    void requestRefresh();
    void ownerValuesDidChange(const QStringList& keys);

    QString m_searchString;
    Amount m_minAmount;
    Amount m_maxAmount;
    qint64 m_searchesInProgress = 0;
    qint64 m_searchesStarted = 0;
    ORVSearchOperations::Made m_searchOperation;
    ORVSearchResults m_results;
    std::shared_ptr<ORVCAccountingContext> m_context;
    std::shared_ptr<ORVLineItemTablePrimitive> m_resultsTablePrimitive;
    std::shared_ptr<ORVSearchTableSource> m_tableSource;
};

// The page's rows: a filter of the register model over the page's sections, read in the page's
// context. Edits go in a writable main-queue context whose commit refreshes the page (a failed
// commit's reason is shown); deletions go to the document with its confirmation. Main thread.
class ORVSearchTableSource : public ORVLineItemTableModel {
public:
    explicit ORVSearchTableSource(ORVSearchViewController* page);
    ~ORVSearchTableSource() override;

    qint64 numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive* table) override;
    qint64 lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive* table, qint64 section) override;
    std::optional<ORVLineItemTableLineItems> lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive* table,
                                                                                       qint64 section) override;
    QVariant lineItemTablePrimitiveRepresentedObjectForSectionHeader(ORVLineItemTablePrimitive* table, qint64 section) override;
    std::shared_ptr<ORVCAccountingContext> readingContext() const override;
    ORVLineItemTableEditing* editing() const override;

    bool implementsDeletionRequests() const override { return true; }
    void lineItemTablePrimitiveRequestsDeletionOfLineItems(ORVLineItemTablePrimitive* table, const ORVLineItemTableLineItems& lineItems,
                                                           const QString& command, const ORVLineItemTableCompletion& completion) override;

private:
    QPointer<ORVSearchViewController> m_page;
    std::unique_ptr<ORVLineItemTableEditing> m_editing;
};
