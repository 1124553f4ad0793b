/*
 * Opens a temporary accounting document, seeds it for bill-payment tests, then makes further
 * records and canned answers on request. The constructor opens the store and fills it inside the
 * context's block, and the outcome is kept for ready(). The record makers insert into that one
 * shared context through usd and extension, so they depend on a document that came up ready. The
 * transaction functions at the end touch no document: they wrap a payee, payment or model in an
 * answer with a status.
 */
#include "lib/Finance/Support/PaymentDocument.h"
#include "lib/Finance/Support/FinanceDocumentOpening.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentExtension.h"
#include "BankServices/OFX/ORVCOFXTransactionResponse.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvtest {

// A test checks ready() before anything else, since perform() and payments() dereference context
// and extension without testing them. When the document does not open, the constructor returns
// early and m_ready keeps its initial false.
PaymentDocument::PaymentDocument()
{
    const QList<ORVCAccountingDataStoreExtensionRef> extensions{std::make_shared<ORVCAccountingImportExtension>(),
                                                                std::make_shared<ORVCAccountingPaymentExtension>()};
    if (!openFinanceTestDocument(folder.path(), extensions, dataStore, coordinator, context))
        return;
    bool made = false;
    perform([&] {
        context->setContextCalendar(orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US")));
        usd = context->insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"), QString());
        made = usd && ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(context->managedObjectContext());
        extension = paymentContextExtension(*context);
    });
    m_ready = made && extension;
}

PaymentDocument::~PaymentDocument()
{
    if (context)
        perform([&] {
            // The objects of the context are let go inside its block and before the context
            // itself, and the store's configuration is discarded after both. The temporary folder
            // is declared first, so it is removed only after the store members are gone.
            usd.reset();
            extension.reset();
        });
    context.reset();
    if (dataStore)
        dataStore->discardConfiguration();
}

std::shared_ptr<ORVCAccountingPrimaryAccount> PaymentDocument::bankAccount(const QString& name)
{
    orv::Error error;
    auto made = context->insertNewPrimaryAccountOfClass(ORVCAccountClassChecking, name, usd, false, QString(), &error);
    // gtest's ASSERT macros need a void function, so the makers record a failure with EXPECT and
    // hand the null result back to the caller.
    EXPECT_TRUE(made) << error.debugDescription().toStdString();
    return made;
}

ORVCAccountingOFXPaymentServiceRef PaymentDocument::service(const QString& name, const QString& sourceId)
{
    auto made = extension->insertNewOFXPaymentServiceWithName(name, sourceId);
    EXPECT_TRUE(made);
    if (made)
        made->setServiceActive(true);
    return made;
}

ORVCAccountingOFXPaymentAccountInfoRef PaymentDocument::paymentAccount(const ORVCAccountingOFXPaymentServiceRef& service,
                                                                       const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
                                                                       const QString& type)
{
    // The register account is linked by its unique id, not by pointer. The other texts are fixed,
    // so two calls on one service differ only in account and type.
    auto made = service->insertNewOFXPaymentAccountInfoWithAccountId(account->uniqueId(), type, QStringLiteral("000123456789"),
                                                                     QStringLiteral("021000021"), QString(), QString());
    EXPECT_TRUE(made);
    return made;
}

ORVCAccountingOFXPayeeRef PaymentDocument::payee(const ORVCAccountingOFXPaymentServiceRef& service, const QString& listId,
                                                 const QString& name)
{
    // Built from the inside out: the info is needed for the payee, and the payee for the service's
    // OFX payee, which alone carries the list id.
    const auto info = extension->insertNewPayeeInfoWithName(name);
    const auto payee = extension->insertNewPayeeWithInfo(info);
    auto made = service->insertNewOFXPayeeWithPayeeListId(listId, payee);
    EXPECT_TRUE(made);
    return made;
}

std::shared_ptr<ORVCAccountingLineItem> PaymentDocument::paidLineItem(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
                                                                      const QString& paymentId, const orv::Date& date)
{
    orv::Error error;
    auto lineItem = account->insertNewTransactionOfType(nullptr, date, orv::Decimal(-125), &error);
    EXPECT_TRUE(lineItem) << error.debugDescription().toStdString();
    if (!lineItem)
        return nullptr;
    // The source repeats the date and the -125 of the line item. ofxPayment puts 125 in its
    // answer, so the two amounts agree except for the sign.
    const auto source =
        ORVCAccountingLineItemSource::insertNewSourceForLineItem(lineItem, kORVCAccountingLineItemSourceOFXPayment, paymentId, date,
                                                                 orv::Decimal(-125), QString(), 0, true, context->managedObjectContext());
    EXPECT_TRUE(source);
    return lineItem;
}

orv::Date paymentDay(int year, int month, int day)
{
    // Noon keeps the calendar day the same when the instant is read in a zone from twelve hours
    // behind UTC to just under twelve ahead.
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(12, 0), QTimeZone::utc()));
}

namespace {

// Shared by the three functions below, which differ only in the payload they attach. An empty
// trnuid becomes T-1. Code 0 gives severity INFO and no message, while code 42 gives ERROR and
// "Refused 42".
template <typename Transaction>
std::shared_ptr<Transaction> paymentDocumentTransaction(int errorCode, const QString& trnuid)
{
    auto transaction = std::make_shared<Transaction>();
    transaction->setTransactionId(trnuid.isEmpty() ? QStringLiteral("T-1") : trnuid);
    ORVCOFXStatus status;
    status.code = errorCode;
    status.severity = errorCode ? QStringLiteral("ERROR") : QStringLiteral("INFO");
    if (errorCode)
        status.message = QStringLiteral("Refused %1").arg(errorCode);
    transaction->setStatus(status);
    return transaction;
}

} // namespace

// The payee is attached whatever the code is, so a refused answer can still carry one.
ORVCOFXTransactionResponseRef payeeTransaction(const ORVCOFXPayeeRef& payee, int errorCode, const QString& trnuid)
{
    auto transaction = paymentDocumentTransaction<ORVCOFXPayeeTransactionResponse>(errorCode, trnuid);
    transaction->setPayee(payee);
    return transaction;
}

ORVCOFXTransactionResponseRef paymentTransaction(const ORVCOFXPaymentRef& payment, int errorCode, const QString& trnuid)
{
    auto transaction = paymentDocumentTransaction<ORVCOFXPaymentTransactionResponse>(errorCode, trnuid);
    transaction->setPayment(payment);
    return transaction;
}

ORVCOFXTransactionResponseRef paymentModelTransaction(const ORVCOFXPaymentModelRef& model, int errorCode, const QString& trnuid)
{
    auto transaction = paymentDocumentTransaction<ORVCOFXPaymentModelTransactionResponse>(errorCode, trnuid);
    transaction->setPaymentModel(model);
    return transaction;
}

} // namespace orvtest
