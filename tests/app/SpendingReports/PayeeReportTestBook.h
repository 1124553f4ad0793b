#pragma once
#include "platform/Date.h"

// Noon UTC of the day.
namespace payeetest {
orv::Date noon(int year, int month, int dayOfMonth);
}

// The book of the payee reports' tests, every figure worked out by hand (dollars; "Checking" and
// "Visa" are the sources; Home > Utilities > Water and Food > Groceries are expense categories,
// Salary and Interest income categories):
// - Q1 2026: "Acme Payroll" pays Salary 1,000 on 5 January, 5 February and 5 March; "Corner
//   Market" Groceries 40 on Visa (10 January) and "CORNER MARKET." 60 on Visa (20 March); "City
//   Water" Utilities 20 (12 January) and Water 30 (14 February); "Depot" 70 on Visa split into
//   Groceries 50 and Home 20 (25 February); "Kiosk" an uncategorised expense 25 (16 February).
// - Q4 2025: "Acme Payroll" 1,000, 1,000 and 900 (5 October, November, December); "corner market"
//   Groceries 80 on Visa (20 December); "First Bank" Interest 15 (15 November).
// The report: the quarter of 1 January 2026 (period 0) over both sources and every category with
// both uncategorised sides, compared with the quarter before unless asked otherwise. A window
// whose calculation environment is the book's engine shows one page.
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Public/ORVFileExportControllerDelegate.h"

#include "Reports/Public/ORVReportViewController.h"

#include <QMainWindow>
#include <QScrollArea>
#include <QScrollBar>

namespace payeetest {

class PayeeBook {
public:
    PayeeBook();
    ~PayeeBook();

    // The payee spending configuration of the report (see above).
    std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration> configuration(bool comparison) const;
    // The payee report, the payee details report and the payee-by-category report of it.
    ORVCAccountingReportDefinitionRef payeeReport(bool comparison) const;
    ORVCAccountingReportDefinitionRef detailsReport(const QStringList& titles, bool comparison) const;
    ORVCAccountingReportDefinitionRef categoryReport(bool comparison, const QStringList& titles = {}) const;
    static ORVCAccountingPayeeMatch payee(const QString& title);

    reporttest::Book book;
    ORVCAccountingAccountBaseRef visa, home, utilities, water, food, interest;
    std::shared_ptr<ORVCAccountingTag> travel;
    QString visaID, homeID, utilitiesID, waterID, foodID, interestID, travelID;
    ORVCAccountingLineItemRef cornerMarket; // the 20 March purchase on Visa
    ORVCAccountingLineItemRef kiosk;
};

// Records the reports the page opens instead of opening them.
class NavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    NavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate()) { ORVMActionRouter::setApplicationDelegate(this); }
    ~NavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        return true;
    }
    ORVCAccountingReportDefinitionRef definition(qsizetype index) const
    {
        return ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(items.value(index));
    }
    template <typename T>
    std::shared_ptr<T> configuration(qsizetype index) const
    {
        const auto found = definition(index);
        return std::dynamic_pointer_cast<T>(found ? found->configuration() : nullptr);
    }
    QList<ORVDisplayableItem> items;

private:
    ORVMResponder* m_previous;
};

// The window of one page over the book's engine; counts the page's publications.
class PageWindow {
public:
    PageWindow(PayeeBook& book, ORVReportViewController* page);
    ~PageWindow();
    // Shows the definition and waits until `published` says the first results are there.
    bool show(const ORVCAccountingReportDefinitionRef& definition);
    bool refresh(const ORVCAccountingReportDefinitionRef& definition);
    bool settled(int times);
    void countPublication() { ++publishes; }
    apptest::RenderedFiles picture(const QString& name, int width = 900, int height = 700) const;
    // The section's text (comma-separated) as lines.
    static QStringList exported(const ORVFileExportControllerDelegate& page, const QString& section);
    static QString line(const QStringList& cells);

    std::unique_ptr<reporttest::EngineWindow> window;
    ORVReportViewController* page;
    int publishes = 0;
};

} // namespace payeetest
