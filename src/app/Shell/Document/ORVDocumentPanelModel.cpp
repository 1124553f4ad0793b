/*
 * Classifies file system paths by name and by whether a folder is there, and turns the result into
 * what a panel does next. A name typed for saving goes through saveChoice, which gives back either
 * a URL or a refusal text. An item picked for opening goes through openAction, and openRefusal
 * words the reason when the action is Refuse. The checks look at the disk at the time of the call,
 * so an answer can be out of date by the time it is acted on.
 */
#include "Shell/Document/ORVDocumentPanelModel.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentTypes.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString ORVDocumentPanelModelText(const char* text)
{
    return QCoreApplication::translate("text", text);
}

QString ORVDocumentPanelModelSuffix()
{
    return QStringLiteral(".") + ORVDocumentPackageExtension;
}

} // namespace

bool ORVDocumentPanelModel::isDocumentPackage(const QString& path)
{
    // The suffix is compared case-sensitively here, unlike in isPackageWithExtension. QFileInfo
    // gives an empty file name for a path that ends in a slash, so such a path does not count as a
    // package.
    const QFileInfo info(path);
    return info.isDir() && info.fileName().endsWith(ORVDocumentPanelModelSuffix()) && info.fileName() != ORVDocumentPanelModelSuffix();
}

bool ORVDocumentPanelModel::isPackageWithExtension(const QString& path, const QStringList& extensions)
{
    const QFileInfo info(path);
    if (!info.isDir())
        return false;
    const QString name = info.fileName();
    // Only the part after the last dot counts: "Budget.2024.PKG" is looked up as "pkg". A name
    // without a dot gives -1 and fails the test below.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name that is only the extension (".coffrapkg") is a hidden folder, not a document.
    return dot > 0 && extensions.contains(name.mid(dot + 1).toLower());
}

bool ORVDocumentPanelModel::isKnownPackage(const QString& path)
{
    if (isDocumentPackage(path))
        return true;
    QStringList extensions;
    for (const ORVDocumentFileType& type : orvDocumentFileTypes())
        if (type.package)
            extensions += type.extensions;
    return isPackageWithExtension(path, extensions);
}

QString ORVDocumentPanelModel::documentFileName(const QString& typedName)
{
    const QString name = typedName.trimmed();
    if (name.isEmpty() || name.endsWith(ORVDocumentPanelModelSuffix()))
        return name;
    return name + ORVDocumentPanelModelSuffix();
}

ORVDocumentPanelModel::SaveChoice ORVDocumentPanelModel::saveChoice(const QString& folder, const QString& typedName)
{
    // The URL is set only at the very end, so each early return leaves it empty and the refusal
    // filled in.
    SaveChoice choice;
    const QString trimmed = typedName.trimmed();
    if (trimmed.isEmpty() || trimmed == ORVDocumentPanelModelSuffix()) {
        choice.refusal = ORVDocumentPanelModelText("Type a name for the document.");
        return choice;
    }
    // A typed path ("Archive/Budget") is taken relative to the panel's folder.
    const QString path = QDir::cleanPath(QDir(folder).absoluteFilePath(documentFileName(trimmed)));
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The limit is in UTF-8 bytes with the suffix included: 130 times "é" already makes 260 bytes
    // and is refused.
    if (name.toUtf8().size() > 255) {
        choice.refusal = ORVDocumentPanelModelText("The name “%1” is too long. Choose a shorter name.").arg(name);
        return choice;
    }
    if (!QFileInfo(info.absolutePath()).isDir()) {
        choice.refusal = ORVDocumentPanelModelText("The folder “%1” does not exist.").arg(info.absolutePath());
        return choice;
    }
    // exists() follows links and is false for a dangling one, hence the separate isSymLink() test.
    // A link is refused even when it leads to a document package.
    if (info.exists() || info.isSymLink()) {
        if (!isDocumentPackage(path) || info.isSymLink()) {
            choice.refusal = ORVDocumentPanelModelText("“%1” already exists and is not a Tallora document. Choose another name.").arg(name);
            return choice;
        }
        choice.replacesDocument = true;
    }
    choice.url = QUrl::fromLocalFile(path);
    return choice;
}

ORVDocumentPanelModel::OpenAction ORVDocumentPanelModel::openAction(const QString& path)
{
    return openAction(path, {ORVDocumentPackageExtension});
}

ORVDocumentPanelModel::OpenAction ORVDocumentPanelModel::openAction(const QString& path, const QStringList& packageExtensions)
{
    if (isPackageWithExtension(path, packageExtensions))
        return OpenAction::OpenDocument;
    // This has to come before the plain folder test: a known package that the panel does not list
    // is a folder too and would otherwise be entered.
    if (isKnownPackage(path))
        return OpenAction::Refuse;
    if (QFileInfo(path).isDir())
        return OpenAction::EnterFolder;
    return OpenAction::Refuse;
}

QString ORVDocumentPanelModel::openRefusal(const QString& path, const QStringList& packageExtensions)
{
    const QFileInfo info(path);
    if (!info.exists())
        return ORVDocumentPanelModelText("“%1” does not exist.").arg(info.fileName());
    QStringList names;
    for (const QString& extension : packageExtensions)
        names << QStringLiteral("“.%1”").arg(extension);
    // Both values go into one arg() call, so a "%2" inside the file name is not taken for the
    // second placeholder.
    return ORVDocumentPanelModelText("“%1” is not a document this panel can open. It opens folders whose names end in %2.")
        .arg(info.fileName(), names.join(QStringLiteral(", ")));
}

QString ORVDocumentPanelModel::openRefusal(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return ORVDocumentPanelModelText("“%1” does not exist.").arg(info.fileName());
    return ORVDocumentPanelModelText("“%1” is not a Tallora document. Tallora documents are folders whose names end in “.tallora”.")
        .arg(info.fileName());
}

QString ORVDocumentPanelModel::initialFolder(const orv::UserDefaults& defaults)
{
    const QString remembered = defaults.objectForKey(ORVDocumentPanelFolderDefaultsKey).toString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void ORVDocumentPanelModel::rememberFolder(orv::UserDefaults& defaults, const QString& folder)
{
    // An empty folder is ignored, which keeps the one remembered before.
    if (!folder.isEmpty())
        defaults.setObject(QDir::cleanPath(folder), ORVDocumentPanelFolderDefaultsKey);
}
