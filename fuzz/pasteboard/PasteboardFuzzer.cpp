// Feeds arbitrary bytes to a register as pasteboard data from elsewhere (the clipboard, a drag
// from another program or another running instance): as the packed items of a layout table's
// drag, whose items are then read for line-item descriptors, and as a descriptor archive on its
// own. Whatever descriptor reads is archived again and must read back, and is pasted into an
// account of a small document the way the register pastes: found by id when it is the
// document's own, else inserted as a copy with its accounts, currency, type and securities
// resolved or made. The document's changes are rolled back after each input.

#include "TransactionEntry/Public/ORVLineItemDescriptor.h"
#include "TransactionEntry/Public/ORVLineItemTableEdits.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "MacOSSupport/Tables/ORVMLayoutTableDragging.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {

// One document with a currency, the default transaction types, a checking account, a brokerage
// account and a category, kept for the whole run.
struct PasteboardFuzzDocument {
    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    ORVCAccountingContextRef context;
    QList<ORVCAccountingAccountBaseRef> accounts;

    bool open()
    {
        const auto securities = std::make_shared<ORVCAccountingSecuritiesExtension>();
        dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
        dataStore->addDataStoreExtension(securities);
        orv::Error error;
        if (!folder.isValid()
            || !dataStore->configureWithURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Paste.tallora"))), QUrl(), {}, &error))
            return false;
        if (dataStore->configuration() != 1 && !dataStore->unlockWithPasscode(std::nullopt, &error))
            return false;
        const auto model = dataStore->managedObjectModel(&error);
        if (!model)
            return false;
        coordinator = orv::PersistentStoreCoordinator::create(model);
        if (!dataStore->openPersistentStore(coordinator, &error))
            return false;
        auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::MainQueue);
        managedObjectContext->setPersistentStoreCoordinator(coordinator);
        context = ORVCAccountingContext::create(dataStore, managedObjectContext);
        securities->addContextExtenstionToAccountingContext(context);
        const auto& moc = context->managedObjectContext();
        const auto usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false,
                                                                   QStringLiteral("$"), QString(), moc, &error);
        if (!usd || !ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(moc))
            return false;
        for (const auto& [accountClass, name] :
             {std::pair{ORVCAccountClassChecking, "Everyday Checking"}, std::pair{ORVCAccountClassInvestment, "Brokerage"},
              std::pair{ORVCAccountClassExpenseCategory, "Groceries"}}) {
            auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(
                accountClass, nullptr, QString::fromUtf8(name), false, accountClass == ORVCAccountClassExpenseCategory ? nullptr : usd,
                QString(), moc, &error);
            if (!account)
                return false;
            accounts.append(account);
        }
        return moc->save(&error);
    }
};

PasteboardFuzzDocument* pasteboardFuzzDocument = nullptr;

void pasteboardFuzzPaste(const ORVLineItemDescriptorRef& descriptor)
{
    if (!descriptor)
        return;
    // Archived again, it reads back.
    if (!ORVLineItemDescriptor::descriptorFromArchivedData(descriptor->archivedData()))
        abort();
    (void)descriptor->transactionDate();
    ORVCAccountingContext& context = *pasteboardFuzzDocument->context;
    (void)descriptor->resolveLineItemInContext(context, false);
    for (const auto& account : pasteboardFuzzDocument->accounts)
        if (account->accountClass() != ORVCAccountClassExpenseCategory)
            (void)ORVLineItemTableEdits::insertLineItemsFromDescriptors({descriptor}, account);
    context.managedObjectContext()->rollback();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QCoreApplication application(*argc, *argv);
    pasteboardFuzzDocument = new PasteboardFuzzDocument;
    if (!pasteboardFuzzDocument->open())
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));

    // A drag's packed items, read as a register reads a drop or a paste.
    QMimeData dragged;
    dragged.setData(ORVMLayoutTablePasteboard::itemsMimeType(), data);
    for (const ORVMPasteboardItem& item : ORVMLayoutTablePasteboard::itemsFromMimeData(&dragged))
        pasteboardFuzzPaste(ORVLineItemDescriptor::lineItemDescriptorForPasteboardItem(item));

    // The archive offered on its own under its type.
    QMimeData offered;
    offered.setData(ORVLineItemDescriptor::lineItemDescriptorUTType(), data);
    const QList<ORVMPasteboardItem> items = ORVMLayoutTablePasteboard::itemsFromMimeData(&offered);
    if (items.size() != 1)
        abort();
    pasteboardFuzzPaste(ORVLineItemDescriptor::lineItemDescriptorForPasteboardItem(items.first()));
    return 0;
}
