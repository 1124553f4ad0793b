#pragma once
// The transitions the bill-payment assistants' steps and actions send: the contract with their
// states files.
#include <QString>

namespace ORVPaymentTransitions {
inline const QString continueOn = QStringLiteral("continue");
inline const QString done = QStringLiteral("done");
inline const QString submitAgain = QStringLiteral("submit-again");
inline const QString submitNew = QStringLiteral("submit-new");
inline const QString cancelPayment = QStringLiteral("cancel-payment");
inline const QString collectCredentials = QStringLiteral("collect-credentials");
inline const QString presentError = QStringLiteral("present-error");
inline const QString changeAccount = QStringLiteral("change-account");
inline const QString splitTransaction = QStringLiteral("split-transaction");
inline const QString requestPayee = QStringLiteral("request-payee");
inline const QString activateAccount = QStringLiteral("activate-account");
inline const QString editPayeeInfo = QStringLiteral("edit-payee-info");
inline const QString changeInfo = QStringLiteral("change-info");
} // namespace ORVPaymentTransitions
