#pragma once
// A document for the sidebar's tests: account groups three deep, hidden accounts, a group of hidden
// accounts only and an empty group, a real-estate asset with a hidden mortgage and one without a
// loan, a mortgage without collateral, accounts in three currencies (the euro with a rate to the
// dollar, the pound without), budgets and reports in and out of groups, and organisations with and
// without home sites. The dollar is the display currency. Model writes go through the document's
// own context and are committed, as a person's edits would be.
#include "Shell/Public/ORVDocument.h"

#include "platform/Error.h"

#include <QAbstractItemModel>
#include <QString>
#include <QUrl>

namespace apptest {

// The first row of a sidebar (or any tree) whose text is the title, searched depth first; an
// invalid index when there is none.
inline QModelIndex findRowTitled(const QAbstractItemModel* model, const QString& title, const QModelIndex& parent = {})
{
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == title)
            return index;
        if (const QModelIndex below = findRowTitled(model, title, index); below.isValid())
            return below;
    }
    return {};
}

struct SourceListBook {
    // Account groups (names; their unique ids are the names in upper case, spaces as dashes,
    // prefixed "G-").
    static inline const QString household = QStringLiteral("Household"); // top level
    static inline const QString savingsGoals = QStringLiteral("Savings Goals"); // in Household
    static inline const QString travelFund = QStringLiteral("Travel Fund"); // in Savings Goals
    static inline const QString property = QStringLiteral("Property"); // top level
    static inline const QString closed = QStringLiteral("Closed"); // hidden accounts only
    static inline const QString emptyGroup = QStringLiteral("Empty"); // no members
    static inline const QString abroad = QStringLiteral("Abroad"); // a pound account without rate
    // Accounts, their group and balance.
    static inline const QString checking = QStringLiteral("Checking"); // Household, 1,000.00 USD
    static inline const QString savings = QStringLiteral("Savings"); // Savings Goals, 2,500.00 USD
    static inline const QString oldSavings = QStringLiteral("Old Savings"); // Savings Goals, hidden, 40.00 USD
    static inline const QString euroSavings = QStringLiteral("Euro Savings"); // Travel Fund, 100.00 EUR (rate 1.1)
    static inline const QString house = QStringLiteral("House"); // Property, real estate, 300,000.00
    static inline const QString homeMortgage = QStringLiteral("Home Mortgage"); // hidden, collateral of House, -200,000.00
    static inline const QString cabin = QStringLiteral("Cabin"); // Property, real estate, 80,000.00
    static inline const QString oldChecking = QStringLiteral("Old Checking"); // Closed, hidden, 15.00
    static inline const QString poundAccount = QStringLiteral("Pound Account"); // Abroad, 50.00 GBP (no rate)
    static inline const QString pettyCash = QStringLiteral("Petty Cash"); // Abroad, 20.00 USD
    static inline const QString boatLoan = QStringLiteral("Boat Loan"); // no group, mortgage without collateral, -5,000.00
    static inline const QString walletCash = QStringLiteral("Wallet"); // no group, 12.50 USD
    // Budgets and reports.
    static inline const QString plans = QStringLiteral("Plans"); // budget group
    static inline const QString householdBudget = QStringLiteral("Household Budget"); // in Plans
    static inline const QString vacationBudget = QStringLiteral("Vacation"); // in no group
    static inline const QString netWorth = QStringLiteral("Net Worth"); // in the top-level reports group
    static inline const QString laterReport = QStringLiteral("Worth Later"); // in no group
    // Organisations.
    static inline const QString harborBank = QStringLiteral("First Harbor Bank"); // home site, holds Checking
    static inline const QString harborSite = QStringLiteral("https://www.firstharbor.example/");
    static inline const QString creditUnion = QStringLiteral("Quiet Credit Union"); // no home site, holds Savings
    static inline const QString shutteredBank = QStringLiteral("Shuttered Bank"); // home site, only Old Checking
    static inline const QString shutteredSite = QStringLiteral("https://shuttered.example/");

    // The unique id of a group made here.
    static QString groupID(const QString& name);

    // Fills an open, writable document and commits it; false with the error.
    static bool fill(ORVDocument& document, orv::Error* error);
    // A saved package of the book, made through a document of its own (then closed); empty on failure.
    static QUrl makePackage(const QString& folder, const QString& name);
};

} // namespace apptest
