#pragma once
// The US tax summary report: for its period, income and spending by category for the taxable and
// for the non-taxable source accounts (two trees of category rows with tag rows under them),
// realised capital gains per security split into short- and long-term sales, and investment
// income per account, each side with its totals. Each refresh splits the source accounts by their
// taxable flag (never flagged counts as non-taxable) and runs, per side, a category spending
// calculation (with tag totals) and a security detail calculation, each with a run of its own
// (Presenters/ORVTaxUSSummaryReportRuns). The user sorts and expands the trees (the Alt key
// expands every top-level row of both sides, or a whole subtree), opens related reports and the
// register, steps the period, edits the report and exports three sections. The layout
// "ORVTaxUSSummaryReport" (root "main") is shown and printed.
#include "Reports/Presenters/ORVTaxUSSummaryReportRecords.h"
#include "Reports/Presenters/ORVTaxUSSummaryReportRuns.h"
#include "Reports/Public/ORVReportRunCollector.h"
#include "Reports/Public/ORVReportViewController.h"

#include "ImportExport/Public/ORVFileExportSections.h"

#include <QSet>

#include <functional>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVFTabularDataWriter;

class ORVTaxUSSummaryReportViewController : public ORVReportViewController, public ORVFileExportSections {
    Q_OBJECT
public:
    using Row = ORVTaxUSCategoryRow;
    using RowRef = ORVTaxUSCategoryRowRef;
    using RowList = QList<RowRef>;
    using ContainerList = QList<ORVTaxUSCapitalGainsSecurityContainer::Ref>;
    using IncomeList = QList<ORVTaxUSAccountIncomeSummary::Ref>;
    // The order of one category table: a key ("name", "totalAmount", "comparisonTotalAmount") and
    // its direction.
    struct SortDescriptor {
        QString key;
        bool ascending = false;
    };

    explicit ORVTaxUSSummaryReportViewController(QObject* parent = nullptr);
    ~ORVTaxUSSummaryReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVTaxUSSummaryReport"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;
    ORVReportEditorViewController* makeReportEditorViewController() override;

    // ---- What the report shows (main thread) ----
    // Never set by this page; the export reads it.
    bool calculateComparisonAmounts() const { return m_calculateComparisonAmounts; }
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo() const { return m_currencyInfo; }
    // Flattened, sorted and expanded rows; none when the side has no rows.
    const std::optional<RowList>& visibleTaxAccounts() const { return m_visibleTaxAccounts; }
    const std::optional<RowList>& visibleNonTaxAccounts() const { return m_visibleNonTaxAccounts; }
    const std::optional<RowList>& topLevelTaxableAccounts() const { return m_topLevelTaxableAccounts; }
    const std::optional<RowList>& topLevelNonTaxableAccounts() const { return m_topLevelNonTaxableAccounts; }
    // A side's category total: the sum of its top-level rows' totals, unavailable (with every
    // missing currency pair) when any of them could not be converted into the report currency.
    ORVReportAmount categoryTotal(bool taxable) const;
    const SortDescriptor& taxableSortDescriptor() const { return m_taxableSort; }
    const SortDescriptor& nonTaxableSortDescriptor() const { return m_nonTaxableSort; }
    const QSet<QString>& expandedAccountIDs() const { return m_expandedAccountIDs; }
    const orv::Decimal& taxableIncomeTotal() const { return m_taxableIncomeTotal; }
    const orv::Decimal& nonTaxableIncomeTotal() const { return m_nonTaxableIncomeTotal; }
    const std::optional<ContainerList>& taxableShortGainsSecurityContainers() const { return m_taxableShortGains; }
    const std::optional<ContainerList>& taxableLongGainsSecurityContainers() const { return m_taxableLongGains; }
    const std::optional<ContainerList>& nonTaxableShortGainsSecurityContainers() const { return m_nonTaxableShortGains; }
    const std::optional<ContainerList>& nonTaxableLongGainsSecurityContainers() const { return m_nonTaxableLongGains; }
    const std::optional<IncomeList>& taxableIncomeSummaries() const { return m_taxableIncomeSummaries; }
    const std::optional<IncomeList>& nonTaxableIncomeSummaries() const { return m_nonTaxableIncomeSummaries; }
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVTaxUSSummaryReportViewController>& ownerBindings();

    // ---- Sorting and expanding ----
    // The command's identifier (the header's) is the sort key.
    void toggleSortTaxableAccounts(const ORVMRepresentedObjectCommand& command);
    void toggleSortNonTaxableAccounts(const ORVMRepresentedObjectCommand& command);
    // The same key again reverses the order; another key starts ascending.
    void toggleSortAccounts(bool taxable, const QString& key);
    // The command's represented object is a category row; the Alt key stands for the Option key.
    void toggleSubAccounts(const ORVMRepresentedObjectCommand& command);
    void toggleSubAccountsOfRow(const RowRef& row, bool optionKey);
    // The rows sorted by the side's order, each followed by its children when it is expanded;
    // levels are set on the way.
    RowList sortAndExpandAccounts(const RowList& rows, bool taxable, quint64 depth) const;
    // Whether the row, or one of its descendants, is the wanted row (same object, or the same
    // account id).
    static bool accountSummaryOrChildrenOfAccountSummaryContainsAccount(const RowRef& row, const RowRef& wanted);
    // Tells where the Alt key's state comes from (tests press it without a keyboard).
    void setOptionKeySource(std::function<bool()> source) { m_optionKeySource = std::move(source); }

