// The US tax summary page in a window of the tax book's engine, with its real calculations: both
// category trees with their tag rows and totals, the gains and income of each side as worked out
// by hand (taxtest::TaxBook), sorting and expanding (Alt as the Option key), the drill-downs as
// recorded navigation, the three export sections, and a picture of the page.
#include "Reports/Controllers/ORVTaxUSSummaryReportViewController.h"
#include "Reports/ORVReportsActions.h"
#include "Reports/ORVReportsModule.h"
#include "app/Investments/TaxTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"

#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using apptest::processEventsUntil;
using reporttest::dec;
using taxtest::noon;

namespace {

// Stands at the end of every chain and records where the page asked to go.
class TaxReportNavigationRecorder : public ORVMResponder, public ORVDisplayableItemResponder {
public:
    TaxReportNavigationRecorder() : m_previous(ORVMActionRouter::applicationDelegate()) { ORVMActionRouter::setApplicationDelegate(this); }
    ~TaxReportNavigationRecorder() override { ORVMActionRouter::setApplicationDelegate(m_previous); }
    QList<ORVDisplayableItem> items;
    std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item) override
    {
        items.append(item);
        return true;
    }

private:
    ORVMResponder* m_previous;
};

QString taxReportTestsIDs(const ORVCAccountingReportIDSet& ids)
{
    if (!ids)
        return QStringLiteral("all");
    QStringList sorted(ids->cbegin(), ids->cend());
    sorted.sort();
    return sorted.join(QLatin1Char('+'));
}

QString taxReportTestsSorted(QStringList ids)
{
    ids.sort();
    return ids.join(QLatin1Char('+'));
}

struct TaxReportWindow {
    taxtest::TaxBook tax;
    std::unique_ptr<reporttest::EngineWindow> window;
    ORVTaxUSSummaryReportViewController* page = new ORVTaxUSSummaryReportViewController;
    int categoryPublishes = 0;
    int securityPublishes = 0;
    bool optionKey = false;

    TaxReportWindow()
    {
        window = std::make_unique<reporttest::EngineWindow>(tax.book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(900, 700);
        page->setOptionKeySource([this] { return optionKey; });
        QObject::connect(page, &ORVTaxUSSummaryReportViewController::categoriesPublished, page, [this] { ++categoryPublishes; });
        QObject::connect(page, &ORVTaxUSSummaryReportViewController::securitiesPublished, page, [this] { ++securityPublishes; });
    }
    ~TaxReportWindow()
    {
        // Back to a size the screen holds: a window left taller than the screen upsets the
        // placement of later tests' popovers.
        window->window()->resize(900, 700);
        QCoreApplication::processEvents();
        window.reset();
    }
    // The whole page at once, so that every row has its controls.
    bool showWholePage()
    {
        window->window()->resize(900, 1400);
        return processEventsUntil([&] { return buttons(QStringLiteral("Register")).size() == 4; });
    }

    // Shows the definition and waits for both sides of both calculations.
    bool show(const ORVCAccountingReportDefinitionRef& definition)
    {
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
        window->window()->show();
        return published(1);
    }
    bool published(int times)
    {
        return processEventsUntil([&] {
            return categoryPublishes >= 2 * times && securityPublishes >= 2 * times && window->pendingOperations() == 0;
        });
    }
    bool refresh()
    {
        const int done = categoryPublishes / 2 + 1;
        page->refreshDataForReportRootConfiguration(page->reportDefinition());
        return published(done);
    }

    QString names(const std::optional<QList<ORVTaxUSCategoryRowRef>>& rows) const
    {
        if (!rows)
            return QStringLiteral("(none)");
        QStringList text;
        for (const auto& row : *rows)
            text << QString(int(row->level) * 2, QLatin1Char('.')) + row->name;
        return text.join(QStringLiteral(", "));
    }
    ORVTaxUSCategoryRowRef topLevel(bool taxable, const QString& name) const
    {
        for (const auto& row : (taxable ? page->topLevelTaxableAccounts() : page->topLevelNonTaxableAccounts()).value_or(QList<ORVTaxUSCategoryRowRef>()))
            if (row->name == name)
                return row;
        return nullptr;
    }
    // Every row with its own and children amounts, for messages.
    std::string tree(const std::optional<QList<ORVTaxUSCategoryRowRef>>& rows) const
    {
        QStringList text;
        for (const auto& row : rows.value_or(QList<ORVTaxUSCategoryRowRef>()))
            text << QStringLiteral("%1 %2/%3").arg(row->name, row->amount ? row->amount->toString() : QStringLiteral("-"),
                                                  row->childrenAmount ? row->childrenAmount->toString() : QStringLiteral("-"));
        return text.join(QStringLiteral("; ")).toStdString();
    }
    // The layout's buttons with the text, from the top of the page down.
    QList<QPushButton*> buttons(const QString& text) const
    {
        QList<QPushButton*> found;
        for (auto* button : window->window()->findChildren<QPushButton*>())
            if (button->text() == text)
                found.append(button);
        QWidget* top = window->window();
        std::stable_sort(found.begin(), found.end(), [top](QPushButton* left, QPushButton* right) {
            return left->mapTo(top, QPoint()).y() < right->mapTo(top, QPoint()).y();
        });
        return found;
    }
    QString money(const char* amount) const { return page->currencyInfo()->formatter()->stringFromNumber(dec(amount)); }
    QString shares(const char* amount) const { return page->currencyInfo()->securityFormatter()->stringFromNumber(dec(amount)); }
    QStringList exported(const char* section) const
    {
        ORVFTabularDataWriter writer(0);
        page->fileExportControllerWriteSection(nullptr, QString::fromUtf8(section), 0, writer);
        return writer.string().value_or(QString()).split(QLatin1Char('\n'));
    }
};

} // namespace

