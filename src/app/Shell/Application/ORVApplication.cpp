#include "Shell/Application/ORVApplication.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Application/ORVInstanceChannel.h"
#include "Shell/Application/ORVLayoutFaults.h"
#include "Shell/Controllers/ORVDocumentWindowContentViewController.h"
#include "Shell/Controllers/ORVDocumentWindowController.h"
#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentController.h"
#include "Shell/Document/ORVDocumentWindowState.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "Foundation/Network/ORVFTrustedAuthorities.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controls/ORVMApplicationStyle.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSessionManager>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

// Qt's own step of a key press from the window system: the focus object's ShortcutOverride, then the
// shortcut map; true when a shortcut took the key. Exported by Qt GUI for driving key presses.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods, const QString& text,
                                               bool autorep, ushort count);

ORVApplication::ORVApplication(int& argc, char** argv, const ModuleRegistration& registerModules) : QApplication(argc, argv)
{
    setOrganizationName(QStringLiteral("Tallora"));
    setApplicationName(QStringLiteral("Tallora"));
    setApplicationDisplayName(QStringLiteral("Tallora"));
    setStyle(new ORVMApplicationStyle(QStringLiteral("Fusion")));
    // Before any connection: the authorities the person starting the program added to the system's.
    if (QString failure; !orvfTrustAuthoritiesNamedByEnvironment(&failure))
        qCWarning(orvApplicationLog, "The certificate authorities named by %s were not added: %s",
                  ORVFTrustedAuthoritiesFileEnvironmentVariable, qPrintable(failure));
    // Before anything can ask for an assistant: the first factory made is the shared one.
    m_assistantSessionFactory = std::make_unique<ORVAssistantSessionFactory>(m_environment);
    if (registerModules)
        registerModules(m_environment);
    m_delegate = new ORVApplicationDelegate(m_environment, this);
    // Documents still open when the application ends keep their windows' state.
    connect(this, &QCoreApplication::aboutToQuit, m_delegate, [this] { m_delegate->applicationWillTerminate(); });
#ifndef QT_NO_SESSIONMANAGER
    // Logging out closes the documents as Quit does (their close checks may ask; a cancel keeps
    // the program running).
    connect(this, &QGuiApplication::commitDataRequest, m_delegate, [this](QSessionManager&) { m_delegate->sessionWillEnd(); });
#endif
}

ORVApplication::~ORVApplication()
{
    delete m_delegate;
}

void ORVApplication::finishLaunching(const QStringList& files)
{
    const QString snapshot = qEnvironmentVariable(ORVWindowSnapshotEnvironmentVariable);
    // A review run pictures a window; it asks nothing of the maker's site.
    if (!snapshot.isEmpty())
        m_delegate->setRequestsAtLaunch(false);
    m_delegate->applicationWillFinishLaunching();
    // Activation and resignation: the catalogue and the reachability notifier follow them.
    auto active = std::make_shared<bool>(false);
    connect(this, &QGuiApplication::applicationStateChanged, m_delegate, [this, active](Qt::ApplicationState state) {
        const bool nowActive = state == Qt::ApplicationActive;
        if (nowActive == *active)
            return;
        *active = nowActive;
        if (nowActive) {
            m_delegate->applicationWillBecomeActive();
            m_delegate->applicationDidBecomeActive();
        } else {
            m_delegate->applicationDidResignActive();
        }
    });
    if (!snapshot.isEmpty())
        snapshotFirstWindowWhenShown(snapshot);
    m_delegate->applicationDidFinishLaunching(files);
    if (!snapshot.isEmpty() && !m_delegate->launchFailures().isEmpty()) {
        // The review switch pictures the document it was given: when that failed there is nothing
        // to picture, and the failure must not pass for a snapshot.
        const QStringList failures = m_delegate->launchFailures();
        QTimer::singleShot(0, this, [failures] {
            for (const QString& failure : failures)
                std::fprintf(stderr, "Tallora: %s\n", qPrintable(failure));
            QCoreApplication::exit(2);
        });
    }
}

bool ORVApplication::handOverToRunningInstance(const QStringList& arguments, const QString& serverPath)
{
    delete m_instanceChannel;
    m_instanceChannel = new ORVInstanceChannel(serverPath.isEmpty() ? ORVInstanceChannel::defaultServerPath() : serverPath, this);
    QString failure;
    switch (m_instanceChannel->handOverOrListen(ORVInstanceChannel::absoluteArguments(arguments, QDir::currentPath()), &failure)) {
    case ORVInstanceChannel::Start::HandedOver:
        return true;
    case ORVInstanceChannel::Start::Listening:
        m_delegate->listenForLaterStarts(m_instanceChannel);
        return false;
    case ORVInstanceChannel::Start::Failed:
        // The program still works alone; later starts open windows of their own.
        qCWarning(orvApplicationLog, "Tallora runs without handing over between starts: %s", qPrintable(failure));
        return false;
    }
    return false;
}

void ORVApplication::terminate()
{
    m_delegate->terminate();
}

