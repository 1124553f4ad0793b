// Writes the institution catalogue the program ships among its resources: a catalogue file with
// the catalogue's tables and no institution, made with the catalogue's own model so that it always
// opens with the program it is built with. The bank services controller copies it into an empty
// catalogue folder at the first start, dated so that the first refresh replaces it with the
// service's catalogue.
//
// Usage: TalloraCatalogueMaker <catalog.sqlite>
#include "BankServices/Catalogue/ORVCBankServicesDatabase.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: TalloraCatalogueMaker <catalog.sqlite>\n");
        return 2;
    }
    const QString path = QFileInfo(arguments.at(1)).absoluteFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        std::fprintf(stderr, "TalloraCatalogueMaker: the folder of %s could not be made\n", qPrintable(path));
        return 1;
    }
    // A fresh file each time, without a journal left beside it.
    QFile::remove(path);
    {
        auto coordinator = orv::PersistentStoreCoordinator::create(ORVCBankServicesDatabase::managedObjectModel());
        const QVariantMap options{{orv::NSSQLitePragmasOption, QVariantMap{{QStringLiteral("journal_mode"), QStringLiteral("DELETE")}}}};
        orv::Error error;
        const auto store = coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), options, &error);
        if (!store || !coordinator->removePersistentStore(store, &error)) {
            std::fprintf(stderr, "TalloraCatalogueMaker: %s\n", qPrintable(error.debugDescription()));
            QFile::remove(path);
            return 1;
        }
    }
    // What the controller will do with it: open it read-only.
    ORVCBankServicesDatabase check;
    orv::Error error;
    if (!check.configureWithStoreURL(QUrl::fromLocalFile(path), {}, &error)) {
        std::fprintf(stderr, "TalloraCatalogueMaker: the catalogue made does not open: %s\n", qPrintable(error.debugDescription()));
        QFile::remove(path);
        return 1;
    }
    (void)check.discardConfiguration();
    return 0;
}
