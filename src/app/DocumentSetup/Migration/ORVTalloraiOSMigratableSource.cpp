/*
 * Lets a mobile-edition package be upgraded, checking its passcode against a digest kept in the
 * store attributes. The constructor loads those attributes once, and both passcode methods consult
 * that copy. The extension fix-ups that follow the conversion get their attributes through
 * attributes(), which strips the digest first.
 */
#include "DocumentSetup/Migration/ORVTalloraiOSMigratableSource.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Foundation/Security/NSData_Hash.h"

namespace {

// Equal lengths and bytes, in a time that depends on the length only.
bool talloraiOSSameDigest(const QByteArray& stored, const QByteArray& candidate)
{
    // Guards the loop, which indexes both arrays by the stored length; a shorter candidate would
    // otherwise be read past its end.
    if (stored.size() != candidate.size())
        return false;
    // Collects differing bits without leaving the loop early. Bytes 0x5A and 0x5B give 0x01, and
    // the OR keeps that bit whatever follows, so the final test fails; only equal bytes throughout
    // leave 0.
    unsigned char difference = 0;
    for (qsizetype index = 0; index < stored.size(); ++index)
        difference |= static_cast<unsigned char>(stored.at(index) ^ candidate.at(index));
    return difference == 0;
}

} // namespace

QStringList ORVTalloraiOSMigratableSource::typeNames()
{
    return {QStringLiteral("com.orvworks.coffraaccess")};
}

ORVTalloraiOSMigratableSource::ORVTalloraiOSMigratableSource(const QUrl& url) : ORVDocumentMigratableSource(url)
{
    const QVariant attributes =
        ORVCAccountingDataStore::readPropertyListAtURL(ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(url));
    if (attributes.typeId() == QMetaType::QVariantMap)
        m_sourceAttributes = attributes.toMap();
}

bool ORVTalloraiOSMigratableSource::requiresPasscode() const
{
    // Only the key's presence counts, not its type, so a damaged entry still marks the document as
    // protected while validPasscode refuses every candidate.
    return m_sourceAttributes.contains(ORVTalloraiOSDocumentPasscodeKey);
}

bool ORVTalloraiOSMigratableSource::validPasscode(const QString& candidate) const
{
    const QVariant stored = m_sourceAttributes.value(ORVTalloraiOSDocumentPasscodeKey);
    // A digest of another kind (damaged attributes) opens nothing.
    if (stored.typeId() != QMetaType::QByteArray)
        return false;
    return talloraiOSSameDigest(stored.toByteArray(), orvfSHAHash(candidate.toUtf8()));
}

orv::ManagedObjectModelRef ORVTalloraiOSMigratableSource::managedObjectModel() const
{
    return ORVCAccountingDataStore::archivedManagedObjectModelForPackageAtURL(url());
}

QUrl ORVTalloraiOSMigratableSource::persistentStoreURL() const
{
    return ORVCAccountingDataStore::databaseURLForPackageAtURL(url());
}

QVariantMap ORVTalloraiOSMigratableSource::attributes() const
{
    // Works on a copy, since the member must keep the digest for the passcode methods.
    QVariantMap attributes = m_sourceAttributes;
    attributes.remove(ORVTalloraiOSDocumentPasscodeKey);
    return attributes;
}

std::optional<ORVDocumentMigratableSource::MappingModels>
ORVTalloraiOSMigratableSource::mappingModelsForDestination(const QList<ORVCAccountingDataStoreExtensionRef>& extensions, bool* customPolicy,
                                                           orv::Error* error)
{
    return singleMappingModelForDestination(extensions, customPolicy, error);
}

bool ORVTalloraiOSMigratableSource::migrationManagerDidFinish(orv::MigrationManager& manager, const ORVFProgressItemRef&, orv::Error* error)
{
    const std::shared_ptr<ORVCAccountingContext> context = destinationAccountingContext(manager);
    if (!context)
        return false;
    // Takes attributes() rather than the member, so the digest is not passed to the fix-ups.
    return ORVCAccountingDataStore::updateEntitiesForExtensions(context->dataStore()->orderedDataStoreExtensions(), url(), attributes(),
                                                                context->managedObjectContext(), error);
}
