#pragma once
// What the source list's presenter factories read of the model: the names and classes of accounts,
// budgets, groups and saved reports an item stands for, the page an account class opens, the table
// of report types (page, editor and icon of each) and a report definition as the bytes an item
// carries. Main thread, in the context given (none answers nothing).
#include "SourceList/Public/ORVDisplayableItemPresenterFactory.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingBudget;
class ORVCAccountingPrimaryAccount;
class ORVCAccountingReportDefinition;

namespace ORVFeaturePresenterFactoryReads {

// The name of the group of the id; none when the context has no such group.
std::optional<QString> groupName(const ORVAccountingContextRef& context, const QString& identifier);

// ---- Accounts ----
struct Account {
    QString uniqueID;
    quint64 accountClass = 0;
    QString fullName;
};
std::optional<Account> account(const ORVCAccountingPrimaryAccount* account);
std::optional<Account> accountForID(const ORVAccountingContextRef& context, const QString& accountID);
// The full name of any account or category of the id; none when the context has no such account.
std::optional<QString> accountBaseFullName(const ORVAccountingContextRef& context, const QString& accountID);
// The page an account of the class opens: its own kind of account page, the real-estate page,
// the page of another asset, or the account page of a mortgage or home equity line.
enum class AccountPage {
    Account,
    RealEstate,
    OtherAsset,
    MortgageOrHomeEquity
};
AccountPage accountPageForClass(quint64 accountClass);
// The base name of the account class's icon; empty for a class without one.
QString iconBaseNameForAccountClass(quint64 accountClass);

// ---- Budgets ----
struct Budget {
    QString uniqueID;
    bool cashFlow = false;
};
std::optional<Budget> budget(const ORVCAccountingBudget* budget);
std::optional<QString> budgetName(const ORVAccountingContextRef& context, const QString& budgetID);

// ---- Reports ----
// One row of the report types: the type, its page's and its editor's class names, its icon.
struct ReportType {
    QString reportType;
    QString pageClassName;
    QString editorClassName;
    QString iconBaseName;
};
const QList<ReportType>& reportTypes();
// Whether the type is the interval spending report's (its editor shows the intervals).
bool isIntervalSpendingReportType(const QString& reportType);
struct Report {
    QString uniqueID; // empty while unsaved
    QString type;
    QString name;
};
// Empty for none.
Report report(const std::shared_ptr<ORVCAccountingReportDefinition>& definition);
// The definition as the bytes an item carries; empty when it cannot be written.
QByteArray archivedReport(const std::shared_ptr<ORVCAccountingReportDefinition>& definition);
// The definition of such bytes; null when they hold none.
std::shared_ptr<ORVCAccountingReportDefinition> unarchivedReport(const QByteArray& data);
// The current name of the saved report of the id; none when the context has no such report.
std::optional<QString> savedReportName(const ORVAccountingContextRef& context, const QString& reportID);

} // namespace ORVFeaturePresenterFactoryReads
