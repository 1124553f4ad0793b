#pragma once
// What the export assistant's steps read of the document: the rows of the account (or tax
// category) list, the range of the document's transactions, the tax years to offer, and the
// currencies of chosen accounts. Each call works on the context's queue and answers values only.
#include "platform/Date.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class ORVCAccountingContext;

// One row of an account step's list.
struct ORVExportAccountInfo {
    bool selected = false;
    QString name;
    QString accountID;
};

class ORVExportAssistantPresenter {
public:
    explicit ORVExportAssistantPresenter(std::shared_ptr<ORVCAccountingContext> context) : m_context(std::move(context)) {}

    // With categories: every active category that has a tax code (nil, not empty, leaves one out),
    // by its full name. Otherwise every source account, hidden ones too, by its name. All unticked.
    QList<ORVExportAccountInfo> availableAccounts(bool selectsCategories) const;

    // From `now` back to the oldest transaction of any source account and on to the newest.
    std::pair<orv::Date, orv::Date> transactionDateRange(orv::Date now) const;

    // The first of January of this year and of every earlier year down to the year after the
    // oldest transaction of an active source account, then that oldest date itself (or `now`'s
    // year alone when nothing is older).
    QList<orv::Date> orderedTaxYears(orv::Date now) const;
    // The year of each date in the context's calendar ("2023").
    QStringList taxYearTitles(const QList<orv::Date>& taxYears) const;
    // The first instant of the year after the date's.
    orv::Date startOfFollowingYear(orv::Date date) const;
    qint64 yearOfDate(orv::Date date) const;

    // How many different currencies the accounts among the ids hold (categories hold none).
    int numberOfCurrencies(const QStringList& accountIDs) const;
    // The unique ids of every category of the document.
    QStringList allCategoryIDs() const;

private:
    std::shared_ptr<ORVCAccountingContext> m_context;
};