TEST(TaxUSSummaryReportTests, BothSidesShowTheirCategoriesGainsAndIncomeAsWorkedOutByHand)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    auto* page = report.page;
    EXPECT_EQ(page->reportTitle(), QStringLiteral("Taxes 2026"));
    // Sorted by total, largest first: Salary 100, uncategorised income 19 (7 and the brokerage's
    // dividend of 12), spending -5, Home -60.
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Salary, Uncategorized Income, Uncategorized Expense, Home")
        << report.tree(page->visibleTaxAccounts());
    EXPECT_EQ(report.names(page->visibleNonTaxAccounts()), "Uncategorized Income, Home")
        << "the retirement account was never flagged taxable; its Salary and spending at zero dropped\n"
                                                                   << report.tree(page->visibleNonTaxAccounts());
    const auto home = report.topLevel(true, QStringLiteral("Home"));
    ASSERT_TRUE(home);
    EXPECT_EQ(home->amount, dec("-10"));
    EXPECT_EQ(home->childrenAmount, dec("-50"));
    ASSERT_EQ(home->children.size(), 1);
    const auto utilities = home->children.first();
    EXPECT_EQ(utilities->amount, dec("-20"));
    EXPECT_EQ(utilities->childrenAmount, dec("-30"));
    ASSERT_EQ(utilities->children.size(), 1);
    const auto water = utilities->children.first();
    EXPECT_EQ(water->amount, dec("-30"));
    QStringList waterTags;
    for (const auto& tag : water->tagSummaries().value_or(QList<ORVCategorySpendingReportTagSummary::Ref>()))
        waterTags << tag->title + QLatin1Char(' ') + tag->amount->toString();
    waterTags.sort();
    EXPECT_EQ(waterTags, (QStringList{"#Trip -30", "#Work -30"}));
    ASSERT_TRUE(utilities->tagSummaries());
    EXPECT_EQ(utilities->tagSummaries()->size(), 1);
    EXPECT_EQ(report.topLevel(true, QStringLiteral("Salary"))->amount, dec("100"));
    EXPECT_EQ(report.topLevel(true, QStringLiteral("Uncategorized Income"))->amount, dec("19"));
    EXPECT_EQ(report.topLevel(false, QStringLiteral("Uncategorized Income"))->amount, dec("8"));
    EXPECT_EQ(report.topLevel(true, QStringLiteral("Uncategorized Expense"))->amount, dec("-5"));
    EXPECT_EQ(report.topLevel(false, QStringLiteral("Home"))->childrenAmount, dec("-50"));
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("taxableCategoryTotalText")).toString(), report.money("54"));
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("nonTaxableCategoryTotalText")).toString(), report.money("-52"));

    // Gains: the brokerage's two ACME sales; the retirement account's two sales at break-even, the
    // one held 153 days short-term, the one held over two years long-term.
    const auto sales = [](const std::optional<QList<ORVTaxUSCapitalGainsSecurityContainer::Ref>>& containers, bool shortList) {
        QStringList text;
        for (const auto& container : containers.value_or(QList<ORVTaxUSCapitalGainsSecurityContainer::Ref>()))
            for (const auto& item : shortList ? container->shortCapitalGainSummaryItems : container->longCapitalGainSummaryItems)
                text << QStringLiteral("%1 %2 %3..%4 %5-%6=%7")
                            .arg(container->symbol, item->shares->toString(), orvTaxUSShortDateText(item->purchaseDate),
                                 orvTaxUSShortDateText(item->saleDate), item->proceeds->toString(), item->costBasis->toString(),
                                 item->netGain->toString());
        return text;
    };
    const auto date = [](int year, int month, int day) { return orvTaxUSShortDateText(noon(year, month, day)); };
    EXPECT_EQ(sales(page->taxableShortGainsSecurityContainers(), true),
              QStringList{QStringLiteral("ACME 5 %1..%2 150-100=50").arg(date(2026, 1, 10), date(2026, 6, 1))});
    EXPECT_EQ(sales(page->taxableLongGainsSecurityContainers(), false),
              QStringList{QStringLiteral("ACME 10 %1..%2 250-100=150").arg(date(2024, 6, 1), date(2026, 3, 1))});
    EXPECT_EQ(sales(page->nonTaxableShortGainsSecurityContainers(), true),
              QStringList{QStringLiteral("BOLT 4 %1..%2 200-200=0").arg(date(2025, 9, 1), date(2026, 2, 1))});
    EXPECT_EQ(sales(page->nonTaxableLongGainsSecurityContainers(), false),
              QStringList{QStringLiteral("COBALT 2 %1..%2 200-200=0").arg(date(2024, 1, 5), date(2026, 5, 1))});
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("taxableShortGainTotalText")).toString(), report.money("50"));
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("taxableLongGainTotalText")).toString(), report.money("150"));
    ASSERT_TRUE(page->taxableIncomeSummaries());
    ASSERT_EQ(page->taxableIncomeSummaries()->size(), 1);
    EXPECT_EQ(page->taxableIncomeSummaries()->first()->name, QStringLiteral("Brokerage"));
    EXPECT_EQ(page->taxableIncomeTotal(), dec("12"));
    ASSERT_TRUE(page->nonTaxableIncomeSummaries());
    EXPECT_EQ(page->nonTaxableIncomeSummaries()->first()->name, QStringLiteral("Retirement"));
    EXPECT_EQ(page->nonTaxableIncomeTotal(), dec("8"));
}

