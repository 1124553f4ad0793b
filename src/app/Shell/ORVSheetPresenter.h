#pragma once
// Sheets of the shell: window-modal alerts and save and open panels, answered through callbacks
// and never through nested event loops. The application uses the widget presenter; tests install
// their own to answer them.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

// Return codes as alerts give them: the first button, the second, the third.
enum ORVAlertReturn : int { ORVAlertFirstButtonReturn = 1000, ORVAlertSecondButtonReturn = 1001, ORVAlertThirdButtonReturn = 1002 };

class ORVSheetPresenter {
public:
    virtual ~ORVSheetPresenter() = default;
    // An alert with up to three buttons (the first is the default); the callback gets the return code.
    virtual void beginAlert(QWidget* window, const QString& message, const QString& informativeText,
                            const QStringList& buttons, std::function<void(int returnCode)> completion) = 0;
    // A save panel for a package of the extension; an empty URL means cancelled.
    virtual void beginSavePanel(QWidget* window, const QString& suggestedName, const QString& extension,
                                std::function<void(const QUrl& url)> completion) = 0;
    // An open panel that shows packages of the extension as single files; empty means cancelled.
    virtual void beginOpenPanel(QWidget* window, const QString& extension, std::function<void(const QUrl& url)> completion) = 0;
    // A plain error sheet with an OK button.
    virtual void presentError(QWidget* window, const QString& message, const QString& informativeText) = 0;

    static ORVSheetPresenter& shared();
    // Replaces the shared presenter (tests); null restores the widget presenter.
    static void setShared(std::shared_ptr<ORVSheetPresenter> presenter);
};
