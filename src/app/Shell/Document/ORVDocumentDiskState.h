#pragma once
// What a document package on disk looked like when this instance last read or wrote it: enough
// to tell that another program (another running instance, most often) saved it since. Every
// save replaces the package's database file whole, so a changed file identity, size or
// modification time means a save happened elsewhere.
#include <QString>
#include <QUrl>

#include <optional>

struct ORVDocumentDiskState {
    quint64 packageInode = 0;
    quint64 databaseInode = 0;
    qint64 databaseSize = 0;
    qint64 databaseModifiedNanoseconds = 0;

    // The state of the package now; nullopt when it (or its database) cannot be looked at.
    static std::optional<ORVDocumentDiskState> ofPackage(const QUrl& packageURL);
    bool operator==(const ORVDocumentDiskState& other) const = default;
};

// Whether the package holds its data: a folder with its database file in it.
bool ORVDocumentPackageHoldsData(const QUrl& packageURL);