TEST(TaxUSSummaryReportTests, SortingAndExpandingTheTrees)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    auto* page = report.page;
    // The same column twice reverses; another column starts ascending.
    page->toggleSortAccounts(true, QStringLiteral("name"));
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Home, Salary, Uncategorized Expense, Uncategorized Income");
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("taxableSortedByName")).toBool());
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("taxableSortedAscending")).toBool());
    page->toggleSortAccounts(true, QStringLiteral("name"));
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Uncategorized Income, Uncategorized Expense, Salary, Home");
    page->toggleSortAccounts(true, QStringLiteral("totalAmount"));
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Home, Uncategorized Expense, Uncategorized Income, Salary");
    EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("taxableSortedByName")).toBool());
    EXPECT_EQ(report.names(page->visibleNonTaxAccounts()), "Uncategorized Income, Home") << "the other side keeps its order";

    // A plain click toggles one row; a row without account id does not expand.
    const auto home = report.topLevel(true, QStringLiteral("Home"));
    QObject click;
    click.setProperty("representedObject", orv::variantFromObject(home));
    page->toggleSubAccounts(&click);
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Home, ..Utilities, Uncategorized Expense, Uncategorized Income, Salary");
    page->toggleSubAccountsOfRow(report.topLevel(true, QStringLiteral("Uncategorized Expense")), false);
    EXPECT_FALSE(report.topLevel(true, QStringLiteral("Uncategorized Expense"))->showChildren);
    // Alt on a nested row: its subtree.
    report.optionKey = true;
    click.setProperty("representedObject", orv::variantFromObject(home->children.first()));
    page->toggleSubAccounts(&click);
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Home, ..Utilities, ....Water, Uncategorized Expense, Uncategorized Income, Salary");
    EXPECT_EQ(report.names(page->visibleNonTaxAccounts()), "Uncategorized Income, Home") << "the other side's rows of the same categories are other rows";
    // Alt on a top-level row: every top-level row of both sides, with all descendants.
    page->toggleSubAccountsOfRow(report.topLevel(false, QStringLiteral("Home")), true);
    EXPECT_EQ(report.names(page->visibleNonTaxAccounts()), "Uncategorized Income, Home, ..Utilities, ....Water");
    EXPECT_EQ(taxReportTestsSorted(page->expandedAccountIDs().values()),
              taxReportTestsSorted({report.tax.homeID, report.tax.utilitiesID, report.tax.waterID, report.tax.book.salaryID}));
    // Rows expanded before a refresh come back expanded.
    ASSERT_TRUE(report.refresh());
    EXPECT_EQ(report.names(page->visibleNonTaxAccounts()), "Uncategorized Income, Home, ..Utilities, ....Water");
    EXPECT_TRUE(report.topLevel(true, QStringLiteral("Home"))->showChildren);
    page->toggleSubAccountsOfRow(report.topLevel(true, QStringLiteral("Home")), true);
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Home, Uncategorized Expense, Uncategorized Income, Salary");
    EXPECT_TRUE(page->expandedAccountIDs().isEmpty());
}

