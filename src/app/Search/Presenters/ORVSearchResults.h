#pragma once
// The sections of the search page and the merge of each quarter the search delivers into them.
// A section is one account's line items, newest transaction first; sections are sorted by account
// name ignoring case. A delivery replaces, in each account's section, exactly the rows of the
// delivered quarter (the section's window for it) by the delivered ones: rows gone from the
// results are removed, new ones inserted at their place, kept ones replaced; a section left
// without rows goes, an account with its first hits gets a section at its alphabetical place. So
// a new search replaces the old results quarter by quarter instead of blanking the list.
//
// Line items live in the page's read-only main-queue context; an id whose line item has been
// deleted since the search read it is skipped, and rows whose transaction went are dropped at
// their account's next delivery. Main thread.
#include "Search/Presenters/ORVSearchOperationDelegate.h"

#include "platform/Date.h"

#include <QList>
#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingLineItem;

// One section of the page: an account and its line items shown.
struct ORVSearchAccountResult {
    QString accountID;
    QString accountName;
    QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems;
    // Each row's transaction date as it was merged (newest first), so that finding an interval's
    // rows needs no model reads.
    QList<orv::Date> lineItemDates;

    bool isEquivalentForLayoutTo(const ORVSearchAccountResult& other) const { return accountID == other.accountID; }
};

class ORVSearchResults {
public:
    explicit ORVSearchResults(std::shared_ptr<ORVCAccountingContext> context = nullptr);

    const std::shared_ptr<ORVCAccountingContext>& context() const { return m_context; }
    void setContext(const std::shared_ptr<ORVCAccountingContext>& context) { m_context = context; }

    const QList<ORVSearchAccountResult>& sections() const { return m_sections; }
    const ORVSearchAccountResult* section(qint64 index) const;
    // Every section's rows together.
    qint64 resultCount() const;

    // Merges one quarter's results (from `startDate` included to `endDate` excluded).
    void mergeDelivery(const QList<ORVSearchOperationAccountResult>& results, const orv::Date& startDate, const orv::Date& endDate);

    // The status line: "Searching… N results in M accounts" while searches run, else "Found …".
    QString summaryText(bool searching) const;
    static QString summaryText(bool searching, qint64 results, qint64 accounts);

    // Where a window for the interval lies in the rows (dated newest first): its first index and
    // its length. Rows on or after the end are passed over; the window holds the rows from the
    // first before the end on, up to the first before the start. No row before the end: an empty
    // window at the end of the list. On the context's queue.
    struct Window {
        qsizetype first = 0;
        qsizetype length = 0;
    };
    static Window windowForInterval(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems, const orv::Date& startDate,
                                    const orv::Date& endDate);
    // The same over the rows' dates (newest first), found by bisection.
    static Window windowForInterval(const QList<orv::Date>& dates, const orv::Date& startDate, const orv::Date& endDate);

private:
    struct Found {
        QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems;
        QList<orv::Date> dates;
    };
    Found lineItemsForIDs(const QList<orv::ManagedObjectID>& ids) const;
    static void mergeWindow(ORVSearchAccountResult& section, const Found& found, const orv::Date& startDate, const orv::Date& endDate);
    void insertNewSections(QList<ORVSearchAccountResult> added);

    std::shared_ptr<ORVCAccountingContext> m_context;
    QList<ORVSearchAccountResult> m_sections;
};
