#pragma once
// The application object: a QApplication with the shell's look (Fusion), its delegate and the
// start-up that opens the documents named on the command line.
#include "Shell/Public/ORVApplicationEnvironment.h"

#include <QApplication>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class ORVApplicationDelegate;
class ORVAssistantSessionFactory;
class ORVDocumentWindowController;
class ORVInstanceChannel;
class QMainWindow;
class QTreeView;

// When set, the program writes "<value>.png" and "<value>.txt" (title, visible labels and rows)
// of its first document window once shown, then quits. For tests and review only.
inline const char* const ORVWindowSnapshotEnvironmentVariable = "TALLORA_WINDOW_SNAPSHOT";
// For tests of the review switch: the title of a list row to choose (as a user would) once the
// window has settled; the snapshot is taken when it has settled again. Several titles, one a line,
// are chosen in turn, each snapshot written as "<snapshot>-<n>" (1, 2, …) before the next choice.
inline const char* const ORVWindowSnapshotSelectEnvironmentVariable = "TALLORA_WINDOW_SNAPSHOT_SELECT";
// For tests of the saved window state: "<width>x<height>" and/or "hide-sidebar", comma-separated; once
// the window has settled it is resized and its sidebar hidden as a user would, the document's
// window state is stored, and then the snapshot is taken.
inline const char* const ORVWindowSnapshotArrangeEnvironmentVariable = "TALLORA_WINDOW_SNAPSHOT_ARRANGE";
// For tests of the import command: a file the window's import command is given once the window has
// settled. The snapshot is the import assistant's window when it waits for the destination
// ("<snapshot>"); then the import runs, its last screen is pictured ("<snapshot>-finished") and
// closed with Done, the register of the account it went into is chosen and the document window is
// pictured ("<snapshot>-register").
inline const char* const ORVWindowSnapshotImportEnvironmentVariable = "TALLORA_WINDOW_SNAPSHOT_IMPORT";
// For tests of handing over between starts: the file name of the document whose window is pictured
// (documents opened before it, such as the untitled one of a start without files, are passed by).
inline const char* const ORVWindowSnapshotDocumentEnvironmentVariable = "TALLORA_WINDOW_SNAPSHOT_DOCUMENT";
// For tests of the window's commands: once the window has settled (after the row choice, when
// one is asked for), an action name is sent along the window's chain as its menu item sends it and
// the window is pictured when it has settled again; "menu:<title>" instead opens that menu of the
// window's menu bar, validated as for a click, and pictures it as "<snapshot>-menu" besides the window.
// Several commands, one a line, are sent in turn; "focus:<class>" moves the focus as Tab does to the
// first visible widget of that class; "key:<key>" presses a key ("Home", "Down") in the focused widget;
// "wait:sheet" waits until a sheet shows over the window (one that work started by a command brings).
inline const char* const ORVWindowSnapshotCommandEnvironmentVariable = "TALLORA_WINDOW_SNAPSHOT_COMMAND";
// For the tests' layout check of the program's windows: when "1", every picture the snapshot writes
// ("<path>.png") also has the layout of what it shows checked (the window and each sheet shown over
// it; see Shell/Public/ORVLayoutFaults.h) at the window's size, at its minimum size and at 1440 × 900
// bounded by its maximum size, each window given its size back before it is pictured. The faults
// are written a line each to "<path>.faults.txt", which is empty when there are none, and the
// window's picture at each checked size besides its own to "<path>.at-<width>x<height>.png".
inline const char* const ORVWindowSnapshotLayoutCheckEnvironmentVariable = "TALLORA_WINDOW_SNAPSHOT_LAYOUT_CHECK";
// A widget's property (a string list) whose lines the window snapshot's text adds.
inline const char* const ORVWindowSnapshotLinesProperty = "orvSnapshotLines";

class ORVApplication : public QApplication {
    Q_OBJECT
public:
    using ModuleRegistration = std::function<void(ORVApplicationEnvironment& environment)>;

    // Makes the assistant session factory (so it is the one every library reaches), registers the
    // modules with the process's environment, then makes the delegate.
    ORVApplication(int& argc, char** argv, const ModuleRegistration& registerModules = {});
    ~ORVApplication() override;

    ORVApplicationDelegate* delegate() const { return m_delegate; }
    ORVAssistantSessionFactory& assistantSessionFactory() const { return *m_assistantSessionFactory; }
    const ORVApplicationEnvironment& environment() const { return m_environment; }
    // The launch steps, then the documents named by the arguments (or the last session's, or an
    // untitled one). With the snapshot switch, a document that fails exits with 2 and the
    // failure on standard error.
    void finishLaunching(const QStringList& files);
    // Quits after every document agreed to close.
    void terminate();
    // One running instance per user: when one answers on the instance socket, the arguments (made
    // absolute) are handed to it and the answer is true: this start ends. Otherwise this instance
    // listens there and opens what later starts hand to it; false.
    bool handOverToRunningInstance(const QStringList& arguments, const QString& serverPath = {});

