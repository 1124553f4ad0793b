#pragma once
// Small institution catalogue files for tests.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orvtest {

// Writes a catalogue file at `path` with one organisation and one site named `siteName`, mapped
// to the OFX source "1001".
void makeCatalogueFile(const QString& path, const QString& siteName);
// The bytes of such a file.
QByteArray catalogueFileBytes(const QString& siteName);
// The names of the sites in a catalogue file (empty when it cannot be read).
QStringList siteNamesInCatalogueFile(const QString& path);

} // namespace orvtest
