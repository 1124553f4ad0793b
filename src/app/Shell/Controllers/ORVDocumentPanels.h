#pragma once
// The save and open panels of document packages and the error sheet, shown through the sheet
// presenter of the application's environment (tests answer them there); the panels remember their
// folder in the environment's user defaults. A package is a folder; the panels treat it as one file.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class ORVApplicationEnvironment;
class QWidget;

class ORVDocumentPanels {
public:
    // Asks where to save; the URL ends in the package extension, empty when cancelled.
    static void beginSavePanel(const ORVApplicationEnvironment& environment, QWidget* window, const QString& suggestedName,
                               std::function<void(const QUrl& url)> completion);
    // The same with a line saying why it asks (the setup assistant's save of a new document).
    static void beginSavePanel(const ORVApplicationEnvironment& environment, QWidget* window, const QString& suggestedName,
                               const QString& message, std::function<void(const QUrl& url)> completion);
    // Asks for a package to open; empty when cancelled.
    static void beginOpenPanel(const ORVApplicationEnvironment& environment, QWidget* window,
                               std::function<void(const QUrl& url)> completion);
    // The same with a line saying why it asks (after a cancelled setup left no document open).
    static void beginOpenPanel(const ORVApplicationEnvironment& environment, QWidget* window, const QString& message,
                               std::function<void(const QUrl& url)> completion);
    // An open panel for one package of other extensions (an earlier version's document, for an
    // upgrade): those packages listed as documents under the filter's name and chosen whole, the
    // title and the message line saying what it asks for, starting in the folder given (none: where
    // the panels start). The panel carries the object name given.
    struct PackagePanel {
        QStringList extensions; // lower case, without the dot
        QString filterName;
        QString title;
        QString message;
        QString acceptTitle;
        QString folder;
        QString objectName;
    };
    static void beginOpenPanel(const ORVApplicationEnvironment& environment, QWidget* window, const PackagePanel& packages,
                               std::function<void(const QUrl& url)> completion);
    // A critical alert; `dismissed`, when given, runs once it is answered.
    static void presentError(const ORVApplicationEnvironment& environment, QWidget* window, const QString& message,
                             const QString& informativeText, std::function<void()> dismissed = {});
};
