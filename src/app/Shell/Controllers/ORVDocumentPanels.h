#pragma once
// The save and open panels of document packages and the error sheet, shown through the sheet
// presenter of the application's environment (tests answer them there); the panels remember their
// folder in the environment's user defaults. A package is a folder; the panels treat it as one file.
#include <QString>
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
    // A critical alert; `dismissed`, when given, runs once it is answered.
    static void presentError(const ORVApplicationEnvironment& environment, QWidget* window, const QString& message,
                             const QString& informativeText, std::function<void()> dismissed = {});
};
