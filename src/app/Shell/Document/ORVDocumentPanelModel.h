#pragma once
// What the save and open panels decide, apart from their widgets: a document package is one
// item (chosen and replaced whole, never entered), ordinary folders are places to go, and the
// panels start in the folder used last, else the user's documents folder. An open panel may list
// the packages of other extensions instead (an earlier version's documents, to upgrade): those
// are then the documents it chooses, and no package of a type the program knows is ever entered.
#include <QString>
#include <QStringList>
#include <QUrl>

namespace orv {
class UserDefaults;
}

class ORVDocumentPanelModel {
public:
    // Whether the path names a document package (a folder with the document extension).
    static bool isDocumentPackage(const QString& path);
    // Whether the path names a folder whose extension (any case) is one of the extensions given
    // (lower case, without the dot).
    static bool isPackageWithExtension(const QString& path, const QStringList& extensions);
    // Whether the path names a package of any type of the program's type table (its own documents
    // and the older documents it upgrades): never a folder to enter.
    static bool isKnownPackage(const QString& path);
    // The package extension added to a name that lacks it.
    static QString documentFileName(const QString& typedName);

    // The save panel's answer for a name typed in a folder.
    struct SaveChoice {
        QUrl url; // where the document goes; empty when refused
        bool replacesDocument = false; // a document of that name exists: ask before replacing it
        QString refusal; // why the name cannot be used (an empty name, a folder or file)
    };
    static SaveChoice saveChoice(const QString& folder, const QString& typedName);

    // The open panel's answer for an item chosen (Return, a double click, the Open button): a
    // document is opened, an ordinary folder entered, anything else (an older version's package
    // too, which is never entered) refused.
    enum class OpenAction {
        OpenDocument,
        EnterFolder,
        Refuse
    };
    static OpenAction openAction(const QString& path);
    // The same for a panel that lists packages of the extensions given as its documents: those are
    // chosen, another known package is refused, an ordinary folder entered.
    static OpenAction openAction(const QString& path, const QStringList& packageExtensions);
    // Why the item cannot be opened (for Refuse).
    static QString openRefusal(const QString& path);
    static QString openRefusal(const QString& path, const QStringList& packageExtensions);

    // Where the panels start: the folder used last when it still exists, else the user's
    // documents folder, else the home folder (the folder is kept in the defaults given).
    static QString initialFolder(const orv::UserDefaults& defaults);
    static void rememberFolder(orv::UserDefaults& defaults, const QString& folder);
};

inline const QString ORVDocumentPanelFolderDefaultsKey = QStringLiteral("ORVDocumentPanelFolder");