TEST(TaxUSSummaryReportTests, ASideWithoutRowsSortsToAnEmptyList)
{
    TaxReportWindow report;
    const auto definition = report.tax.definition();
    auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportTaxConfiguration>(definition->configuration());
    auto onlyChecking = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    onlyChecking->setIncludedAccountIDs(QSet<QString>{report.tax.book.checkingID});
    configuration->setSourceAccounts(onlyChecking);
    ASSERT_TRUE(report.show(definition));
    EXPECT_FALSE(report.page->visibleNonTaxAccounts().has_value());
    EXPECT_FALSE(report.page->nonTaxableIncomeSummaries().has_value());
    EXPECT_EQ(report.page->nonTaxableIncomeTotal(), dec("0"));
    report.page->toggleSortAccounts(false, QStringLiteral("name"));
    ASSERT_TRUE(report.page->visibleNonTaxAccounts().has_value());
    EXPECT_TRUE(report.page->visibleNonTaxAccounts()->isEmpty());
}

TEST(TaxUSSummaryReportTests, DrillDownsOpenTheRightReportsAndTheRegister)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    auto* page = report.page;
    auto& tax = report.tax;
    TaxReportNavigationRecorder recorder;
    const auto spendingScope = [](const ORVDisplayableItem& item) {
        const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(item);
        const auto configuration =
            std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(definition ? definition->configuration() : nullptr);
        if (!configuration)
            return QStringLiteral("<no spending report>");
        const auto destinations = configuration->destinationAccounts();
        return QStringLiteral("%1 from %2 to %3 income %4 expense %5")
            .arg(definition->reportType(), taxReportTestsIDs(configuration->sourceAccounts()->includedAccountIDs()),
                 taxReportTestsIDs(destinations->includedAccountIDs()))
            .arg(destinations->includeUncategorizedIncome())
            .arg(destinations->includeUncategorizedExpense());
    };
    const QString taxableSources = taxReportTestsSorted({tax.book.checkingID, tax.brokerageID});
    // A category covers itself and its subcategories over its side's accounts only.
    page->navigateToDestinationAccountSummary(report.topLevel(true, QStringLiteral("Home"))->children.first());
    page->navigateToDestinationAccountSummary(report.topLevel(false, QStringLiteral("Home")));
    // An uncategorised row of the taxable table stays on the taxable side.
    QObject sender;
    sender.setProperty("representedObject", orv::variantFromObject(report.topLevel(true, QStringLiteral("Uncategorized Income"))));
    page->showDestinationSpending(&sender);
    ASSERT_EQ(recorder.items.size(), 3);
    EXPECT_EQ(spendingScope(recorder.items.at(0)), QStringLiteral("CategorySpendingDetailsReport from %1 to %2 income 0 expense 0")
                                                       .arg(taxableSources, taxReportTestsSorted({tax.utilitiesID, tax.waterID})));
    EXPECT_EQ(spendingScope(recorder.items.at(1)), QStringLiteral("CategorySpendingDetailsReport from %1 to %2 income 0 expense 0")
                                                       .arg(tax.retirementID, taxReportTestsSorted({tax.homeID, tax.utilitiesID, tax.waterID})));
    EXPECT_EQ(spendingScope(recorder.items.at(2)),
              QStringLiteral("CategorySpendingDetailsReport from %1 to  income 1 expense 0").arg(taxableSources));

    // A tag covers all source accounts.
    const auto tag = report.topLevel(false, QStringLiteral("Home"))->children.first()->children.first()->tagSummaries()->first();
    page->showTagSpendingForTag(tag);
    ASSERT_EQ(recorder.items.size(), 4);
    {
        const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(recorder.items.last());
        const auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportTagSpendingConfiguration>(definition->configuration());
        ASSERT_TRUE(configuration);
        EXPECT_EQ(definition->reportType(), ORVCAccountingTagSpendingDetailsReportType);
        EXPECT_EQ(taxReportTestsIDs(configuration->sourceAccounts()->includedAccountIDs()),
                  taxReportTestsSorted({tax.book.checkingID, tax.brokerageID, tax.retirementID}));
        EXPECT_EQ(configuration->tagConfiguration()->includedTagIDs(), std::optional<QSet<QString>>(tag->tagIDs));
    }

    // A sale opens its register with the main line item selected; a deleted one opens nothing.
    const auto sale = page->taxableShortGainsSecurityContainers()->first()->shortCapitalGainSummaryItems.first();
    page->showSale(sale);
    ASSERT_EQ(recorder.items.size(), 5);
    EXPECT_EQ(recorder.items.last().identifier(), tax.brokerageID);
    EXPECT_EQ(recorder.items.last().property(ORVPrimaryAccountDisplayableItemModeKey).toLongLong(), 1);
    EXPECT_EQ(recorder.items.last()
                  .property(ORVPrimaryAccountDisplayableItemAspectTransactionListPropertiesKey)
                  .toMap()
                  .value(ORVPrimaryAccountDisplayableItemSelectedLineItemsKey)
                  .toStringList(),
              QStringList{tax.saleLineItemIDs.value(QStringLiteral("acme short"))});
    auto gone = std::make_shared<ORVTaxUSCapitalGainsSummaryItem>();
    gone->lineItemID = QStringLiteral("no-such-line-item");
    page->showSale(gone);
    EXPECT_EQ(recorder.items.size(), 5);

    // Income opens an investment summary of that account with monthly bars.
    page->showAccountIncome(page->nonTaxableIncomeSummaries()->first());
    ASSERT_EQ(recorder.items.size(), 6);
    const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(recorder.items.last());
    const auto portfolio = std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(definition->configuration());
    ASSERT_TRUE(portfolio);
    EXPECT_EQ(definition->reportType(), ORVCAccountingSecuritySummaryReportType);
    EXPECT_EQ(taxReportTestsIDs(portfolio->sourceAccounts()->includedAccountIDs()), tax.retirementID);
    EXPECT_FALSE(portfolio->reportAcrossEntireDateRange());
    ASSERT_TRUE(portfolio->barDateRange() && portfolio->barDateRange()->recurrenceRule());
    EXPECT_EQ(portfolio->barDateRange()->recurrenceRule()->frequency(), qint64(orv::CalendarUnitMonth));
    EXPECT_EQ(portfolio->barDateRange()->recurrenceRule()->interval(), 1);
}

