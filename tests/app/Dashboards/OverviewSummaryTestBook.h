#pragma once
// The overview's test book on the export tests' book (USD checking, savings, card and brokerage,
// a euro account, categories, one security): a pound account, a line of credit, an asset, real
// estate, helpers for schedules, tags, prices and rates, and a run of the overview's calculation
// on the test thread with a pinned "now" (15 March 2024, 10:00 local time).
#include "Dashboards/Presenters/ORVOverviewSummaryOperation.h"
#include "app/ImportExport/ExportTestBook.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

#include <QDateTime>

namespace overviewtest {

using exporttest::AccountRef;

// A time of a day in the local zone, which the documents' calendar uses.
inline orv::Date local(int year, int month, int day, int hour = 0)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

inline QString dayText(const orv::Date& date)
{
    return date.toQDateTime().toLocalTime().date().toString(Qt::ISODate);
}

inline QString amountText(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString() : QStringLiteral("none");
}

inline orv::Decimal dec(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

inline const orv::Date pinnedNow = local(2024, 3, 15, 10);

class Book : public exporttest::QIFExportBook {
protected:
    void SetUp() override;
    void TearDown() override;

    // A monthly schedule of the template from `account` to `other` (amount as the account sees it),
    // first due on `start`.
    void schedule(const AccountRef& account, const AccountRef& other, const char* amount, const orv::Date& start, const QString& title,
                  bool inReminders);
    std::shared_ptr<ORVCAccountingTag> tag(const char* name);
    // Tags the transaction's line items but the first (the account's own).
    void tagOthers(const std::shared_ptr<ORVCAccountingTransaction>& transaction, const QList<std::shared_ptr<ORVCAccountingTag>>& tags);
    void price(const std::shared_ptr<ORVCAccountingSecurity>& security, const orv::Date& date, const char* close);
    void rate(const std::shared_ptr<ORVCAccountingCurrency>& from, const char* value);
    // Commits the document's context.
    void save();
    // A configuration of exactly these accounts.
    std::shared_ptr<ORVCAccountingReportAccountConfiguration> accounts(const QList<AccountRef>& included);

    // A run over the configuration (none: the defaults), reminders up to 15 April, tags from
    // 15 February, the investment change against 15 February, the budget (null: none) over March.
    std::shared_ptr<ORVOverviewSummaryOperation>
    operation(const std::shared_ptr<ORVOverviewSummaryOperationConsumer>& consumer,
              const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& netWorth = nullptr, const QString& budgetID = QString());
    QVariant run(const std::shared_ptr<ORVOverviewSummaryOperation>& operation);

    std::shared_ptr<ORVCAccountingCurrency> gbp;
    AccountRef pounds, lineOfCredit, asset, realEstate;
};

} // namespace overviewtest