void ORVApplication::snapshotFirstWindowWhenShown(const QString& pathPrefix)
{
    auto* controller = m_delegate->documentController();
    auto connection = std::make_shared<QMetaObject::Connection>();
    const QString wanted = qEnvironmentVariable(ORVWindowSnapshotDocumentEnvironmentVariable);
    *connection =
        connect(controller, &ORVDocumentController::documentAdded, this, [this, connection, pathPrefix, wanted](ORVDocument* document) {
            if (!wanted.isEmpty() && QFileInfo(document->fileURL().toLocalFile()).fileName() != wanted)
                return;
            disconnect(*connection);
            ORVDocumentWindowController* windowController =
                document->windowControllers().isEmpty() ? nullptr : document->windowControllers().first();
            const QPointer<QMainWindow> window = windowController ? windowController->window() : nullptr;
            // Once the window shows what it will show: its content has faded in and computed what it
            // shows (the document view fills itself in on the window's calculation queue).
            const auto writeSnapshot = [window, pathPrefix] {
                QString failure;
                const bool written = window && writeWindowSnapshot(window, pathPrefix, &failure);
                if (!written)
                    std::fprintf(stderr, "Tallora: the window snapshot could not be written: %s\n",
                                 qPrintable(window ? failure : QStringLiteral("the window was closed")));
                QCoreApplication::exit(written ? 0 : 1);
            };
            // Several rows (one a line) are chosen in turn, each pictured as "<prefix>-<n>".
            const QStringList rowsToChoose =
                qEnvironmentVariable(ORVWindowSnapshotSelectEnvironmentVariable).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            const QString arrangement = qEnvironmentVariable(ORVWindowSnapshotArrangeEnvironmentVariable);
            const QPointer<ORVDocumentWindowController> watched(windowController);
            const QPointer<ORVDocument> arranged(document);
            const QString importFile = qEnvironmentVariable(ORVWindowSnapshotImportEnvironmentVariable);
            const QString command = qEnvironmentVariable(ORVWindowSnapshotCommandEnvironmentVariable);
            const auto writeAfterCommand = [watched, command, pathPrefix, writeSnapshot] {
                if (command.isEmpty())
                    writeSnapshot();
                else
                    runSnapshotCommand(watched, command, pathPrefix, writeSnapshot);
            };
            whenWindowSettled(
                windowController,
                [window, watched, arranged, rowsToChoose, arrangement, importFile, pathPrefix, writeSnapshot, writeAfterCommand] {
                    if (!importFile.isEmpty() && window) {
                        snapshotImport(watched, importFile, pathPrefix);
                        return;
                    }
                    if (!arrangement.isEmpty() && window) {
                        arrangeWindow(window, arrangement);
                        whenWindowSettled(watched, [arranged, writeSnapshot] {
                            if (arranged)
                                arranged->windowState().storeDocumentUIState();
                            writeSnapshot();
                        });
                        return;
                    }
                    if (rowsToChoose.isEmpty() || !window) {
                        writeAfterCommand();
                        return;
                    }
                    if (rowsToChoose.size() == 1) {
                        if (!chooseListRow(window, rowsToChoose.first()))
                            std::fprintf(stderr, "Tallora: no list row is titled \"%s\"\n", qPrintable(rowsToChoose.first()));
                        whenWindowSettled(watched, writeAfterCommand);
                        return;
                    }
                    chooseRowsInTurn(watched, rowsToChoose, 0, pathPrefix);
                });
        });
}

namespace {

// The first visible widget of the class under `scope` that takes the focus, or null.
QWidget* ORVApplicationFirstFocusableOfClass(QWidget* scope, const QByteArray& className)
{
    for (QWidget* view : scope->findChildren<QWidget*>())
        if (view->inherits(className.constData()) && view->isVisible() && view->focusPolicy() != Qt::NoFocus)
            return view;
    return nullptr;
}

// The sheet or dialog the user works in over the window: the modal one Qt has on top, else the
// last opened of the window's visible modal dialogs; null when none is open.
QWidget* ORVApplicationTopSheet(QWidget* window)
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible() && modal != window)
        return modal;
    QWidget* top = nullptr;
    for (QDialog* dialog : window->findChildren<QDialog*>())
        if (dialog->isVisible() && dialog->isWindow() && dialog->windowModality() != Qt::NonModal)
            top = dialog;
    return top;
}

} // namespace

QWidget* ORVApplication::snapshotFocusTarget(QWidget* window, const QByteArray& className)
{
    if (!window || className.isEmpty())
        return nullptr;
    if (QWidget* sheet = ORVApplicationTopSheet(window))
        if (QWidget* target = ORVApplicationFirstFocusableOfClass(sheet, className))
            return target;
    return ORVApplicationFirstFocusableOfClass(window, className);
}

