#pragma once
// The application object: a QApplication with the shell's look (Fusion), its delegate and the
// start-up that opens the documents named on the command line.
#include "Shell/Public/ORVApplicationEnvironment.h"

#include <QApplication>

#include <functional>

class ORVApplicationDelegate;

// When set, the program writes "<value>.png" and "<value>.txt" (title, visible labels and rows)
// of its first document window once shown, then quits. For tests and review only.
inline const char* const ORVWindowSnapshotEnvironmentVariable = "TALLORA_WINDOW_SNAPSHOT";

class ORVApplication : public QApplication {
    Q_OBJECT
public:
    using ModuleRegistration = std::function<void(ORVApplicationEnvironment& environment)>;

    // Registers the modules with the process's environment, then makes the delegate.
    ORVApplication(int& argc, char** argv, const ModuleRegistration& registerModules = {});
    ~ORVApplication() override;

    ORVApplicationDelegate* delegate() const { return m_delegate; }
    const ORVApplicationEnvironment& environment() const { return m_environment; }
    // The launch steps, then the documents named by the arguments (or an untitled one).
    void finishLaunching(const QStringList& files);
    // Quits after every document agreed to close.
    void terminate();

    // Writes the window's picture and text dump; false when either cannot be written.
    static bool writeWindowSnapshot(QWidget* window, const QString& pathPrefix);
    // The dump: the title, then the visible labels, list rows and menu titles, one a line.
    static QString windowTextDump(QWidget* window);

private:
    void snapshotFirstWindowWhenShown(const QString& pathPrefix);

    ORVApplicationEnvironment m_environment;
    ORVApplicationDelegate* m_delegate = nullptr;
};
