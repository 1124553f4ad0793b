/*
 * Builds throwaway book documents for the engine tests and reads back what they stored.
 * Constructing a Document sets up an extension, a data store and a coordinator over the store's
 * model, then opens the package and unlocks it where needed. Contexts made later all sit on that
 * coordinator, so a test can write through one context and check the result through another. Setup
 * failures are reported as non-fatal expectations, so a failed open is recorded but does not stop
 * the constructor.
 */
#include "lib/Accounting/Core/EngineTestSupport.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/StoreValueTransformer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace enginetest {

namespace {

// Tags keep notes through this transformer; the store refuses to write the note "refused".
void registerNoteTransformer()
{
    // The initialiser of a local static runs once per process, so opening many documents registers
    // the name a single time.
    static const bool registered = [] {
        orv::StoreValueTransformer::registerTransformer(
            QStringLiteral("EngineTestNoteTransformer"),
            [](const QVariant& value) -> std::optional<QByteArray> {
                // Giving back no bytes is how the refusal is signalled; other notes become UTF-8,
                // which the second function turns back into text.
                if (value.toString() == RefusedNote)
                    return std::nullopt;
                return value.toString().toUtf8();
            },
            [](const QByteArray& data) { return QVariant(QString::fromUtf8(data)); });
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

BookExtension::BookExtension(const QString& identifier) : ORVCAccountingDataStoreExtension(identifier) {}

QString BookExtension::bundlePath() const
{
    return orvtest::fixturePath(QStringLiteral("engine/bundle"));
}

void BookExtension::addContextExtenstionToAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (!contextExtensionMaker)
        return;
    for (const auto& contextExtension : contextExtensionMaker(shared_from_this()))
        context->addContextExtension(contextExtension);
}

Document::Document(bool readOnly) : Document(std::make_shared<QTemporaryDir>(), readOnly) {}

Document::Document(std::shared_ptr<QTemporaryDir> folder, bool readOnly) : m_folder(std::move(folder))
{
    // Comes first so that the transformer is registered before the data store and its model are
    // created.
    registerNoteTransformer();
    extension = std::make_shared<BookExtension>();
    dataStore = ORVCAccountingDataStore::create(extension);
    coordinator = orv::PersistentStoreCoordinator::create(dataStore->managedObjectModel());
    QVariantMap options;
    if (readOnly)
        options.insert(orv::NSReadOnlyPersistentStoreOption, true);
    orv::Error error;
    EXPECT_TRUE(dataStore->configureWithURL(packageURL(), QUrl(), options, &error)) << error.debugDescription().toStdString();
    if (dataStore->configuration() != 1) {
        EXPECT_TRUE(dataStore->unlockWithPasscode(std::nullopt, &error)) << error.debugDescription().toStdString();
    }
}

Document::~Document()
{
    dataStore->discardConfiguration();
}

QUrl Document::packageURL() const
{
    return QUrl::fromLocalFile(m_folder->filePath(QStringLiteral("Book.tallora")));
}

std::unique_ptr<Document> Document::reopenedReadOnly() const
{
    // Both documents share the folder pointer, so the package stays on disk until the last of them
    // is gone. Plain new is used because std::make_unique cannot reach the private constructor.
    return std::unique_ptr<Document>(new Document(m_folder, true));
}

ORVCAccountingContextRef makeRootContext(const Document& document, orv::ConcurrencyType type)
{
    auto context = orv::ManagedObjectContext::create(type);
    context->setPersistentStoreCoordinator(document.coordinator);
    orv::Error error;
    auto accountingContext = makeNewAccountingContextForManagedObjectContext(document.dataStore, context, &error);
    EXPECT_TRUE(accountingContext) << error.debugDescription().toStdString();
    return accountingContext;
}

orv::ManagedObjectRef insertObject(const ORVCAccountingContextRef& context, const QString& entityName, const QVariantMap& values)
{
    auto object = context->managedObjectContext()->insertNewObject(entityName);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        object->setValueForKey(it.value(), it.key());
    return object;
}

QStringList valuesOf(const ORVCAccountingContextRef& context, const QString& entityName, const QString& key)
{
    QStringList values;
    // The fetch and the value reads both stay on the context's queue. The call waits, so the block
    // can fill the local list by reference.
    context->performBlockAndWait([&] {
        const auto objects = orvcExecuteFetchRequest(*context->managedObjectContext(), orv::FetchRequest(entityName));
        // A failed fetch counts as no objects and yields an empty list.
        for (const auto& object : objects.value_or(QList<orv::ManagedObjectRef>{}))
            values.append(object->valueForKey(key).toString());
    });
    // Makes the result independent of fetch order and keeps duplicates: b, a, b becomes a, b, b.
    values.sort();
    return values;
}

QStringList storedTagNames(const Document& document)
{
    return valuesOf(makeRootContext(document), QStringLiteral("Tag"), QStringLiteral("pName"));
}

} // namespace enginetest