void ORVApplication::runSnapshotCommand(const QPointer<ORVDocumentWindowController>& windowController, const QString& command,
                                        const QString& pathPrefix, std::function<void()> done)
{
    QMainWindow* window = windowController ? windowController->window() : nullptr;
    if (!window) {
        done();
        return;
    }
    // Several commands, one a line, are sent in turn, each once the window has settled after the
    // one before; the window is pictured after the last.
    if (const qsizetype lineEnd = command.indexOf(QLatin1Char('\n')); lineEnd >= 0) {
        const QString rest = command.mid(lineEnd + 1);
        runSnapshotCommand(windowController, command.left(lineEnd), pathPrefix,
                           [windowController, rest, pathPrefix, done = std::move(done)]() mutable {
                               if (rest.trimmed().isEmpty())
                                   done();
                               else
                                   runSnapshotCommand(windowController, rest, pathPrefix, std::move(done));
                           });
        return;
    }
    const QString focusPrefix = QStringLiteral("focus:");
    const QString keyPrefix = QStringLiteral("key:");
    const QString menuPrefix = QStringLiteral("menu:");
    const QString waitTextPrefix = QStringLiteral("wait:text:");
    const QString typePrefix = QStringLiteral("type:");
    if (command.startsWith(focusPrefix)) {
        focusSnapshotTarget(window, command.mid(focusPrefix.size()).trimmed().toLatin1());
    } else if (command.startsWith(keyPrefix)) {
        // Pressed from the event loop, not from here: a key that opens a menu runs the menu's own
        // loop until it closes, and the commands after it must reach the open menu meanwhile.
        QTimer::singleShot(0, window, [window = QPointer<QMainWindow>(window), key = command.mid(keyPrefix.size()).trimmed()] {
            if (window)
                pressSnapshotKey(window, key);
        });
    } else if (command.startsWith(typePrefix)) {
        // Typed as it stands: spaces at either end are typed too.
        typeSnapshotText(window, command.mid(typePrefix.size()));
    } else if (command.trimmed() == QLatin1String("wait:sheet")) {
        whenSheetShows(windowController, std::move(done));
        return;
    } else if (command.startsWith(waitTextPrefix)) {
        whenTextShows(windowController, command.mid(waitTextPrefix.size()).trimmed(), std::move(done));
        return;
    } else if (command.startsWith(menuPrefix)) {
        pictureSnapshotMenu(window, command.mid(menuPrefix.size()), pathPrefix);
        done();
        return;
    } else {
        sendSnapshotAction(window, command);
    }
    whenWindowSettled(windowController, std::move(done));
}

void ORVApplication::focusSnapshotTarget(QMainWindow* window, const QByteArray& className)
{
    // As Tab moves it, to the first visible widget of that class in the open sheet, else in the
    // window (a table taking it selects its first row).
    QWidget* target = snapshotFocusTarget(window, className);
    if (!target) {
        std::fprintf(stderr, "Tallora: no visible widget of the class \"%s\" takes the focus\n", className.constData());
        return;
    }
    // The target's window (the sheet or the document window) takes the keyboard first, as a
    // window the user works in has it.
    target->window()->activateWindow();
    target->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != target) {
        QFocusEvent tabbedIn(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(target, &tabbedIn);
    }
}

namespace {

// The widget a key pressed now reaches: an open menu, else the focus widget of the open sheet, else
// of the window (the sheet or window itself when nothing in it has the focus).
QWidget* ORVApplicationKeyTarget(QMainWindow* window)
{
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    QWidget* scope = ORVApplicationTopSheet(window) ? ORVApplicationTopSheet(window) : window;
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != scope && !scope->isAncestorOf(focus)))
        focus = scope->focusWidget() ? scope->focusWidget() : scope;
    return focus;
}

// The text a keyboard gives with the key alone (none with Ctrl or Alt held).
QString ORVApplicationKeyText(QKeyCombination combination)
{
    if (combination.keyboardModifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    switch (combination.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    default:
        break;
    }
    const int code = int(combination.key());
    if (code < 0x20 || code > 0x7e)
        return {};
    const QChar character(code);
    return (combination.keyboardModifiers() & Qt::ShiftModifier) ? QString(character) : QString(character.toLower());
}

} // namespace

void ORVApplication::pressSnapshotKey(QMainWindow* window, const QString& key)
{
    // As QKeySequence writes it: "Home", "Down", "Ctrl+T".
    const QKeySequence sequence = QKeySequence::fromString(key);
    if (sequence.isEmpty() || !ORVApplicationKeyTarget(window)) {
        std::fprintf(stderr, "Tallora: the key \"%s\" could not be pressed\n", qPrintable(key));
        return;
    }
    const QKeyCombination combination = sequence[0];
    pressSnapshotKeyWithText(window, combination, ORVApplicationKeyText(combination));
}

void ORVApplication::typeSnapshotText(QMainWindow* window, const QString& text)
{
    // Each character pressed in turn with its text, as a keyboard types it (a capital with Shift).
    for (const QChar character : text) {
        const bool capital = character.isUpper();
        const char16_t upper = character.toUpper().unicode();
        const Qt::Key key = upper >= 0x20 && upper <= 0x7e ? Qt::Key(upper) : Qt::Key_unknown;
        pressSnapshotKeyWithText(window, QKeyCombination(capital ? Qt::ShiftModifier : Qt::NoModifier, key), QString(character));
    }
}

