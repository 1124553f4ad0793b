#pragma once
// An accounting-shaped fixture: accounts with parents and children, transactions with line
// items, tags, securities with security line items, templates with selectors.

#include "FixtureStore.h"

#include <QDateTime>

namespace orvtest {

struct AccountingFixture {
    AccountingFixture();

    QDateTime date(int month, int day) const { return QDateTime(QDate(2024, month, day), QTime(0, 0), Qt::UTC); }

    FixtureStore store;
    QHash<QString, std::shared_ptr<FixtureObject>> objects; // by a short name: "a1", "t4", "g1", ...
};

} // namespace orvtest
