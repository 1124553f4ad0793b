#pragma once
// The names of the application's assistant session makers, apart from the factory so that the
// commands that start an assistant by name need no model header. The factory
// (ORVAssistantSessionFactory.h) registers each in its table with the signature written beside it.
#include <QString>

// The names of the registered makers, in the order they are registered.
namespace ORVAssistantSessionMakers {
// (ORVDocument*, ORVDocumentConfigurationRef)
inline const QString documentSetup = QStringLiteral("sessionForDocument:setupWithConfiguration:");
// (ORVDocument*)
inline const QString documentStatus = QStringLiteral("sessionForDocumentStatus:");
// (QVariant configuration, QList<quint64> allowedClasses, ORVDocument*, ContextRef)
inline const QString accountSetup = QStringLiteral("sessionForAccountSetupWithConfiguration:allowedClasses:inDocument:accountingContext:");
// (QString primaryAccountID, ORVDocument*, ContextRef)
inline const QString accountConnectionStatus =
    QStringLiteral("sessionForAccountConnectionStatusWithPrimaryAccountID:inDocument:accountingContext:");
// (QString accountID, bool moreComing, ORVDocument*, ContextRef)
inline const QString collectAddress = QStringLiteral("sessionForCollectAddressForAccount:moreComing:inDocument:accountingContext:");
// (QVariant loanConfiguration, ContextRef)
inline const QString loanConfiguration = QStringLiteral("sessionForLoanConfiguration:accountingContext:");
// (AuthenticationControllerRef, QueueRef)
inline const QString identityDetails = QStringLiteral("sessionForIdentityDetailsWithAuthenticationController:operationQueue:");
inline const QString identityLogin = QStringLiteral("sessionForIdentityLoginWithAuthenticationController:operationQueue:");
// Called on the factory directly (not in the table): the development login test of the sites.
inline const QString bankServicesLoginTest = QStringLiteral("sessionForBankServicesLoginTest:accountingContext:operationQueue:");
// (ORVDocument*, ContextRef, QueueRef)
inline const QString syncSetup = QStringLiteral("sessionForSyncSetup:accountingContext:operationQueue:");
inline const QString syncStatus = QStringLiteral("sessionForSyncStatus:accountingContext:operationQueue:");
inline const QString syncOptions = QStringLiteral("sessionForSyncOptions:accountingContext:operationQueue:");
inline const QString syncDocumentsInDocument = QStringLiteral("sessionForSyncDocuments:accountingContext:operationQueue:");
// (AuthenticationControllerRef)
inline const QString syncDocuments = QStringLiteral("sessionForSyncDocuments:");
// (QList<QUrl> files, QString preferredAccountID, ContextRef, QueueRef)
inline const QString fileImport = QStringLiteral("sessionForFileImport:preferredAccountID:accountingContext:operationQueue:");
// (quint64 exportFormat, QString exportFileName, ContextRef, QueueRef): lent by the export module
// through the environment, not a maker of this factory.
inline const QString exportAssistant = QStringLiteral("sessionForExportWithConfiguration:accountingContext:operationQueue:");
// (ORVDocument*, ContextRef)
inline const QString newBudget = QStringLiteral("sessionForBudgetSetupWithDocument:accountingContext:");
// (QString budgetID, orv::Date effectiveDate, ORVDocument*, ContextRef)
inline const QString existingBudget = QStringLiteral("sessionForBudgetSetupWithID:effectiveDate:inDocument:accountingContext:");
// (QString budgetID, bool exists, orv::Date effectiveDate, ContextRef, QueueRef)
inline const QString budgetConfiguration =
    QStringLiteral("sessionForBudgetConfiguration:exists:effectiveDate:accountingContext:operationQueue:");
// (ORVDocument*, std::shared_ptr<ORVCAccountingOFXPayment> payment)
inline const QString paymentCancellation = QStringLiteral("sessionForPaymentCancellationWithDocument:payment:");
} // namespace ORVAssistantSessionMakers