void ORVApplication::pressSnapshotKeyWithText(QMainWindow* window, QKeyCombination combination, const QString& text)
{
    // The press goes the way the window system delivers one: the focus widget is asked first
    // whether it takes the key itself (a field takes its text, a table its arrows); when it does
    // not, a shortcut of the window's actions that the key makes triggers (validated as the press
    // validates it), and only a key that is neither goes to the focus widget as a press.
    QWidget* focus = ORVApplicationKeyTarget(window);
    if (!focus)
        return;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const int key = int(combination.key());
    if (qt_sendShortcutOverrideEvent(focus, 0, key, modifiers, text, false, 1))
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(focus, &press);
    // The release reaches whoever has the focus once the press has done its work.
    QWidget* after = ORVApplicationKeyTarget(window);
    QCoreApplication::sendEvent(after ? after : focus, &release);
}

void ORVApplication::sendSnapshotAction(QMainWindow* window, const QString& action)
{
    // As its menu item sends it (from the focus); a command of a page only (the page's own button
    // sends it) goes to the first visible view of the window whose page answers it on.
    bool taken = ORVMActionRouter::sendAction(action, nullptr, {}, window->focusWidget() ? window->focusWidget() : window);
    for (QWidget* view : taken ? QList<QWidget*>() : window->findChildren<QWidget*>()) {
        ORVMResponder* page = view->isVisible() ? ORVMActionRouter::responderForWidget(view) : nullptr;
        if (page && page->validateAction({action, nullptr}).value_or(false)) {
            taken = ORVMActionRouter::sendAction(action, page, {}, view);
            break;
        }
    }
    if (!taken)
        std::fprintf(stderr, "Tallora: nobody took the command \"%s\"\n", qPrintable(action));
}

void ORVApplication::pictureSnapshotMenu(QMainWindow* window, const QString& title, const QString& pathPrefix)
{
    QMenu* menu = nullptr;
    for (QAction* item : window->menuBar()->actions())
        if (item->menu() && item->text().remove(QLatin1Char('&')) == title)
            menu = item->menu();
    if (!menu) {
        std::fprintf(stderr, "Tallora: the window has no menu \"%s\"\n", qPrintable(title));
        return;
    }
    // Shown as a click on its title shows it: validated first.
    menu->popup(window->mapToGlobal(QPoint(0, 0)));
    QString failure;
    if (!writeWindowSnapshot(menu, pathPrefix + QStringLiteral("-menu"), &failure))
        std::fprintf(stderr, "Tallora: the menu snapshot could not be written: %s\n", qPrintable(failure));
    menu->hide();
}

void ORVApplication::whenSheetShows(const QPointer<ORVDocumentWindowController>& windowController, std::function<void()> then)
{
    // Work a command started may bring a sheet over the window later (a bank's sign-in during an
    // update).
    whenWindowShows(
        windowController, [](QMainWindow* window) { return ORVApplicationTopSheet(window) != nullptr; },
        QStringLiteral("no sheet came over the window"), std::move(then));
}

void ORVApplication::whenTextShows(const QPointer<ORVDocumentWindowController>& windowController, const QString& text,
                                   std::function<void()> then)
{
    // Work that answers later (a service's reply, a background run) shows its words when it ends:
    // the run waits for them rather than for a time.
    whenWindowShows(
        windowController, [text](QMainWindow* window) { return windowTextDump(window).contains(text); },
        QStringLiteral("the window never showed \"%1\"").arg(text), std::move(then));
}

void ORVApplication::whenWindowShows(const QPointer<ORVDocumentWindowController>& windowController,
                                     const std::function<bool(QMainWindow*)>& shows, const QString& failure, std::function<void()> then)
{
    // Looked for after each round of events, then the window settles with it. What never comes is
    // said on standard error after about thirty seconds and the run goes on.
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    auto left = std::make_shared<int>(1500);
    connect(poll, &QTimer::timeout, qApp, [windowController, shows, failure, then, left, poll] {
        QMainWindow* window = windowController ? windowController->window() : nullptr;
        const bool shown = window && shows(window);
        if (!shown && window && --*left > 0)
            return;
        poll->stop();
        poll->deleteLater();
        if (!shown)
            std::fprintf(stderr, "Tallora: %s\n", qPrintable(failure));
        whenWindowSettled(windowController, then);
    });
    poll->start();
}

namespace {

// The visible dialog of the window whose enabled button is titled `title`, or null.
QDialog* ORVApplicationDialogWithButton(QWidget* window, const QString& title)
{
    for (QDialog* dialog : window->findChildren<QDialog*>()) {
        if (!dialog->isVisible())
            continue;
        for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
            if (button->text() == title && button->isVisibleTo(dialog) && button->isEnabled())
                return dialog;
    }
    return nullptr;
}

// Calls `then` with true once `done` answers true, or with false after about thirty seconds.
void ORVApplicationPollUntil(std::function<bool()> done, std::function<void(bool)> then)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, tries, done = std::move(done), then = std::move(then)] {
        const bool finished = done();
        if (!finished && ++*tries < 1500)
            return;
        poll->stop();
        poll->deleteLater();
        then(finished);
    });
    poll->start();
}

void ORVApplicationExitWithFailure(const QString& failure)
{
    std::fprintf(stderr, "Tallora: %s\n", qPrintable(failure));
    QCoreApplication::exit(1);
}