TEST(TaxUSSummaryReportTests, TheExportWritesItsThreeSections)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    auto* page = report.page;
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 1),
              (QVariantList{QStringLiteral("activityInAccounts"), QStringLiteral("capitalGains"), QStringLiteral("dividendsInterest")}));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("capitalGains")), QStringLiteral("Capital Gains"));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("other")), QString());

    // Collapsed rows are exported too, each naming its immediate parent.
    const QStringList activity = report.exported("activityInAccounts");
    EXPECT_EQ(activity.first(), QStringLiteral("Category/Account,%1,Taxable Account").arg(page->shortDateRangeString()));
    const auto line = [&](const char* name, const char* amount, const char* side) {
        return QStringLiteral("%1,%2,%3").arg(QString::fromUtf8(name), report.money(amount), QString::fromUtf8(side));
    };
    const qsizetype home = activity.indexOf(line("Home", "-10", "Taxable"));
    ASSERT_GT(home, 0) << activity.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(activity.mid(home, 3), (QStringList{line("Home", "-10", "Taxable"), line("Home:Utilities", "-20", "Taxable"),
                                                  line("Utilities:Water", "-30", "Taxable")}));
    for (const auto& expected : {line("Salary", "100", "Taxable"), line("Uncategorized Income", "19", "Taxable"),
                                 line("Uncategorized Expense", "-5", "Taxable"), line("Uncategorized Income", "8", "Non-taxable")})
        EXPECT_TRUE(activity.contains(expected)) << expected.toStdString();
    const qsizetype nonTaxable = activity.indexOf(line("Home", "-10", "Non-taxable"));
    ASSERT_GT(nonTaxable, 0);
    EXPECT_EQ(activity.mid(nonTaxable + 1, 2), (QStringList{line("Home:Utilities", "-20", "Non-taxable"), line("Utilities:Water", "-30", "Non-taxable")}));
    // Every taxable row before every non-taxable one.
    qsizetype lastTaxable = -1;
    qsizetype firstNonTaxable = activity.size();
    for (qsizetype index = 1; index < activity.size(); ++index) {
        if (activity.at(index).endsWith(QLatin1String(",Taxable")))
            lastTaxable = index;
        else if (activity.at(index).endsWith(QLatin1String(",Non-taxable")))
            firstNonTaxable = std::min(firstNonTaxable, index);
    }
    EXPECT_EQ(lastTaxable, 6);
    EXPECT_EQ(firstNonTaxable, 7);
    EXPECT_EQ(activity.size(), 1 + 6 + 4 + 1) << "the header, ten rows and the text after the closing line break";

    // Short sales before long ones, taxable before non-taxable.
    const auto date = [](int year, int month, int day) { return orvTaxUSShortDateText(noon(year, month, day)); };
    const auto sale = [&](const char* symbol, const char* name, const char* shares, const QString& bought, const QString& sold, const char* proceeds,
                          const char* cost, const char* net, const char* kind, const char* side) {
        return QStringList{QString::fromUtf8(symbol), QString::fromUtf8(name), report.shares(shares), bought, sold, report.money(proceeds),
                           report.money(cost), report.money(net), QString::fromUtf8(kind), QString::fromUtf8(side)}
            .join(QLatin1Char(','));
    };
    EXPECT_EQ(report.exported("capitalGains"),
              (QStringList{"Symbol,Sec. Name,Shares,Acquired,Sold,Proceeds,Cost Basis,Net Gain,Gain Type,Taxable Account",
                           sale("ACME", "Acme", "5", date(2026, 1, 10), date(2026, 6, 1), "150", "100", "50", "Short", "Taxable"),
                           sale("BOLT", "Bolt", "4", date(2025, 9, 1), date(2026, 2, 1), "200", "200", "0", "Short", "Non-taxable"),
                           sale("ACME", "Acme", "10", date(2024, 6, 1), date(2026, 3, 1), "250", "100", "150", "Long", "Taxable"),
                           sale("COBALT", "Cobalt", "2", date(2024, 1, 5), date(2026, 5, 1), "200", "200", "0", "Long", "Non-taxable"), ""}));
    EXPECT_EQ(report.exported("dividendsInterest"),
              (QStringList{"Account,Brokerage,Amount,Taxable Account", QStringLiteral("Brokerage,,%1,Taxable").arg(report.money("12")),
                           QStringLiteral("Retirement,,%1,Non-taxable").arg(report.money("8")), ""}));
    EXPECT_EQ(report.exported("other"), QStringList{""});
}

