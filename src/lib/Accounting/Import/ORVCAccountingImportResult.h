#pragma once
// How an import session ended: domain 0 code 0 for success; domain 2 with the direct-access
// service's error code, 3 with the OFX service's error code, 4 with the content service's refresh
// status.

#include <QtGlobal>

struct ORVCAccountingImportResult {
    qint64 domain = 0;
    qint64 code = 0;

    friend bool operator==(const ORVCAccountingImportResult&, const ORVCAccountingImportResult&) = default;
};
