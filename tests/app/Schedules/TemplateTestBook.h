#pragma once
// The template lists' test book, on the harness's sample book (today pinned to Monday 15 June 2026):
// "Rent" -1,200.00 monthly on the 1st from checking to Rent; "Payroll" +2,500.00 on the 1st and the
// 15th into checking from Salary, with an import rule; "Card Payment" +300.00 monthly, booked to
// the card with its line in checking; "Gym" -50.00 monthly, ended in 2025; the payees "Coffee"
// (Groceries, -4.50) and "Grocer" (an import rule, split over Groceries and Dining).
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class ORVCAccountingAccountBase;
class ORVCAccountingTransactionTemplate;

namespace templatetest {

inline orv::Date local(int year, int month, int day, int hour = 0)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0)));
}

inline orv::Decimal dec(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

inline const orv::Date pinnedNow = local(2026, 6, 15, 12);

struct Line {
    QString account; // empty: no account
    const char* amount;
};

struct Repeat {
    qint64 interval; // a calendar unit
    qint64 multiplier;
    orv::Date start;
};

class TemplateBook {
public:
    // A new untitled document holding the book, committed; false with a test failure.
    bool open();
    void close();
    ORVDocument& document() { return m_document; }
    const std::shared_ptr<ORVCAccountingContext>& context() const { return m_context; }

    // Runs on the document context's queue.
    void perform(const std::function<void()>& work);
    bool save();

    std::shared_ptr<ORVCAccountingAccountBase> account(const QString& name);
    std::shared_ptr<ORVCAccountingTransactionTemplate> templateTitled(const QString& title);

    // A scheduled template booked to `account`: the template's amount and its lines, each schedule
    // from `repeats` (the first one in the new set, the others added); committed and saved.
    std::shared_ptr<ORVCAccountingTransactionTemplate> schedule(const QString& title, const QString& account, const char* amount,
                                                                const QList<Line>& lines, const QList<Repeat>& repeats);
    // A template without schedules with its lines; saved.
    std::shared_ptr<ORVCAccountingTransactionTemplate> payee(const QString& title, const char* amount, const QList<Line>& lines);
    void addImportRule(const QString& title, const QString& expression);

    static inline const QString dining = QStringLiteral("Dining");

private:
    ORVDocument m_document;
    std::shared_ptr<ORVCAccountingContext> m_context;
};

} // namespace templatetest
