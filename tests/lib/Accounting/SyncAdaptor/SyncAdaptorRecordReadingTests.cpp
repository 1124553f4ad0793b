// A process that only makes the adaptor (as the program does) must read back the records of every
// entity type the adaptor serves: the engine turns each pulled record into an entity through the
// process-wide table of entity classes, and a type missing there sets every record of it aside.
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Records/ORVCSyncEntity.h"

#include <gtest/gtest.h>

namespace {

TEST(SyncAdaptorRecordReading, ARecordOfEveryServedTypeReadsBackOnceAnAdaptorExists)
{
    const auto adaptor = ORVCAccountingSyncDataSourceAdaptor::create({}, nullptr, QString());
    ASSERT_TRUE(adaptor);
    const QList<const ORVCSyncClass*> classes = ORVCSyncAccountingRecords::syncEntityClasses();
    ASSERT_FALSE(classes.isEmpty());
    for (const ORVCSyncClass* syncClass : classes) {
        const QString typeName = syncClass->typeName();
        SCOPED_TRACE(typeName.toStdString());
        const auto written = std::dynamic_pointer_cast<ORVCSyncEntity>(syncClass->makeObject(QStringLiteral("entity-") + typeName));
        ASSERT_TRUE(written);
        orv::Error error;
        const QByteArray record = written->writeXMLDataPretty(false, true, &error);
        ASSERT_FALSE(record.isEmpty()) << error.localizedDescription().toStdString();
        const ORVCSyncEntityRef read = ORVCSyncEntity::syncEntityFromData(record, &error);
        ASSERT_TRUE(read) << error.localizedDescription().toStdString();
        EXPECT_EQ(read->entityTypeName(), typeName);
        EXPECT_EQ(read->uniqueID(), written->uniqueID());
        EXPECT_EQ(&read->syncClass(), syncClass);
    }
}

} // namespace
