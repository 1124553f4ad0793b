#pragma once
// What the save and open panels decide, apart from their widgets: a document package is one
// item (chosen and replaced whole, never entered), ordinary folders are places to go, and the
// panels start in the folder used last, else the user's documents folder.
#include <QString>
#include <QUrl>

namespace orv {
class UserDefaults;
}

class ORVDocumentPanelModel {
public:
    // Whether the path names a document package (a folder with the document extension).
    static bool isDocumentPackage(const QString& path);
    // The package extension added to a name that lacks it.
    static QString documentFileName(const QString& typedName);

    // The save panel's answer for a name typed in a folder.
    struct SaveChoice {
        QUrl url; // where the document goes; empty when refused
        bool replacesDocument = false; // a document of that name exists: ask before replacing it
        QString refusal; // why the name cannot be used (an empty name, a folder or file)
    };
    static SaveChoice saveChoice(const QString& folder, const QString& typedName);

    // The open panel's answer for an item chosen (Return, a double click, the Open button).
    enum class OpenAction {
        OpenDocument,
        EnterFolder,
        Refuse
    };
    static OpenAction openAction(const QString& path);
    // Why the item cannot be opened (for Refuse).
    static QString openRefusal(const QString& path);

    // Where the panels start: the folder used last when it still exists, else the user's
    // documents folder, else the home folder (the folder is kept in the defaults given).
    static QString initialFolder(const orv::UserDefaults& defaults);
    static void rememberFolder(orv::UserDefaults& defaults, const QString& folder);
};

inline const QString ORVDocumentPanelFolderDefaultsKey = QStringLiteral("ORVDocumentPanelFolder");