TEST(TaxUSSummaryReportTests, AReportWithoutRowsExportsTheHeaderLinesOnly)
{
    TaxReportWindow report;
    const auto definition = report.tax.definition();
    auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportTaxConfiguration>(definition->configuration());
    auto none = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    none->setIncludedAccountIDs(QSet<QString>());
    configuration->setSourceAccounts(none);
    ASSERT_TRUE(report.show(definition));
    for (const char* section : {"activityInAccounts", "capitalGains", "dividendsInterest"}) {
        SCOPED_TRACE(section);
        QStringList lines = report.exported(section);
        lines.removeAll(QString());
        EXPECT_EQ(lines.size(), 1);
    }
}

TEST(TaxUSSummaryReportTests, PictureOfBothSidesWithExpandedRowsTagsAndGains)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    ASSERT_TRUE(report.showWholePage());
    report.page->toggleSubAccountsOfRow(report.topLevel(true, QStringLiteral("Home")), true);
    QCoreApplication::processEvents();
    const auto picture = apptest::renderWidget(report.window->window(), QStringLiteral("Reports/tax-summary-report"));
    EXPECT_FALSE(picture.picture.isEmpty());
    QFile dumpFile(picture.dump);
    ASSERT_TRUE(dumpFile.open(QIODevice::ReadOnly));
    const QString dump = QString::fromUtf8(dumpFile.readAll());
    // The dump lists the controls (texts of labels are drawn by their panels): the expanded rows'
    // arrows and the category amounts that open their reports, at the top of the page.
    EXPECT_EQ(dump.count(QStringLiteral("\u25BE")), 4) << "Home and Utilities of both sides";
    for (const QString& amount : {report.money("100"), report.money("19"), report.money("8"), report.money("-5")})
        EXPECT_TRUE(dump.contains(QStringLiteral("\"%1\"").arg(amount))) << amount.toStdString();
}