    // The current runs of a side, the consumers of this refresh's calculations (tests script them);
    // none before the first refresh.
    const std::shared_ptr<ORVTaxUSSummarySpendingRun>& currentSpendingRun(bool taxable) const
    {
        return (taxable ? m_taxableSpendingRun : m_nonTaxableSpendingRun).run();
    }
    const std::shared_ptr<ORVTaxUSSummarySecurityRun>& currentSecurityRun(bool taxable) const
    {
        return (taxable ? m_taxableSecurityRun : m_nonTaxableSecurityRun).run();
    }

    // ---- Drill-downs (navigate forward from this page) ----
    void showDestinationSpending(const ORVMRepresentedObjectCommand& command);
    void navigateToDestinationAccountSummary(const RowRef& row);
    // The rows and all their descendants over the source accounts of one side.
    void navigateToDestinationAccountSummaries(const RowList& rows, bool includeUncategorizedIncome, bool includeUncategorizedExpense,
                                               bool taxableSourceAccounts, bool detailsReport);
    void showTagSpending(const ORVMRepresentedObjectCommand& command);
    void showTagSpendingForTag(const ORVCategorySpendingReportTagSummary::Ref& tag);
    void selectedCapGainsRow(const ORVMRepresentedObjectCommand& command);
    void showSale(const ORVTaxUSCapitalGainsSummaryItem::Ref& item);
    void selectedAccountIncome(const ORVMRepresentedObjectCommand& command);
    void showAccountIncome(const ORVTaxUSAccountIncomeSummary::Ref& summary);

    // ---- Export (CSV and tab-delimited; three sections) ----
    QList<Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

signals:
    // A side's category rows were published.
    void categoriesPublished(bool taxable);
    // A side's gains and income were published.
    void securitiesPublished(bool taxable);

protected:
    void viewDidLoad() override;

private:
    static void insertSideBindings(ORVCLayoutOwnerBindings<ORVTaxUSSummaryReportViewController>& bindings);
    QString gainTotalText(const std::optional<ContainerList>& containers, bool shortGains) const;
    void takeSpendingBegin(const orv::Date& startDate, const orv::Date& endDate, bool comparison,
                           const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo);
    void takeCategories(bool taxable, const RowList& topLevelRows);
    void takeSecurities(bool taxable, const ORVTaxUSSecurityResults& results);
    void rebuildVisibleRows(bool taxable);
    void applyFormatters(const RowList& rows);
    RowRef rowOfCommand(const ORVMRepresentedObjectCommand& command) const;
    bool isOnTaxableSide(const RowRef& row) const;
    QString amountText(const std::optional<orv::Decimal>& amount) const;
    void writeTableDataForAccountSummary(const RowRef& row, const RowRef& parent, bool taxableAccount, ORVFTabularDataWriter& writer) const;
    void writeTableDataForCapitalGainsSummaryItem(const ORVTaxUSCapitalGainsSummaryItem& item, const QString& securitySymbol,
                                                  const QString& securityName, bool inTaxAccount, bool shortGain,
                                                  ORVFTabularDataWriter& writer) const;

    bool m_calculateComparisonAmounts = false;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currencyInfo;
    std::optional<RowList> m_visibleTaxAccounts;
    std::optional<RowList> m_visibleNonTaxAccounts;
    std::optional<RowList> m_topLevelTaxableAccounts;
    std::optional<RowList> m_topLevelNonTaxableAccounts;
    SortDescriptor m_taxableSort{QStringLiteral("totalAmount"), false};
    SortDescriptor m_nonTaxableSort{QStringLiteral("totalAmount"), false};
    QSet<QString> m_expandedAccountIDs;
    orv::Decimal m_taxableIncomeTotal;
    orv::Decimal m_nonTaxableIncomeTotal;
    std::optional<ContainerList> m_taxableShortGains;
    std::optional<ContainerList> m_taxableLongGains;
    std::optional<ContainerList> m_nonTaxableShortGains;
    std::optional<ContainerList> m_nonTaxableLongGains;
    std::optional<IncomeList> m_taxableIncomeSummaries;
    std::optional<IncomeList> m_nonTaxableIncomeSummaries;
    std::function<bool()> m_optionKeySource;

    ORVReportCurrentRun<ORVTaxUSSummarySpendingRun> m_taxableSpendingRun;
    ORVReportCurrentRun<ORVTaxUSSummarySpendingRun> m_nonTaxableSpendingRun;
    ORVReportCurrentRun<ORVTaxUSSummarySecurityRun> m_taxableSecurityRun;
    ORVReportCurrentRun<ORVTaxUSSummarySecurityRun> m_nonTaxableSecurityRun;
};
