#pragma once
// The browser on its own, as a sheet over a window (the account setup's step that fetches a
// statement from the bank's site): back and forward, the page's address, reload and "Open in
// Browser" over the page, Done and Cancel under it. Done ends the sheet with -1000, Cancel with
// -1001; a window not shown as a sheet just closes.
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QObject>
#include <QPointer>

class ORVPageView;
class ORVWebBrowserViewController;
class QDialog;
class QToolButton;

inline constexpr int ORVWebBrowserWindowDoneCode = -1000;
inline constexpr int ORVWebBrowserWindowCancelCode = -1001;

class ORVWebBrowserWindowController : public QObject {
    Q_OBJECT
public:
    explicit ORVWebBrowserWindowController(QObject* parent = nullptr);
    ~ORVWebBrowserWindowController() override;

    QDialog* window();
    ORVWebBrowserViewController* browserViewController() const { return m_browserViewController; }
    // Takes the controller (it becomes this object's child) and puts its view into the window.
    void setBrowserViewController(ORVWebBrowserViewController* controller);
    ORVPageView* webView() const;

    // Shows the window as a sheet of `parent` through the presenter; `completion` hears -1000 or -1001.
    void beginSheet(ORVMSheetPresenter& presenter, QWidget* parent, ORVMSheetCompletion completion);

    void goBack();
    void goForward();
    void doneWithWindow();
    void cancelWindow();

    QToolButton* backButton() const { return m_backButton; }
    QToolButton* forwardButton() const { return m_forwardButton; }

private:
    void endWindow(int code);
    void updateNavigationButtons();

    QPointer<QDialog> m_window;
    QPointer<ORVWebBrowserViewController> m_browserViewController;
    QWidget* m_mainContentBox = nullptr;
    QWidget* m_barBox = nullptr;
    QToolButton* m_backButton = nullptr;
    QToolButton* m_forwardButton = nullptr;
    bool m_isSheet = false;
};