// After the import button: the last screen ("<prefix>-finished") once its Done button can be
// pressed, then Done, then the register of `account` ("<prefix>-register"), and the program ends.
void ORVApplicationSnapshotImportEnd(const QPointer<ORVDocumentWindowController>& windowController, const QPointer<QDialog>& dialog,
                                     const QString& account, const QString& pathPrefix)
{
    const QString done = QCoreApplication::translate("ORVApplication", "Done");
    const auto doneButton = [dialog, done]() -> QAbstractButton* {
        if (dialog && dialog->isVisible())
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                if (button->text() == done && button->isVisibleTo(dialog) && button->isEnabled())
                    return button;
        return nullptr;
    };
    ORVApplicationPollUntil(
        [doneButton] { return doneButton() != nullptr; },
        [windowController, dialog, doneButton, account, pathPrefix](bool finished) {
            QString failure;
            if (!finished) {
                ORVApplicationExitWithFailure(QStringLiteral("the import did not come to its last screen"));
                return;
            }
            if (!ORVApplication::writeWindowSnapshot(dialog, pathPrefix + QStringLiteral("-finished"), &failure)) {
                ORVApplicationExitWithFailure(QStringLiteral("the window snapshot could not be written: %1").arg(failure));
                return;
            }
            if (QAbstractButton* button = doneButton())
                button->click();
            const QPointer<QMainWindow> window = windowController ? windowController->window() : nullptr;
            ORVApplicationPollUntil(
                [dialog] { return !dialog || !dialog->isVisible(); },
                [windowController, window, account, pathPrefix](bool ended) {
                    if (!ended || !window) {
                        ORVApplicationExitWithFailure(QStringLiteral("the import did not end"));
                        return;
                    }
                    if (!ORVApplication::chooseListRow(window, account))
                        std::fprintf(stderr, "Tallora: no list row is titled \"%s\"\n", qPrintable(account));
                    ORVApplication::whenWindowSettled(windowController, [windowController, window, pathPrefix] {
                        QString failure;
                        if (!window || !ORVApplication::writeWindowSnapshot(window, pathPrefix + QStringLiteral("-register"), &failure)) {
                            ORVApplicationExitWithFailure(QStringLiteral("the window snapshot could not be written: %1")
                                                              .arg(window ? failure : QStringLiteral("the window was closed")));
                            return;
                        }
                        // The commands given (Undo, say) then run on the window with the register,
                        // which is pictured again after them ("<snapshot>-command").
                        const QString command = qEnvironmentVariable(ORVWindowSnapshotCommandEnvironmentVariable);
                        if (command.isEmpty()) {
                            QCoreApplication::exit(0);
                            return;
                        }
                        ORVApplication::runSnapshotCommand(windowController, command, pathPrefix, [window, pathPrefix] {
                            QString failure;
                            if (!window || !ORVApplication::writeWindowSnapshot(window, pathPrefix + QStringLiteral("-command"), &failure))
                                ORVApplicationExitWithFailure(QStringLiteral("the window snapshot could not be written: %1")
                                                                  .arg(window ? failure : QStringLiteral("the window was closed")));
                            else
                                QCoreApplication::exit(0);
                        });
                    });
                });
        });
}

} // namespace

void ORVApplication::snapshotImport(const QPointer<ORVDocumentWindowController>& windowController, const QString& file,
                                    const QString& pathPrefix)
{
    const QPointer<QMainWindow> window = windowController ? windowController->window() : nullptr;
    if (!window) {
        ORVApplicationExitWithFailure(QStringLiteral("the window snapshot could not be written: the window was closed"));
        return;
    }
    const QString import = QCoreApplication::translate("ORVApplication", "Import");
    windowController->importFiles({QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath())}, {});
    // The assistant waits for the destination when its Import button can be pressed.
    auto assistant = std::make_shared<QPointer<QDialog>>();
    ORVApplicationPollUntil(
        [window, import, assistant] {
            *assistant = window ? ORVApplicationDialogWithButton(window, import) : nullptr;
            return !assistant->isNull();
        },
        [windowController, window, import, assistant, pathPrefix](bool waiting) {
            QString failure;
            if (!waiting) {
                ORVApplicationExitWithFailure(QStringLiteral("the import assistant did not come to its destination step"));
                return;
            }
            const QPointer<QDialog> dialog = *assistant;
            if (!writeWindowSnapshot(dialog, pathPrefix, &failure)) {
                ORVApplicationExitWithFailure(QStringLiteral("the window snapshot could not be written: %1").arg(failure));
                return;
            }
            // The account the assistant offers is the one whose register is pictured after the import
            // (a new account by the name in quotes: New Account “Checking (1234)” (BRL)).
            QString account;
            for (QComboBox* popUp : dialog->findChildren<QComboBox*>())
                if (popUp->isVisibleTo(dialog))
                    account = popUp->currentText();
            static const QRegularExpression newAccount(QStringLiteral("^.*\u201C(.*)\u201D.*$"));
            if (const QRegularExpressionMatch named = newAccount.match(account); named.hasMatch())
                account = named.captured(1);
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
                if (button->text() == import && button->isEnabled()) {
                    button->click();
                    break;
                }
            ORVApplicationSnapshotImportEnd(windowController, dialog, account, pathPrefix);
        });
}

