#pragma once
// The tag details report: for one period, the line items that carry one of the report's tags,
// grouped by category in an expense table and an income table with the totals of both sides.
// It is the categorized transaction page over a tag spending definition: the same calculation
// (its line items limited to the report's tags), rows, tables, sort rule and row drill-down; it
// differs in its subtitle ("#Travel and 1 more"), in showing only sections with rows (and a table
// only when it has any), in starting without a sort, in the category drill-down (the report's
// tags, sources and currency, bars of the unit that suits the period) and in its export (one
// section "tagData" of seven columns: the expense rows, then the income rows).
#include "SpendingReports/Controllers/ORVCategoryTransactionReportViewController.h"

class ORVTagSpendingDetailsReportViewController : public ORVCategoryTransactionReportViewController {
    Q_OBJECT
public:
    explicit ORVTagSpendingDetailsReportViewController(QObject* parent = nullptr);

    QString primtiveFileName() const override { return QStringLiteral("ORVTagSpendingDetailsReport"); }

    bool showIncomeSection() const { return m_showIncomeSection; }
    bool showExpenseSection() const { return m_showExpenseSection; }
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVTagSpendingDetailsReportViewController>& ownerBindings();

    QList<ORVFileExportSections::Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

protected:
    void viewDidLoad() override;
    SortDescriptors initialSortDescriptors() const override { return {}; }
    std::optional<QString> subtitleForDefinition(const ORVCAccountingReportDefinitionRef& definition) override;
    std::shared_ptr<orv::Operation> makeOperation(const ORVCAccountingReportDefinitionRef& definition,
                                                  const std::shared_ptr<ORVCategoryTransactionReportRun>& run) override;
    ORVCAccountingReportDefinitionRef reportForSection(const Section& section) override;
    bool keepsEmptySections() const override { return false; }
    void resultsTaken() override;

private:
    void writeRows(const SectionList& sections, ORVFTabularDataWriter& writer) const;

    bool m_showIncomeSection = false;
    bool m_showExpenseSection = false;
};
