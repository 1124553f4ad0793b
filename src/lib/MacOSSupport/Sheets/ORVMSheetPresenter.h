#pragma once
// Sheets and alerts: window-modal dialogs opened with open() and answered through a callback,
// never a nested event loop. Code presents through the shared presenter, so that tests install
// one that answers alerts themselves.

#include "MacOSSupport/ORVMacOSSupportExport.h"
#include "platform/Error.h"

#include <QDialog>
#include <QPointer>

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Return codes as the design gives them.
inline constexpr int NSModalResponseCancel = 0;
inline constexpr int NSModalResponseOK = 1;
inline constexpr int NSAlertFirstButtonReturn = 1000;
inline constexpr int NSAlertSecondButtonReturn = 1001;
inline constexpr int NSAlertThirdButtonReturn = 1002;

struct ORVMAlert {
    enum class Style {
        Warning,
        Informational,
        Critical
    };
    Style style = Style::Warning;
    QString messageText;
    QString informativeText;
    // Left to right as the user reads them; the first is the default button. No buttons means one
    // "OK" button.
    QStringList buttons;
    // A key per button, by position (missing or empty: the default rule, Return for the first
    // button and Escape for one titled "Cancel"). Return makes its button the default, Escape
    // the one that answers Escape; any other key (a letter with Ctrl, say) presses its button.
    QList<QKeySequence> keyEquivalents;

    static ORVMAlert make(QString message, QStringList buttons = {})
    {
        ORVMAlert alert;
        alert.messageText = std::move(message);
        alert.buttons = std::move(buttons);
        return alert;
    }
    // An error as the user reads it: its description, its recovery suggestion beneath, critical.
    static ORVMAlert forError(const orv::Error& error)
    {
        ORVMAlert alert = make(error.localizedDescription());
        alert.style = Style::Critical;
        alert.informativeText = error.localizedRecoverySuggestion();
        return alert;
    }
};

using ORVMSheetCompletion = std::function<void(int returnCode)>;

class ORV_MACOS_SUPPORT_EXPORT ORVMSheetPresenter {
public:
    virtual ~ORVMSheetPresenter();
    // Shows the alert over `window` (application-modal when null) and answers the button's return
    // code (NSAlertFirstButtonReturn + index) through `completion`.
    virtual void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) = 0;
    // Shows a dialog as a sheet of `window`; `completion` gets the dialog's result
    // (NSModalResponseOK when accepted, NSModalResponseCancel when rejected, or the code given to done()).
    virtual void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) = 0;

    static ORVMSheetPresenter& shared();
    // Installs a presenter (tests); null restores the widget presenter. Answers the previous one.
    static std::shared_ptr<ORVMSheetPresenter> setShared(std::shared_ptr<ORVMSheetPresenter> presenter);
};

// The presenter of the running application: window-modal QMessageBox and QDialog through open().
class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMWidgetSheetPresenter : public ORVMSheetPresenter {
public:
    void presentAlert(QWidget* window, const ORVMAlert& alert, ORVMSheetCompletion completion) override;
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override;
};
