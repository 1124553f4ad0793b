#pragma once
// What the setup assistant's steps and actions read and do of their session (its configuration,
// its data, its document and its accounting context) and the nested sessions they push, so that
// steps and actions include no model header.
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/Error.h"
#include "platform/Operation.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

namespace ORVDocumentSetupSessionPresenter {

// The first transition, by the session configuration's source origin.
QString firstTransition(ORVMAssistantSession& session);
// Prepares the session's document with the session's configuration; no with the error in words
// (none without a document).
[[nodiscard]] bool prepareDocument(ORVMAssistantSession& session, orv::Error* error = nullptr);

// ---- The source of the data ----
// The configuration's origin becomes a fresh start (1), a cloud-sync document (4), an upgrade
// (5) or imported files (2).
void chooseStartFresh(ORVMAssistantSession& session);
void chooseCloudSync(ORVMAssistantSession& session);
void chooseUpgrade(ORVMAssistantSession& session);
void chooseImportFiles(ORVMAssistantSession& session);
bool isUpgrading(ORVMAssistantSession& session);
// The type identifiers the open panel accepts for the origin: QIF, QMTF, OFX and CSV for imports
// (2 and 3), the migrator's older types for an upgrade (5), none (any file) for the others.
QStringList importableTypes(ORVMAssistantSession& session);
// The older types the environment's migrator reads; none without a migrator.
QStringList migratableTypes();
// The file name patterns ("*.qif") of types; of an upgrade's packages when `packages`.
QStringList fileNamePatternsForTypes(const QStringList& types, bool packages);
// The package extensions of types (lower case, without the dot), in the type table's order.
QStringList packageExtensionsForTypes(const QStringList& types);

QList<QUrl> sourceURLs(ORVMAssistantSession& session);
void setSourceURLs(ORVMAssistantSession& session, const QList<QUrl>& files);
quint64 importSource(ORVMAssistantSession& session);
void setImportSource(ORVMAssistantSession& session, quint64 source);

// ---- Categories, currency and fiscal year ----
void chooseHomeCategories(ORVMAssistantSession& session);
void chooseBusinessCategories(ORVMAssistantSession& session);
// Whether the session's accounting context has active source accounts (no without a context).
bool hasActiveSourceAccounts(ORVMAssistantSession& session);
// Whether the session's accounting context has active top-level categories.
bool hasTopLevelCategories(ORVMAssistantSession& session);
// The common currencies as (code, name), in their order.
QList<std::pair<QString, QString>> commonCurrencies();
// The configuration's currency code.
QString configuredCurrencyCode(ORVMAssistantSession& session);
// Sets the configuration's currency to the currency of the code; no for a code none has.
bool setConfiguredCurrencyCode(ORVMAssistantSession& session, const QString& code);
// The configuration's fiscal year start (month 1...12, day) and the days of its month.
struct FiscalYearStart {
    unsigned month = 1;
    unsigned day = 1;
    unsigned daysInMonth = 31;
};
FiscalYearStart configuredFiscalYearStart(ORVMAssistantSession& session);
// Records the user's choice (clamped to the month's length).
void setConfiguredFiscalYearStart(ORVMAssistantSession& session, unsigned month, unsigned day);

// ---- Account classes ----
// One row per active account by name: its name, the classes of its subtype (code, display name)
// and its class.
struct AccountClassRow {
    QString name;
    QString accountID;
    quint64 accountSubType = 0;
    quint64 accountClass = 0;
    quint64 originalAccountClass = 0;
    QList<std::pair<quint64, QString>> choices;
};
QList<AccountClassRow> accountClassRows(ORVMAssistantSession& session);
// Applies the changed rows in the session's context and commits, all or nothing; no with the
// error in words.
[[nodiscard]] bool applyAccountClasses(ORVMAssistantSession& session, const QList<AccountClassRow>& rows, orv::Error* error = nullptr);

// ---- Standard reports ----
// Whether the step that makes the standard reports is offered: the configuration's origin, the
// context's active accounts, and a report they call for that this session has not made yet.
bool offersDefaultReports(ORVMAssistantSession& session);
// The operation that makes the standard reports on the session's input queue (those the session
// made already left out), with the document's display currency read here on the main thread.
std::shared_ptr<orv::Operation> makeDefaultReportsOperation(ORVMAssistantSession& session);
// The operation's failure (its work's, or the failed save of the input queue's context after it),
// or a null error when the reports were made; the kinds made are kept in the session
// ("defaultReportsMade").
orv::Error finishDefaultReportsOperation(ORVMAssistantSession& session, const std::shared_ptr<orv::Operation>& operation);

// ---- Saving ----
QUrl destinationURL(ORVMAssistantSession& session);
void forgetDestinationURL(ORVMAssistantSession& session);

// ---- The search for older documents ----
// Whether there is anything to look for (a migrator with package types).
bool canSearchForOlderDocuments();
// Starts the search, kept in the session under "migratableDocumentsMetadataQuery" until it
// answers; `answer` hears on the main thread whether an older document counts, after the search
// has left the session. It is not called when the session is gone.
void startOlderDocumentSearch(const std::shared_ptr<ORVMAssistantSession>& session, std::function<void(bool found)> answer);

// ---- What the accounts still lack ----
// Whether the collect-address ("account-collect-address") and select-existing
// ("account-select-existing") assistants' resources are there.
bool hasCollectAddressAssistant();
bool hasSelectExistingAssistant();
// Finds the real-estate accounts without an address and the mortgages and home-equity lines
// without the property that secures them, hidden ones included, by name, and keeps the list in
// the session ("accountIDsMissingAddresses", "unlinkedLoanAccountIDs"); `available` no keeps an
// empty list (the assistant that would ask is missing).
QStringList findAccountsMissingAddresses(ORVMAssistantSession& session, bool available);
QStringList findUnlinkedLoans(ORVMAssistantSession& session, bool available);
// The lists as the session keeps them.
QStringList accountIDsMissingAddresses(ORVMAssistantSession& session);
void setAccountIDsMissingAddresses(ORVMAssistantSession& session, const QStringList& ids);
QStringList unlinkedLoanAccountIDs(ORVMAssistantSession& session);
void setUnlinkedLoanAccountIDs(ORVMAssistantSession& session, const QStringList& ids);
// Whether an active property has an address in the United States, and the name of the first.
bool hasPropertyInTheUnitedStates(ORVMAssistantSession& session);
QString firstPropertyInTheUnitedStates(ORVMAssistantSession& session);
// The collect-address assistant for the account in a new main-queue child of the session's
// context (none without a context); it commits the address into the session's context.
ORVMAssistantSessionPtr makeCollectAddressSession(ORVMAssistantSession& session, const QString& accountID, bool moreComing);
// The select-existing assistant in the session's context for choosing the one property (class 2)
// that secures the loan.
ORVMAssistantSessionPtr makeSelectPropertySession(ORVMAssistantSession& session, const QString& loanID);
// The accounts chosen in a select-existing assistant, in a fixed order.
QStringList selectedAccountIDs(ORVMAssistantSession& selectSession);
// Links the loan to the property in the session's context, out of the user's groups, committed;
// no with the error in words.
[[nodiscard]] bool linkLoanToProperty(ORVMAssistantSession& session, const QString& loanID, const QString& propertyID,
                                      orv::Error* error = nullptr);

// ---- Nested assistants ----
// Whether the account-setup assistant's resources are there ("account-setup-assistant").
bool hasAccountSetupAssistant();
// The account-setup assistant on the session's document and context, with batch setup on.
ORVMAssistantSessionPtr makeAccountSetupSession(ORVMAssistantSession& session);
// The file-import assistant on the configuration's files, this session's context and queue, with
// the switches of a new document: new accounts, transfers matched, no import rules, the bank's
// categories (whatever the user's defaults say).
ORVMAssistantSessionPtr makeFileImportSession(ORVMAssistantSession& session);

} // namespace ORVDocumentSetupSessionPresenter