    // Writes the window's picture and text dump, with its layout's faults when the layout check is
    // asked for (ORVWindowSnapshotLayoutCheckEnvironmentVariable); false with the reason (naming the
    // file) when one could not be written.
    static bool writeWindowSnapshot(QWidget* window, const QString& pathPrefix, QString* failure = nullptr);
    // The dump: the title, then the visible labels, list rows and menu titles, one a line.
    static QString windowTextDump(QWidget* window);
    // The layout faults of the window and of each sheet shown over it, a line each (those of a sheet
    // name it), each window checked at its size, its minimum and 1440 × 900 and given its size back;
    // the window is pictured at each checked size besides its own as "<pathPrefix>.at-<w>x<h>.png".
    static QStringList windowLayoutFaults(QWidget* window, const QString& pathPrefix);
    // Chooses the first row titled `title` of the window's visible tree views, as a user would;
    // false when there is none.
    static bool chooseListRow(QWidget* window, const QString& title);
    // Runs the snapshot command (see ORVWindowSnapshotCommandEnvironmentVariable) and then `done`.
    static void runSnapshotCommand(const QPointer<ORVDocumentWindowController>& windowController, const QString& command,
                                   const QString& pathPrefix, std::function<void()> done);
    // The widget "focus:<class>" gives the focus to: the first visible one of that class taking the
    // focus in the sheet or dialog open over the window (the one the user works in), else in the
    // window; null when there is none.
    static QWidget* snapshotFocusTarget(QWidget* window, const QByteArray& className);
    // The rows of a tree view that show, one a line (for the window's text dump).
    static QStringList treeTextDump(QTreeView* tree);
    // Calls `then` once the window's content has faded in, has no work under way and the window's
    // calculations have run (or after about ten seconds, whichever comes first).
    static void whenWindowSettled(ORVDocumentWindowController* windowController, std::function<void()> then);
    // Arranges the window as the arrangement switch says ("<width>x<height>", "hide-sidebar").
    static void arrangeWindow(QMainWindow* window, const QString& arrangement);

private:
    // whenWindowSettled with `looks` of the window left before it is pictured all the same.
    static void whenWindowSettled(ORVDocumentWindowController* windowController, std::function<void()> then, int looks);
    // The snapshot commands one by one: "focus:<class>", "key:<key>", an action name, "menu:<title>".
    static void focusSnapshotTarget(QMainWindow* window, const QByteArray& className);
    static void pressSnapshotKey(QMainWindow* window, const QString& key);
    static void typeSnapshotText(QMainWindow* window, const QString& text);
    static void pressSnapshotKeyWithText(QMainWindow* window, QKeyCombination combination, const QString& text);
    static void sendSnapshotAction(QMainWindow* window, const QString& action);
    static void pictureSnapshotMenu(QMainWindow* window, const QString& title, const QString& pathPrefix);
    // "wait:sheet": `then` once a sheet or modal dialog shows over the window and it has settled.
    static void whenSheetShows(const QPointer<ORVDocumentWindowController>& windowController, std::function<void()> then);
    // "wait:text:<text>": `then` once the window's text (its sheets' with it) shows `text` and it has settled.
    static void whenTextShows(const QPointer<ORVDocumentWindowController>& windowController, const QString& text,
                              std::function<void()> then);
    static void whenWindowShows(const QPointer<ORVDocumentWindowController>& windowController,
                                const std::function<bool(QMainWindow*)>& shows, const QString& failure, std::function<void()> then);
    static void afterQuietRounds(const QPointer<ORVDocumentWindowController>& watched, const std::function<void()>& then, int rounds,
                                 int looks);
    void snapshotFirstWindowWhenShown(const QString& pathPrefix);
    // The import review switch: the assistant at its destination step, its last screen, then the
    // account's register.
    static void snapshotImport(const QPointer<ORVDocumentWindowController>& windowController, const QString& file,
                               const QString& pathPrefix);
    // Chooses the row at `index`, pictures the settled window as "<prefix>-<index + 1>", then the next.
    static void chooseRowsInTurn(const QPointer<ORVDocumentWindowController>& windowController, const QStringList& rows, qsizetype index,
                                 const QString& pathPrefix);

    ORVApplicationEnvironment m_environment;
    std::unique_ptr<ORVAssistantSessionFactory> m_assistantSessionFactory;
    ORVApplicationDelegate* m_delegate = nullptr;
    ORVInstanceChannel* m_instanceChannel = nullptr;
};