TEST(TaxUSSummaryReportTests, TheLayoutsControlsSendTheirActionsWithTheirRows)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    auto* page = report.page;
    ASSERT_TRUE(report.showWholePage());
    TaxReportNavigationRecorder recorder;
    // An amount opens its category's details; a sale's button its register; income its summary.
    const auto uncategorisedIncome = report.buttons(report.money("19"));
    ASSERT_EQ(uncategorisedIncome.size(), 1);
    uncategorisedIncome.first()->click();
    const auto registers = report.buttons(QStringLiteral("Register"));
    ASSERT_EQ(registers.size(), 4);
    registers.first()->click();
    // The income table is laid out when its own run has published, which may come after the sales.
    ASSERT_TRUE(processEventsUntil([&] { return report.buttons(report.money("12")).size() == 1; }));
    const auto income = report.buttons(report.money("12"));
    income.first()->click();
    ASSERT_EQ(recorder.items.size(), 3);
    const auto details = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(recorder.items.at(0));
    const auto spending = std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(details ? details->configuration() : nullptr);
    ASSERT_TRUE(spending);
    EXPECT_TRUE(spending->destinationAccounts()->includeUncategorizedIncome());
    EXPECT_EQ(taxReportTestsIDs(spending->sourceAccounts()->includedAccountIDs()),
              taxReportTestsSorted({report.tax.book.checkingID, report.tax.brokerageID}));
    EXPECT_EQ(recorder.items.at(1).identifier(), report.tax.brokerageID);
    const auto summary = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(recorder.items.at(2));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->reportType(), ORVCAccountingSecuritySummaryReportType);

    // The taxable table's name header (the first of the two tables) sorts by name.
    const auto headers = report.buttons(QStringLiteral("Category"));
    ASSERT_EQ(headers.size(), 2);
    headers.first()->click();
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Home, Salary, Uncategorized Expense, Uncategorized Income");
    EXPECT_EQ(report.names(page->visibleNonTaxAccounts()), "Uncategorized Income, Home");
    // Home's arrow expands it alone.
    const auto arrows = report.buttons(QStringLiteral("\u25B8"));
    ASSERT_EQ(arrows.size(), 2) << "one arrow per Home; rows without children have none";
    arrows.first()->click();
    EXPECT_EQ(report.names(page->visibleTaxAccounts()), "Home, ..Utilities, Salary, Uncategorized Expense, Uncategorized Income");
    EXPECT_TRUE(processEventsUntil([&] { return report.buttons(QStringLiteral("\u25BE")).size() == 1; }));
}