void ORVApplication::chooseRowsInTurn(const QPointer<ORVDocumentWindowController>& windowController, const QStringList& rows,
                                      qsizetype index, const QString& pathPrefix)
{
    const QPointer<QMainWindow> window = windowController ? windowController->window() : nullptr;
    if (!window) {
        std::fprintf(stderr, "Tallora: the window snapshot could not be written: the window was closed\n");
        QCoreApplication::exit(1);
        return;
    }
    if (index >= rows.size()) {
        QCoreApplication::exit(0);
        return;
    }
    if (!chooseListRow(window, rows.at(index)))
        std::fprintf(stderr, "Tallora: no list row is titled \"%s\"\n", qPrintable(rows.at(index)));
    whenWindowSettled(windowController, [windowController, window, rows, index, pathPrefix] {
        QString failure;
        if (!window || !writeWindowSnapshot(window, QStringLiteral("%1-%2").arg(pathPrefix).arg(index + 1), &failure)) {
            std::fprintf(stderr, "Tallora: the window snapshot could not be written: %s\n",
                         qPrintable(window ? failure : QStringLiteral("the window was closed")));
            QCoreApplication::exit(1);
            return;
        }
        chooseRowsInTurn(windowController, rows, index + 1, pathPrefix);
    });
}

void ORVApplication::arrangeWindow(QMainWindow* window, const QString& arrangement)
{
    for (const QString& part : arrangement.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList size = part.trimmed().split(QLatin1Char('x'));
        if (part.trimmed() == QStringLiteral("hide-sidebar")) {
            // As the main view's sidebar toggle does, from inside the sidebar.
            QWidget* from = window->findChild<QWidget*>(QStringLiteral("source-list-outline"));
            if (!from || !ORVMActionRouter::sendAction(ORVShellActions::toggleSidebar, nullptr, ORVMCommand(window), from))
                std::fprintf(stderr, "Tallora: the window has no sidebar to hide\n");
        } else if (size.size() == 2 && size.at(0).toInt() > 0 && size.at(1).toInt() > 0) {
            window->resize(size.at(0).toInt(), size.at(1).toInt());
        } else {
            std::fprintf(stderr, "Tallora: unknown window arrangement \"%s\"\n", qPrintable(part));
        }
    }
}

namespace {

// Whether an assistant shown over the window is waiting for its work (a server's reply, a fetch):
// what it shows next, its next screen or the alert of a failure, comes when the work ends.
bool ORVApplicationAssistantIsWorking(ORVDocumentWindowController& watched)
{
    for (ORVMAssistantWindowController* assistant : watched.findChildren<ORVMAssistantWindowController*>(Qt::FindDirectChildrenOnly))
        if (assistant->isWindowLoaded() && assistant->window()->isVisible() && !assistant->progressIndicator()->progressItems().isEmpty())
            return true;
    return false;
}

// Whether a sheet over the window is still moving into its frame (the statement sheet grows to the
// size of its next step over a few hundred milliseconds): it shows its rows once there.
bool ORVApplicationSheetIsMoving(QWidget* window)
{
    for (QPropertyAnimation* animation : window->findChildren<QPropertyAnimation*>())
        if (animation->state() == QAbstractAnimation::Running && animation->propertyName() == "geometry")
            return true;
    return false;
}

// Whether the window's content is still changing what it shows: fading in, or work under way in
// a controller (a refresh, or work on a queue of its own such as the sidebar's fixup) or in an
// assistant over the window, or a sheet still moving into place.
bool ORVApplicationWindowIsBusy(const QPointer<ORVDocumentWindowController>& watched)
{
    ORVViewController* content = watched ? watched->currentContentViewController() : nullptr;
    return content
        && ((watched->contentFrame() && watched->contentFrame()->isFading()) || content->hasWorkInFlightIncludeChildren()
            || ORVApplicationAssistantIsWorking(*watched) || (watched->window() && ORVApplicationSheetIsMoving(watched->window())));
}

} // namespace

// Rounds of "every calculation queued so far has ended": a build's completion queues the value
// update, whose values reach the rows in their turn. Work that starts meanwhile sends the wait
// back to watching the window.
void ORVApplication::afterQuietRounds(const QPointer<ORVDocumentWindowController>& watched, const std::function<void()>& then, int rounds,
                                      int looks)
{
    if (!watched || rounds == 0) {
        QTimer::singleShot(0, qApp, then);
        return;
    }
    if (looks > 0 && ORVApplicationWindowIsBusy(watched)) {
        whenWindowSettled(watched, then, looks);
        return;
    }
    // A new accounting engine (an upgrade moving the document into its new store) replaces the
    // window's queue and cancels the pause with it: the wait then starts again on the new queue.
    ORVDocument* document = watched->orvDocument();
    auto answered = std::make_shared<bool>(false);
    auto engineChange = std::make_shared<QMetaObject::Connection>();
    if (document)
        *engineChange = connect(document, &ORVDocument::accountingEngineChanged, qApp, [watched, then, looks, answered, engineChange] {
            disconnect(*engineChange);
            if (std::exchange(*answered, true))
                return;
            whenWindowSettled(watched, then, looks);
        });
    watched->pauseCalculationQueueWithBlock([watched, then, rounds, looks, answered, engineChange] {
        disconnect(*engineChange);
        if (std::exchange(*answered, true))
            return;
        afterQuietRounds(watched, then, rounds - 1, looks);
    });
}

