#include "Shell/Application/ORVApplicationDelegate.h"

#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentController.h"
#include "Shell/ORVShellActions.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

ORVApplicationDelegate* ORVApplicationDelegateShared = nullptr;
int ORVApplicationDelegateLockDescriptor = -1;

bool ORVApplicationDelegateFindFolder(const QString& path, bool create, orv::Error* error)
{
    if (QFileInfo(path).isDir())
        return true;
    if (!create)
        return false;
    if (QDir().mkpath(path))
        return true;
    return orv::setError(error, orv::Error::make(orv::NSCocoaErrorDomain, 513, QStringLiteral("The folder “%1” could not be made.").arg(path)));
}

} // namespace

ORVApplicationDelegate::ORVApplicationDelegate(ORVApplicationEnvironment environment, QObject* parent)
    : QObject(parent), m_environment(std::move(environment))
{
    ORVApplicationDelegateShared = this;
    ORVMActionRouter::setApplicationDelegate(this);
    m_documentController = new ORVDocumentController(m_environment, this);
    addAction(ORVShellActions::newDocument, [this](QObject*) {
        orv::Error error;
        if (!m_documentController->openUntitledDocumentAndDisplay(true, &error))
            qWarning("No new document could be made: %s", qPrintable(error.localizedDescription()));
    });
    addAction(ORVShellActions::openDocument, [this](QObject* sender) {
        auto* widget = qobject_cast<QWidget*>(sender);
        m_documentController->openDocument(widget ? widget->window() : QApplication::activeWindow());
    });
    addAction(ORVShellActions::terminate, [this](QObject*) { terminate(); });
    connect(m_documentController, &ORVDocumentController::lastDocumentClosed, this, [this] {
        if (!m_terminating)
            quit();
    });
}

ORVApplicationDelegate::~ORVApplicationDelegate()
{
    if (ORVApplicationDelegateShared == this) {
        ORVApplicationDelegateShared = nullptr;
        ORVMActionRouter::setApplicationDelegate(nullptr);
    }
    // Documents go before the delegate's own tables.
    delete m_documentController;
}

ORVApplicationDelegate* ORVApplicationDelegate::sharedAppDelegate()
{
    return ORVApplicationDelegateShared;
}

QUrl ORVApplicationDelegate::findApplicationSupportDirectoryCreateIfNeeded(bool create, orv::Error* error)
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (path.isEmpty() || !ORVApplicationDelegateFindFolder(path, create, error))
        return {};
    return QUrl::fromLocalFile(path);
}

QUrl ORVApplicationDelegate::findWorkingDocumentsDirectoryCreateIfNeeded(bool create, orv::Error* error)
{
    const QUrl support = findApplicationSupportDirectoryCreateIfNeeded(create, error);
    if (support.isEmpty())
        return {};
    const QString path = QDir(support.toLocalFile()).filePath(QStringLiteral("Documents"));
    if (!ORVApplicationDelegateFindFolder(path, create, error))
        return {};
    return QUrl::fromLocalFile(path);
}

QUrl ORVApplicationDelegate::instanceWorkingDirectory(bool create, orv::Error* error)
{
    const QUrl documents = findWorkingDocumentsDirectoryCreateIfNeeded(create, error);
    if (documents.isEmpty())
        return {};
    return QUrl::fromLocalFile(QDir(documents.toLocalFile()).filePath(QString::number(::getpid())));
}

bool ORVApplicationDelegate::acquireInstanceLock(orv::Error* error)
{
    if (ORVApplicationDelegateLockDescriptor >= 0)
        return true;
    const QUrl folder = instanceWorkingDirectory(true, error);
    if (folder.isEmpty() || !QDir().mkpath(folder.toLocalFile()))
        return orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, 513));
    const QByteArray path = QFile::encodeName(QDir(folder.toLocalFile()).filePath(ORVInstanceLockFileName));
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0 || ::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        if (descriptor >= 0)
            ::close(descriptor);
        return orv::setError(error, orv::Error::make(QStringLiteral("NSPOSIXErrorDomain"), code, QString::fromLocal8Bit(strerror(code))));
    }
    // Kept open for the life of the process: the kernel lets go of the lock when it ends.
    ORVApplicationDelegateLockDescriptor = descriptor;
    return true;
}

bool ORVApplicationDelegate::workingFolderIsInUse(const QString& path)
{
    const QByteArray lockPath = QFile::encodeName(QDir(path).filePath(ORVInstanceLockFileName));
    const int descriptor = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

void ORVApplicationDelegate::removeContentsOfWorkingDirectory()
{
    orv::Error error;
    const QUrl documents = findWorkingDocumentsDirectoryCreateIfNeeded(false, &error);
    if (documents.isEmpty()) {
        if (!error.isNull())
            qWarning("removeContentsOfWorkingDirectory failed with error: %s", qPrintable(error.localizedDescription()));
        return;
    }
    const QDir folder(documents.toLocalFile());
    const qint64 ownProcess = ::getpid();
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // The integer value of the name's leading digits, as the name of a process's folder.
        const QString name = entry.fileName();
        qsizetype digits = 0;
        while (digits < name.size() && name.at(digits).isDigit())
            ++digits;
        const qint64 process = name.left(digits).toLongLong();
        if (process == 0 || process == ownProcess)
            continue;
        if (entry.isDir() && !entry.isSymLink() && workingFolderIsInUse(entry.filePath()))
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

void ORVApplicationDelegate::configureMainMenu(QMenuBar* mainMenu)
{
    if (!mainMenu || orv::UserDefaults::standard().boolForKey(ORVDevelopmentDefaultsKey))
        return;
    for (QAction* action : mainMenu->actions()) {
        if (action->menu() && action->text().remove(QLatin1Char('&')) == QStringLiteral("Debug"))
            mainMenu->removeAction(action);
    }
}

void ORVApplicationDelegate::applicationWillFinishLaunching()
{
    orv::Error error;
    if (!acquireInstanceLock(&error))
        qWarning("The working folder of this instance could not be locked: %s", qPrintable(error.localizedDescription()));
    removeContentsOfWorkingDirectory();
}

void ORVApplicationDelegate::applicationDidFinishLaunching(const QStringList& files)
{
    bool opened = false;
    for (const QString& file : files)
        opened = m_documentController->openDocumentWithContentsOfURL(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()), true) || opened;
    if (!opened) {
        orv::Error error;
        if (!m_documentController->openUntitledDocumentAndDisplay(true, &error))
            qWarning("No new document could be made: %s", qPrintable(error.localizedDescription()));
    }
}

void ORVApplicationDelegate::terminate()
{
    if (m_terminating)
        return;
    m_terminating = true;
    m_documentController->closeAllDocuments([this](bool didCloseAll) {
        m_terminating = false;
        if (didCloseAll)
            quit();
    });
}

void ORVApplicationDelegate::quit()
{
    if (m_quitHandler)
        m_quitHandler();
    else
        QCoreApplication::quit();
}
