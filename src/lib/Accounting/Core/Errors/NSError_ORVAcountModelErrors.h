#pragma once
// Makers of the model errors shown to users: domain kORVAccountModelErrorsDomain, a code, and
// localized description, failure reason and recovery suggestion where the error has them.
// None fails. A subject given as null leaves its id key out of the user information.

#include "Accounting/Core/Errors/ORVAccountModelErrorSecurity.h"
#include "Accounting/Core/Errors/ORVAccountModelErrorSubject.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"

#include <QUrl>

ORV_ACCOUNTING_TESTS_EXPORT orv::Error orvMakeErrorInvaidParentAccount(const ORVAccountModelErrorSubject* parent,
                                                                       const ORVAccountModelErrorSubject* account);
ORV_ACCOUNTING_TESTS_EXPORT orv::Error orvMakeErrorNonUniqueAccountName(const QString& name, const ORVAccountModelErrorSubject* account,
                                                                        bool global);
ORV_ACCOUNTING_TESTS_EXPORT orv::Error orvMakeErrorInvalidAccountName(const QString& name, const ORVAccountModelErrorSubject* account);
ORV_ACCOUNTING_TESTS_EXPORT orv::Error orvMakeErrorEmptyAccountName(const QString& name, const ORVAccountModelErrorSubject* account);
ORV_ACCOUNTING_TESTS_EXPORT orv::Error orvMakeErrorNilDateForTransaction(const ORVAccountModelErrorSubject* transaction);
ORV_ACCOUNTING_TESTS_EXPORT orv::Error orvMakeErrorMissingSecurityForTransactionType(const QString& transactionTypeName);
ORV_ACCOUNTING_TESTS_EXPORT orv::Error orvMakeErrorSecurityAccountMismatch(const ORVAccountModelErrorSecurity* security,
                                                                           const ORVAccountModelErrorSubject* account);
ORV_ACCOUNTING_TESTS_EXPORT orv::Error orvMakeErrorSecurityTransactionTypeMismatch(const ORVAccountModelErrorSecurity* security,
                                                                                   const QString& transactionTypeName);
ORV_ACCOUNTING_TESTS_EXPORT orv::Error orvMakeErrorSecurityCurrencyMismatch(const ORVAccountModelErrorSecurity* security,
                                                                            const QString& currencyName);
ORV_ACCOUNTING_TESTS_EXPORT orv::Error orvMakeErrorCannotDeleteSecurity(const ORVAccountModelErrorSecurity* security);
// symbol: nullptr for a missing symbol.
ORV_ACCOUNTING_TESTS_EXPORT orv::Error orvMakeErrorInvalidSecuritySymbol(const QString* symbol,
                                                                         const ORVAccountModelErrorSecurity* security);
// The reason code becomes the error's code.
ORV_ACCOUNTING_TESTS_EXPORT orv::Error orvMakeErrorCannotDeleteCurrency(const QString& currencyName, qint64 reason);
ORV_ACCOUNTING_TESTS_EXPORT orv::Error orvMakeErrorInvalidPasswordForPackageAtURL(const QUrl& documentURL);
ORV_ACCOUNTING_TESTS_EXPORT orv::Error orvMakeErrorNonUniqueTagName(const QString& name);
ORV_ACCOUNTING_TESTS_EXPORT orv::Error orvMakeErrorInvalidTagName(const QString& name);
// key: the plain key of the amount, rate, shares or price refused ("transactionAmount").
orv::Error orvMakeErrorNotANumber(const QString& key);
