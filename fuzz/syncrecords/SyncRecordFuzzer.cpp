// Reads arbitrary bytes as a sync record document, gzip- or zlib-compressed or plain, with every
// entity class of the accounting model registered, as the sync engine reads what the service and
// the local record store hand it. Whatever reads is written again, plain and compressed, and must
// read back and then keep its writing. The record is then merged with its copy, as a pull merges a
// remote record with the local one.

#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Records/ORVCSyncEntity.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    ORVCSyncAccountingRecords::registerSyncEntityClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    orv::Error error;
    const ORVCSyncEntityRef entity = ORVCSyncEntity::syncEntityFromData(data, &error);
    if (!entity)
        return 0;
    if (!error.isNull())
        abort();

    // The writer leaves out what XML cannot carry, so the first writing may read back as less
    // (two set elements that differed only in such characters become one); from then on the
    // writing stays the same.
    orv::Error writeError;
    const QByteArray plain = entity->writeXMLDataPretty(false, false, &writeError);
    if (plain.isNull())
        return 0; // a record the writer refuses (a field without a description) is not sent on
    orv::Error readError;
    const ORVCSyncEntityRef again = ORVCSyncEntity::syncEntityFromData(plain, &readError);
    if (!again)
        abort();
    const QByteArray settled = again->writeXMLDataPretty(false, false, &writeError);
    const ORVCSyncEntityRef settledEntity = ORVCSyncEntity::syncEntityFromData(settled, &readError);
    if (settled.isNull() || !settledEntity || settledEntity->writeXMLDataPretty(false, false, &writeError) != settled)
        abort();
    const QByteArray compressed = entity->writeXMLDataPretty(false, true, &writeError);
    if (compressed.isNull())
        abort();
    const ORVCSyncEntityRef inflated = ORVCSyncEntity::syncEntityFromData(compressed, &readError);
    if (!inflated || inflated->writeXMLDataPretty(false, false, &writeError) != settled)
        abort();

    orv::Error mergeError;
    (void)ORVCSyncEntity::syncObjectByMergingBase(nullptr, entity.get(), again.get(), true, &mergeError);
    (void)ORVCSyncEntity::syncObjectByMergingBase(entity.get(), again.get(), inflated.get(), false, &mergeError);
    return 0;
}
