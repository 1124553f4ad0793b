#pragma once
// Documents for the application's tests: accounts added to an open document, saved packages, and a
// sample household book with something of every kind a module shows (accounts of several classes,
// categories, transactions, a budget, a security and a loan). Model writes go through the
// document's own context and are committed, as a person's edits would be.
#include "Shell/Public/ORVDocument.h"

#include "platform/Error.h"

#include <QStringList>
#include <QUrl>

namespace apptest {

// Inserts dollar checking accounts with the names and commits them.
bool addAccounts(ORVDocument& document, const QStringList& names, orv::Error* error);

// A saved package holding the accounts, made through a document of its own (then closed).
QUrl makePackage(const QString& folder, const QString& name, const QStringList& accounts);

// The same, its store locked by `passcode`: opening it asks for the passcode.
QUrl makeLockedPackage(const QString& folder, const QString& name, const QStringList& accounts, const QString& passcode);

// What the sample book holds, by name, so that tests can look for it.
struct SampleBook {
    static inline const QString checking = QStringLiteral("Everyday Checking");
    static inline const QString savings = QStringLiteral("Rainy Day Savings");
    static inline const QString creditCard = QStringLiteral("Visa Rewards");
    static inline const QString brokerage = QStringLiteral("Brokerage");
    static inline const QString mortgage = QStringLiteral("Home Mortgage");
    static inline const QString salary = QStringLiteral("Salary");
    static inline const QString groceries = QStringLiteral("Groceries");
    static inline const QString rent = QStringLiteral("Rent");
    static inline const QString budget = QStringLiteral("Household");
    static inline const QString securityName = QStringLiteral("Acme Corporation");
    static inline const QString securitySymbol = QStringLiteral("ACME");
    // Salary paid into checking, groceries on the card, rent from checking: title and amount as
    // seen from the account (deposits positive).
    struct Booking {
        QString title;
        QString account;
        QString category;
        const char* amount;
        int day; // of January 2026
    };
    static QList<Booking> bookings();
    // Every account and category of the book, sorted as the account list shows them.
    static QStringList accountNames();

    // Fills an open, writable document with the book and commits it; false with the error.
    static bool fill(ORVDocument& document, orv::Error* error);
};

} // namespace apptest