TEST(TaxUSSummaryReportTests, ThePeriodArrowsStepToTheYearBefore)
{
    TaxReportWindow report;
    ASSERT_TRUE(report.show(report.tax.definition()));
    auto* page = report.page;
    const QString year = page->shortDateRangeString();
    const auto previous = report.buttons(QStringLiteral("\u25C0"));
    ASSERT_EQ(previous.size(), 1);
    previous.first()->click();
    ASSERT_TRUE(report.published(2));
    EXPECT_NE(page->shortDateRangeString(), year);
    // 2025 holds only the retirement account's purchase and a grocery bill outside the categories.
    EXPECT_FALSE(page->visibleTaxAccounts().has_value()) << report.tree(page->visibleTaxAccounts());
    EXPECT_FALSE(page->visibleNonTaxAccounts().has_value()) << report.tree(page->visibleNonTaxAccounts());
    EXPECT_FALSE(page->taxableShortGainsSecurityContainers().has_value());
    EXPECT_FALSE(page->nonTaxableLongGainsSecurityContainers().has_value());
    EXPECT_FALSE(page->taxableIncomeSummaries().has_value());
    EXPECT_EQ(page->nonTaxableIncomeTotal(), dec("0"));
}

TEST(TaxUSSummaryReportTests, TheExportCommandWritesTheThreeSectionsThroughThePanel)
{
    const auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    {
        TaxReportWindow report;
        ASSERT_TRUE(report.show(report.tax.definition()));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString csv = folder.filePath(QStringLiteral("taxes.csv"));
        presenter->panelAnswers.push_back(QUrl::fromLocalFile(csv));
        EXPECT_EQ(report.page->validateAction({ORVReportsActions::exportData, nullptr}), std::optional<bool>(true));
        ASSERT_TRUE(report.page->performAction(ORVReportsActions::exportData, nullptr));
        ASSERT_TRUE(processEventsUntil([&] { return QFile::exists(csv); }));
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        // The three sections one after the other, each with its header line.
        const qsizetype activity = lines.indexOf(QStringLiteral("Category/Account,%1,Taxable Account").arg(report.page->shortDateRangeString()));
        const qsizetype gains = lines.indexOf(QStringLiteral("Symbol,Sec. Name,Shares,Acquired,Sold,Proceeds,Cost Basis,Net Gain,Gain Type,Taxable Account"));
        const qsizetype income = lines.indexOf(QStringLiteral("Account,Brokerage,Amount,Taxable Account"));
        EXPECT_EQ(activity, 0);
        EXPECT_EQ(gains, 11) << "after the header and ten category rows";
        EXPECT_EQ(income, gains + 5);
        EXPECT_EQ(lines.value(income + 2), QStringLiteral("Retirement,,%1,Non-taxable").arg(report.money("8")));
    }
    ORVMSheetPresenter::setShared(previous);
}

TEST(TaxUSSummaryReportTests, NamesFromTheDocumentArePlainTextInTheExport)
{
    TaxReportWindow report;
    report.tax.book.perform([&] {
        orv::Error error;
        EXPECT_TRUE(report.tax.home->setName(QStringLiteral("<b>Home</b>, \"Sweet\""), &error)) << error.debugDescription().toStdString();
    });
    ASSERT_TRUE(report.tax.book.save());
    ASSERT_TRUE(report.show(report.tax.definition()));
    const auto home = report.topLevel(true, QStringLiteral("<b>Home</b>, \"Sweet\""));
    ASSERT_TRUE(home);
    EXPECT_EQ(home->valueForKey(QStringLiteral("indentedName")).toString(), QStringLiteral("<b>Home</b>, \"Sweet\""));
    const QStringList activity = report.exported("activityInAccounts");
    EXPECT_TRUE(activity.contains(QStringLiteral("\"<b>Home</b>, \"\"Sweet\"\"\",%1,Taxable").arg(report.money("-10"))))
        << activity.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(activity.contains(QStringLiteral("\"<b>Home</b>, \"\"Sweet\"\":Utilities\",%1,Taxable").arg(report.money("-20"))));
}
