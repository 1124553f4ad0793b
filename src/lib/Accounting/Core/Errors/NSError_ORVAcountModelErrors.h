#pragma once
// Makers of the model errors shown to users: domain kORVAccountModelErrorsDomain, a code, and
// localized description, failure reason and recovery suggestion where the error has them.
// None fails. A subject given as null leaves its id key out of the user information.

#include "Accounting/Core/Errors/ORVAccountModelErrorSecurity.h"
#include "Accounting/Core/Errors/ORVAccountModelErrorSubject.h"
#include "platform/Error.h"

#include <QUrl>

orv::Error orvMakeErrorInvaidParentAccount(const ORVAccountModelErrorSubject* parent,
                                           const ORVAccountModelErrorSubject* account);
orv::Error orvMakeErrorNonUniqueAccountName(const QString& name, const ORVAccountModelErrorSubject* account, bool global);
orv::Error orvMakeErrorInvalidAccountName(const QString& name, const ORVAccountModelErrorSubject* account);
orv::Error orvMakeErrorEmptyAccountName(const QString& name, const ORVAccountModelErrorSubject* account);
orv::Error orvMakeErrorNilDateForTransaction(const ORVAccountModelErrorSubject* transaction);
orv::Error orvMakeErrorMissingSecurityForTransactionType(const QString& transactionTypeName);
orv::Error orvMakeErrorSecurityAccountMismatch(const ORVAccountModelErrorSecurity* security,
                                               const ORVAccountModelErrorSubject* account);
orv::Error orvMakeErrorSecurityTransactionTypeMismatch(const ORVAccountModelErrorSecurity* security,
                                                       const QString& transactionTypeName);
orv::Error orvMakeErrorSecurityCurrencyMismatch(const ORVAccountModelErrorSecurity* security,
                                                const QString& currencyName);
orv::Error orvMakeErrorCannotDeleteSecurity(const ORVAccountModelErrorSecurity* security);
// symbol: nullptr for a missing symbol.
orv::Error orvMakeErrorInvalidSecuritySymbol(const QString* symbol, const ORVAccountModelErrorSecurity* security);
// The reason code becomes the error's code.
orv::Error orvMakeErrorCannotDeleteCurrency(const QString& currencyName, qint64 reason);
orv::Error orvMakeErrorInvalidPasswordForPackageAtURL(const QUrl& documentURL);
orv::Error orvMakeErrorNonUniqueTagName(const QString& name);
orv::Error orvMakeErrorInvalidTagName(const QString& name);
// key: the plain key of the amount, rate, shares or price refused ("transactionAmount").
orv::Error orvMakeErrorNotANumber(const QString& key);
