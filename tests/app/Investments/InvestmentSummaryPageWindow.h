/*
 * Puts the summary page into an engine window over the report book and lets a test drive it from
 * outside. A test fills and saves `investments` first, then calls show, which loads a definition
 * and runs events until new figures are published and nothing is pending in the window. Only then
 * do shown, text and picture have that result to read. The `figures` counter, raised by the page's
 * signal, links the loading to the waiting.
 */
#pragma once
// The investment summary page in a window of the investment report book's engine, with its real
// calculations: showing a definition waits for the figures and for every queued calculation.
#include "Investments/Controllers/ORVInvestmentSummaryReportViewController.h"
#include "Reports/Public/ORVReportChartViews.h"
#include "app/Investments/InvestmentReportBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QCoreApplication>
#include <QFile>
#include <QMainWindow>
#include <gtest/gtest.h>

namespace investmenttest {

// The page in its window; `definition` is a summary of 2026 with monthly bars.
struct SummaryPageWindow {
    // Declared before `window`, which is built on this book's accounting engine: members are
    // destroyed in reverse order, so the book outlives the window.
    InvestmentReportBook investments;
    std::unique_ptr<reporttest::EngineWindow> window;
    ORVInvestmentSummaryReportViewController* page = new ORVInvestmentSummaryReportViewController;
    // A count rather than a flag, so a wait can tell a new publication from an earlier one:
    // starting at 2, it waits for 3.
    int figures = 0;

    SummaryPageWindow()
    {
        // The chart colours by name, as the reports module registers them when the program starts.
        orvchart::registerChartColors();
        window = std::make_unique<reporttest::EngineWindow>(investments.book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(1000, 860);
        // The lambda keeps `this`, so the object must stay where it was built; the unique_ptr
        // member and the declared destructor rule out copies and moves.
        QObject::connect(page, &ORVInvestmentSummaryReportViewController::figuresPublished, page, [this] { ++figures; });
    }
    ~SummaryPageWindow()
    {
        // Posted events are delivered while the window and page still exist, then the window goes.
        EXPECT_TRUE(apptest::waitForPostedEvents());
        window.reset();
    }
    ORVCAccountingReportDefinitionRef definition(QStringList accountIDs = {}) const
    {
        auto configuration = investments.configuration(accountIDs);
        auto months = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        months->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
        configuration->setBarDateRange(months);
        return std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Investment Summary"),
                                                                ORVCAccountingSecuritySummaryReportType, configuration);
    }
    bool settled() const { return window->pendingOperations() == 0; }
    bool show(const ORVCAccountingReportDefinitionRef& shown)
    {
        // Read before the load, so figures published during the load call itself count too.
        const int before = figures;
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(shown));
        window->window()->show();
        // Both conditions are needed: an idle window alone could be seen before any work began,
        // and new figures alone could leave calculations queued.
        return apptest::processEventsUntil([&] { return figures > before && settled(); });
    }
    bool refreshAgain()
    {
        const int before = figures;
        page->setNeedsRefreshDataForViewIncludeChildren(false, true);
        return apptest::processEventsUntil([&] { return figures > before && settled(); });
    }
    QStringList shownNames() const
    {
        QStringList names;
        for (const auto& group : page->roiContainers())
            names << group->name();
        return names;
    }
    // The first group of that name, or null when there is none, so callers check the result before
    // using it.
    ORVInvestmentSummaryReportROIContainer::Ref shown(const QString& name) const
    {
        for (const auto& group : page->roiContainers())
            if (group->name() == name)
                return group;
        return nullptr;
    }
    QString text(const char* key) const { return page->ownerValueForKey(QString::fromLatin1(key)).toString(); }
    // Returns the text of the dump written with the picture, or an empty string if the dump cannot
    // be opened.
    QString picture(const char* name) const
    {
        EXPECT_TRUE(apptest::waitForPostedEvents());
        const auto rendered = apptest::renderWidget(window->window(), QStringLiteral("Investments/%1").arg(QString::fromLatin1(name)));
        EXPECT_FALSE(rendered.picture.isEmpty());
        QFile dumpFile(rendered.dump);
        return dumpFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(dumpFile.readAll()) : QString();
    }
};

} // namespace investmenttest
