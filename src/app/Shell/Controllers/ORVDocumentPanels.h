#pragma once
// The save and open panels of document packages and the error sheet, shown through the sheet
// presenter of the application's environment (tests answer them there). A package is a folder; the panels treat it as one file.
#include <QString>
#include <QUrl>

#include <functional>

class ORVMSheetPresenter;
class QWidget;

class ORVDocumentPanels {
public:
    // Asks where to save; the URL ends in the package extension, empty when cancelled.
    static void beginSavePanel(ORVMSheetPresenter& presenter, QWidget* window, const QString& suggestedName,
                               std::function<void(const QUrl& url)> completion);
    // Asks for a package to open; empty when cancelled.
    static void beginOpenPanel(ORVMSheetPresenter& presenter, QWidget* window, std::function<void(const QUrl& url)> completion);
    static void presentError(ORVMSheetPresenter& presenter, QWidget* window, const QString& message, const QString& informativeText);
};
