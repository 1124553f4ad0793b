#pragma once
// The accounting model's error domain, the user-information keys exported with it and the
// codes of its errors. One numbering serves the whole model.

#include <QString>

inline const QString kORVAccountModelErrorsDomain = QStringLiteral("ORVAccountModelErrorsDomain");
inline const QString kORVAccountModelErrorsAccountKey = QStringLiteral("ORVAccountModelErrorsAccountKey");
// Stored documents and other clients use this key without the prefix the other keys carry.
inline const QString kORVAccountModelErrorsParentAccountKey = QStringLiteral("AccountModelErrorsParentAccountKey");
inline const QString kORVAccountModelErrorsSecurityKey = QStringLiteral("ORVAccountModelErrorsSecurityKey");

enum ORVAccountModelErrorCode : qint64 {
    ORVAccountModelErrorInvalidName = 1,
    ORVAccountModelErrorNameNotUnique = 2,
    ORVAccountModelErrorInvalidParent = 3,
    ORVAccountModelErrorInvalidPassword = 4,
    ORVAccountModelErrorCurrencyMismatch = 5,
    ORVAccountModelErrorSecurityNotAllowed = 6,
    ORVAccountModelErrorInvalidSecuritySymbol = 8,
    ORVAccountModelErrorInvalidTagName = 9,
    ORVAccountModelErrorCurrencyNameInUse = 1013,
    ORVAccountModelErrorCurrencyNameEmpty = 1014,
    ORVAccountModelErrorCurrencyCodeInUse = 1015,
    ORVAccountModelErrorCurrencyCodeEmpty = 1016,
    ORVAccountModelErrorUniqueIdInUse = 1017,
    ORVAccountModelErrorCurrencyUsedBySecurities = 1019,
    ORVAccountModelErrorCurrencyUsedByBudgets = 1020,
    ORVAccountModelErrorDataStoreNotUnlocked = 1025,
    ORVAccountModelErrorCurrencyUsedByTemplates = 1026,
    ORVAccountModelErrorTagNameNotUnique = 1029,
    ORVAccountModelErrorCurrencyUsedByAccounts = 1031,
    ORVAccountModelErrorCurrencyUsedByTransactions = 1032,
    ORVAccountModelErrorSecurityInUse = 1034,
    // An amount, rate, number of shares or price that is not a number (or is infinite).
    ORVAccountModelErrorNotANumber = 1040,
};
