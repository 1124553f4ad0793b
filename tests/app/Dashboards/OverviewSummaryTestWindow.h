#pragma once
// The overview page of a report book in a window on the book's engine, "now" pinned to 15 March
// 2026, 10:00: shown, refreshed and waited for, with the overview's settings and budgets stored
// through the book's context; the charts' colours are the report module's.
#include "Dashboards/Controllers/ORVOverviewSummaryViewController.h"
#include "Dashboards/ORVDashboardsModule.h"
#include "Reports/ORVReportsModule.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Support/AppTestEvents.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVPersistedReportSettings.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"

#include <QDateTime>
#include <QMainWindow>
#include <gtest/gtest.h>

inline orv::Date overviewPageLocal(int year, int month, int day, int hour = 0)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

inline const orv::Date overviewPageNow = overviewPageLocal(2026, 3, 15, 10);

// The overview of a report book in a window on its engine, now pinned to 15 March 2026.
struct OverviewWindow {
    reporttest::Book book;
    std::unique_ptr<reporttest::EngineWindow> window;
    ORVOverviewSummaryViewController* page = new ORVOverviewSummaryViewController;
    QStringList published;

    OverviewWindow()
    {
        ORVApplicationEnvironment environment;
        ORVDashboardsModule::registerModule(environment);
        ORVReportsModule::registerModule(environment); // the charts' named colours
        page->setClock([] { return overviewPageNow; });
        window = std::make_unique<reporttest::EngineWindow>(book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(820, 880); // the screen holds it; the page scrolls
        QObject::connect(page, &ORVOverviewSummaryViewController::resultsPublished, page,
                         [this](const QString& section) { published.append(section); });
    }
    ~OverviewWindow() { window.reset(); }

    // Shows the page and waits for its first run to end.
    bool show()
    {
        page->loadDataForDisplayableItem(ORVSummaryPresenterFactory::makeDisplayableItemForOverviewSummary());
        window->window()->show();
        return finished(1);
    }
    bool finished(int runs)
    {
        return apptest::processEventsUntil(
            [&] { return published.count(QStringLiteral("bars")) >= runs && window->pendingOperations() == 0; });
    }
    bool refresh()
    {
        const int runs = int(published.count(QStringLiteral("bars")));
        page->setNeedsRefreshDataForViewIncludeChildren(false, true);
        return finished(runs + 1);
    }
    void storeSettings(const std::function<void(ORVOverviewSummarySettings&)>& change)
    {
        book.perform([&] {
            const auto settings = ORVAccountingContextUIState::persistedReportSettings(*book.context);
            change(*settings->overviewSettings());
            orv::Error error;
            EXPECT_TRUE(ORVAccountingContextUIState::setPersistedReportSettings(*book.context, *settings, &error));
            EXPECT_TRUE(book.context->commitStoreAttributes(&error)) << error.debugDescription().toStdString();
        });
    }
    QString budget(const char* name)
    {
        QString id;
        book.perform([&] {
            orv::Error error;
            const auto made = ORVCAccountingBudget::insertNewBudgetWithName(QString::fromLatin1(name), false, book.usd, std::nullopt,
                                                                            QString(), book.moc(), &error);
            EXPECT_TRUE(made) << error.debugDescription().toStdString();
            id = made ? made->uniqueID() : QString();
        });
        EXPECT_TRUE(book.save());
        return id;
    }
};