void ORVApplication::whenWindowSettled(ORVDocumentWindowController* windowController, std::function<void()> then)
{
    // A window that never settles is pictured all the same after about ten seconds.
    whenWindowSettled(windowController, std::move(then), 500);
}

void ORVApplication::whenWindowSettled(ORVDocumentWindowController* windowController, std::function<void()> then, int looks)
{
    const QPointer<ORVDocumentWindowController> watched(windowController);
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    auto left = std::make_shared<int>(looks);
    connect(poll, &QTimer::timeout, qApp, [watched, then, left, poll] {
        if (ORVApplicationWindowIsBusy(watched) && --*left > 0)
            return;
        poll->stop();
        poll->deleteLater();
        const bool hasContent = watched && watched->currentContentViewController();
        afterQuietRounds(watched, then, hasContent ? 3 : 0, *left);
    });
    // The first look comes after the events that lay out and expose the window.
    poll->start();
}

QString ORVApplication::windowTextDump(QWidget* window)
{
    QStringList lines;
    lines << QStringLiteral("title: %1")
                 .arg(window->windowTitle().replace(QStringLiteral("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString()));
    // Where the keyboard is (in the window or one of its sheets): the focus widget's class and
    // what it says of itself.
    QWidget* focus = QApplication::focusWidget();
    QWidget* holder = focus;
    while (holder && holder != window)
        holder = holder->parentWidget();
    if (focus && holder) {
        const QString said = !focus->accessibleName().isEmpty() ? focus->accessibleName() : focus->objectName();
        lines << QStringLiteral("focus: %1%2")
                     .arg(QString::fromLatin1(focus->metaObject()->className()),
                          said.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(said));
    }
    if (auto* mainWindow = qobject_cast<QMainWindow*>(window)) {
        QStringList menus;
        for (QAction* action : mainWindow->menuBar()->actions())
            menus << action->text().remove(QLatin1Char('&'));
        lines << QStringLiteral("menus: %1").arg(menus.join(QStringLiteral(", ")));
        // Each menu's items as a person reads them, with their keys.
        for (QAction* action : mainWindow->menuBar()->actions()) {
            if (!action->menu() || action->menu()->actions().isEmpty())
                continue;
            QStringList items;
            for (QAction* item : action->menu()->actions()) {
                if (item->isSeparator())
                    continue;
                const QString key = item->shortcut().toString(QKeySequence::PortableText);
                items << (key.isEmpty() ? item->text() : QStringLiteral("%1 (%2)").arg(item->text(), key));
            }
            lines << QStringLiteral("menu %1: %2").arg(action->text().remove(QLatin1Char('&')), items.join(QStringLiteral(", ")));
        }
    }
    // Views that know more than their widgets show (what a workspace's panes show) say it in
    // their snapshot lines.
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->isVisibleTo(window))
            lines << child->property(ORVWindowSnapshotLinesProperty).toStringList();
    // Where each scrolling page stands: how far down it is scrolled out of how far it can go, and
    // the heights of its content and of the part shown (a page that fits shows no bar and no line).
    for (QScrollArea* area : window->findChildren<QScrollArea*>())
        if (area->isVisibleTo(window) && area->widget() && area->verticalScrollBar()->isVisibleTo(window))
            lines << QStringLiteral("page scroll: %1 of %2, %3 tall in %4")
                         .arg(area->verticalScrollBar()->value())
                         .arg(area->verticalScrollBar()->maximum())
                         .arg(area->widget()->height())
                         .arg(area->viewport()->height());
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (!child->isVisibleTo(window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(child))
            // As read: without the word joiners that keep an amount's sign with its figures.
            lines << QStringLiteral("label: %1").arg(QString(label->text()).remove(QChar(0x2060)));
        else if (auto* button = qobject_cast<QAbstractButton*>(child))
            lines << QStringLiteral("button: %1").arg(button->text());
        else if (auto* popUp = qobject_cast<QComboBox*>(child))
            lines << QStringLiteral("pop-up: %1").arg(popUp->currentText());
        else if (auto* field = qobject_cast<QLineEdit*>(child))
            // What a field asks for, never what was typed into it (it may be a password).
            lines << QStringLiteral("field: %1").arg(field->placeholderText());
        else if (auto* list = qobject_cast<QListWidget*>(child)) {
            for (int row = 0; row < list->count(); ++row)
                lines << QStringLiteral("row: %1").arg(list->item(row)->text());
        } else if (auto* tree = qobject_cast<QTreeView*>(child))
            lines << treeTextDump(tree);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool ORVApplication::chooseListRow(QWidget* window, const QString& title)
{
    for (QTreeView* tree : window->findChildren<QTreeView*>()) {
        QAbstractItemModel* model = tree->model();
        if (!model || !tree->isVisibleTo(window) || !tree->selectionModel())
            continue;
        const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, title, 1, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty())
            continue;
        // Through the view's selection model, as a click would.
        tree->scrollTo(found.first());
        tree->selectionModel()->setCurrentIndex(found.first(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return true;
    }
    return false;
}

QStringList ORVApplication::treeTextDump(QTreeView* tree)
{
    // The rows as they show, indented by depth: the row's spoken text (its title with its value)
    // and whether it is expanded or selected.
    QStringList lines;
    QAbstractItemModel* model = tree->model();
    if (!model)
        return lines;
    const std::function<void(const QModelIndex&, int)> visit = [&](const QModelIndex& parent, int depth) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            QVariant text = model->data(index, Qt::AccessibleTextRole);
            if (!text.isValid())
                text = model->data(index, Qt::DisplayRole);
            QString line = QStringLiteral("row: %1%2").arg(QString(depth * 2, QLatin1Char(' ')), text.toString());
            const bool expanded = tree->isExpanded(index);
            if (expanded)
                line += QStringLiteral(" [expanded]");
            if (tree->selectionModel() && tree->selectionModel()->isSelected(index))
                line += QStringLiteral(" [selected]");
            lines << line;
            if (expanded)
                visit(index, depth + 1);
        }
    };
    visit(tree->rootIndex(), 0);
    return lines;
}

namespace {

// The window's picture with its visible sheets (an assistant, an alert) drawn over it where they
// show; null when it could not be drawn.
QPixmap ORVApplicationWindowPicture(QWidget* window)
{
    QPixmap picture = window->grab();
    if (picture.isNull())
        return picture;
    QPainter painter(&picture);
    for (QDialog* sheet : window->findChildren<QDialog*>()) {
        if (!sheet->isVisible() || !sheet->isWindow())
            continue;
        const QPixmap drawn = sheet->grab();
        QPoint at = sheet->geometry().topLeft() - window->geometry().topLeft();
        if (!QRect(QPoint(0, 0), picture.size()).contains(QRect(at, drawn.size())))
            at = QPoint(std::max(0, (picture.width() - drawn.width()) / 2), 0);
        painter.drawPixmap(at, drawn);
    }
    return picture;
}

} // namespace

QStringList ORVApplication::windowLayoutFaults(QWidget* window, const QString& pathPrefix)
{
    // The window is also pictured at each size it is checked at besides its own, as the check saw
    // it ("<path>.at-<width>x<height>.png").
    const auto pictureAtSize = [pathPrefix](QWidget* checked) {
        const QString path = QStringLiteral("%1.at-%2x%3.png").arg(pathPrefix).arg(checked->width()).arg(checked->height());
        if (const QPixmap picture = ORVApplicationWindowPicture(checked); picture.isNull() || !picture.save(path, "PNG"))
            qCWarning(orvApplicationLog, "The window's picture at its checked size could not be written to %s", qPrintable(path));
    };
    QStringList faults = orvLayoutFaultsOfShownWindow(window, QSize(1440, 900), pictureAtSize);
    // The sheets after the window, which may have moved them as it took its sizes.
    for (QDialog* sheet : window->findChildren<QDialog*>()) {
        if (!sheet->isVisible() || !sheet->isWindow())
            continue;
        const QString named =
            QStringLiteral("the sheet %1 \"%2\" ").arg(QString::fromLatin1(sheet->metaObject()->className()), sheet->windowTitle());
        for (const QString& fault : orvLayoutFaultsOfShownWindow(sheet))
            faults << named + fault;
    }
    return faults;
}

bool ORVApplication::writeWindowSnapshot(QWidget* window, const QString& pathPrefix, QString* failure)
{
    const auto fail = [failure](const QString& reason) {
        if (failure)
            *failure = reason;
        return false;
    };
    // Checked before the picture (each window is given its size back once checked), written after it.
    const bool checksLayout = qEnvironmentVariable(ORVWindowSnapshotLayoutCheckEnvironmentVariable) == QLatin1String("1");
    const QStringList faults = checksLayout ? windowLayoutFaults(window, pathPrefix) : QStringList();
    const QString picturePath = pathPrefix + QStringLiteral(".png");
    const QPixmap picture = ORVApplicationWindowPicture(window);
    if (picture.isNull())
        return fail(QStringLiteral("the window could not be drawn"));
    if (!picture.save(picturePath, "PNG"))
        return fail(QStringLiteral("%1 could not be written").arg(picturePath));
    QFile dump(pathPrefix + QStringLiteral(".txt"));
    if (!dump.open(QIODevice::WriteOnly | QIODevice::Truncate) || dump.write(windowTextDump(window).toUtf8()) < 0)
        return fail(QStringLiteral("%1: %2").arg(dump.fileName(), dump.errorString()));
    if (!checksLayout)
        return true;
    QFile written(pathPrefix + QStringLiteral(".faults.txt"));
    if (!written.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || (!faults.isEmpty() && written.write(faults.join(QLatin1Char('\n')).toUtf8() + '\n') < 0))
        return fail(QStringLiteral("%1: %2").arg(written.fileName(), written.errorString()));
    return true;
}
