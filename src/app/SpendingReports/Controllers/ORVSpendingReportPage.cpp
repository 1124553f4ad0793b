/*
 * Takes the comparison flag, the report period and the currency that a run or an edited definition
 * brings, and passes the changes on to the layout. Values are stored first and their keys
 * announced afterwards, because the binding here reads the member when it is asked for a value.
 */
#include "SpendingReports/Controllers/ORVSpendingReportPage.h"

ORVSpendingReportPage::ORVSpendingReportPage(QObject* parent) : ORVReportViewController(parent) {}

ORVSpendingReportPage::~ORVSpendingReportPage() = default;

ORVReportEditorViewController* ORVSpendingReportPage::makeReportEditorViewController()
{
    return makeFactoryReportEditorViewController();
}

void ORVSpendingReportPage::takeComparesWithAnotherPeriod(bool compares)
{
    m_calculateComparisonAmounts = compares;
    ownerValuesDidChange({QStringLiteral("calculateComparisonAmounts")});
}

const ORVCLayoutOwnerBindings<ORVSpendingReportPage>& ORVSpendingReportPage::ownerBindings()
{
    using Page = ORVSpendingReportPage;
    // Built on the first call and shared by later ones; it starts from the base page's bindings
    // and adds this class's key.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVReportViewController::ownerBindings(),
        {
            {QStringLiteral("calculateComparisonAmounts"), [](const Page& page) { return page.m_calculateComparisonAmounts; }},
        }};
    return bindings;
}

void ORVSpendingReportPage::takeRunBegin(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                         bool comparison, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    // The period goes in before the keys below are announced, since the texts they name depend on
    // it.
    takeReportPeriod(startDate, endDate, comparison);
    m_currency = currency;
    ownerValuesDidChange({QStringLiteral("comparisonStartDate"), QStringLiteral("comparisonEndDate"), QStringLiteral("dateRangeString"),
                          QStringLiteral("shortDateRangeString"), QStringLiteral("shortComparisonDateRangeString"),
                          QStringLiteral("comparisonPeriodText"), QStringLiteral("currency")});
}
