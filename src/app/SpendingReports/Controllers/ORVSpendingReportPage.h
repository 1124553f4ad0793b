#pragma once
// The base of the spending report pages: a report page that exports in sections, lays out the
// root "main" of its layout on screen and in print, and takes from each run the period it reports
// (and the comparison period) and the currency of its figures. Whether the report compares with
// another period is the layout's "calculateComparisonAmounts". Main thread.
#include "Reports/Public/ORVReportViewController.h"

#include "ImportExport/Public/ORVFileExportSections.h"

#include <QPointer>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;

class ORVSpendingReportPage : public ORVReportViewController, public ORVFileExportSections {
    Q_OBJECT
public:
    explicit ORVSpendingReportPage(QObject* parent = nullptr);
    ~ORVSpendingReportPage() override;

    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }
    QString rootPrimtiveIdentifierForPrint() const override { return QStringLiteral("main"); }
    // The editor the report presenter factory makes for the shown report.
    ORVReportEditorViewController* makeReportEditorViewController() override;

    // Whether the figures have a column for the comparison period.
    bool calculateComparisonAmounts() const { return m_calculateComparisonAmounts; }
    // The currency of the figures, as the last run began in it; none before.
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency() const { return m_currency; }
    static const ORVCLayoutOwnerBindings<ORVSpendingReportPage>& ownerBindings();

signals:
    // A run's results were published.
    void resultsPublished();

protected:
    // A run began its period (or its comparison period) in the currency; the layout hears of the
    // period texts and of "currency".
    void takeRunBegin(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate, bool comparison,
                      const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
    // What a run calls when it begins a period: takeRunBegin, while the page lives.
    auto runBeginTaker()
    {
        return [page = QPointer<ORVSpendingReportPage>(this)](const auto& startDate, const auto& endDate, bool comparison,
                                                              const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency) {
            if (page)
                page->takeRunBegin(startDate, endDate, comparison, currency);
        };
    }
    // Whether the report compares with another period, as its edited definition says; the layout hears of it.
    void takeComparesWithAnotherPeriod(bool compares);

    bool m_calculateComparisonAmounts = false;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currency;
};
