#pragma once
// The application's preferences: one window with a toolbar of three exclusive panes (General,
// Import, Advanced). Its controls show the application settings (derived switches show their
// derived value and follow changes of what they derive from) and store each switch's own key;
// the autosave checkbox and slider set the documents' autosave delay and store it; the Advanced
// pane logs bank connections, shows and deletes the log files and resets the remembered answers
// of warnings.
//
// Switching panes keeps the window's top edge where it is: the window is resized (animated) to
// the new pane's size plus the toolbar's 78 points when the toolbar shows. Main thread only.
#include "Shell/Public/ORVApplicationEnvironment.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class ORVDocumentController;
class QAbstractButton;
class QActionGroup;
class QCheckBox;
class QLabel;
class QMainWindow;
class QSlider;
class QStackedWidget;
class QToolBar;
class QWidget;

class ORVPreferencesWindowController : public QObject {
    Q_OBJECT
public:
    // The panes by their toolbar items' tags.
    enum Pane {
        General = 0,
        Import = 2,
        Advanced = 4
    };
    static constexpr int ToolbarHeight = 78;
    using URLOpener = std::function<bool(const QUrl& url)>;
    using UpdateCheck = std::function<void()>;

    // The settings are the environment's; the autosave delay is the document controller's.
    ORVPreferencesWindowController(ORVApplicationEnvironment environment, ORVDocumentController* documentController,
                                   QObject* parent = nullptr);
    ~ORVPreferencesWindowController() override;

    // The application's one controller (its delegate's); null before the application has a delegate.
    static ORVPreferencesWindowController* sharedPreferences();

    // The window, made at the first request (showing the General pane).
    QMainWindow* window();
    bool isWindowLoaded() const { return !m_window.isNull(); }
    // Brings the window to the front.
    void showWindow();

    // ---- Panes ----
    // Shows the pane of the tag (any tag but Import and Advanced gives General); the pane shown
    // already changes nothing.
    void showPane(int tag);
    QWidget* generalView() const { return m_generalView; }
    QWidget* displayView() const { return m_displayView; }
    QWidget* advancedView() const { return m_advancedView; }
    QWidget* emptyView() const { return m_emptyView; }
    QWidget* currentView() const { return m_currentView; }
    QToolBar* toolbar() const { return m_toolbar; }
    // The size each pane is shown at.
    QSize paneSize(QWidget* pane) const;
    // Milliseconds a pane switch resizes over; 0 resizes at once (tests).
    void setAnimationDuration(int milliseconds) { m_animationDuration = milliseconds; }

    // ---- What the controls show and change ----
    // The switch by its name ("orvApplyImportRules"): reads the accessor (derived value), writes
    // the switch's own key.
    bool switchValue(const QString& name) const;
    void setSwitchValue(const QString& name, bool value);
    // On when either protocol log is on; turning it on or off writes both.
    bool logConnectivity() const;
    void setLogConnectivity(bool log);
    bool preserveFailedDirectAccessAccounts() const;
    void setPreserveFailedDirectAccessAccounts(bool preserve);
    bool alwaysCheckForUpdates() const;
    // Always false here: there is no store channel.
    bool appStoreChannel() const;
    // Whole minutes of the documents' autosave delay (0 when off).
    int autosavingDelay() const;
    // Minutes (rounded down); none or 0 turns autosaving off. Sets the documents' delay and stores
    // the seconds under "ORVAutosavingDelay".
    void setAutosavingDelay(std::optional<double> minutes);

    // ---- Actions of the controls ----
    // Stores the update-check setting; turning it on checks now.
    void checkForUpdate(bool on);
    void resetAlertDialogs();
    // Opens the log files' folder in the desktop's file manager; the pane's note says why when there
    // is no folder yet or nothing to open it with.
    void showConnectionLogFiles();
    void deleteLogFiles();
    void autosaveSliderDidChange(int minutes);
    void autosaveCheckboxDidChange(bool on);

    // How folders open in the desktop's file manager (tests record instead).
    void setURLOpener(URLOpener opener) { m_urlOpener = std::move(opener); }
    // What checks for a newer version (sent along the action chain to the application by default).
    void setUpdateCheck(UpdateCheck check) { m_updateCheck = std::move(check); }

    // The window's title for a pane.
    static QString paneTitle(int tag);

private:
    void loadWindow();
    QWidget* makeGeneralPane();
    QWidget* makeImportPane();
    QWidget* makeAdvancedPane();
    // A checkbox showing the switch; it changes only while the master switch (if any) is on.
    QCheckBox* makeSwitchBox(const QString& name, const QString& title, const QString& master = {});
    void refreshControls();
    void refreshAutosaveControls();
    void finishPaneSwitch(QWidget* pane);

    ORVApplicationEnvironment m_environment;
    QPointer<ORVDocumentController> m_documentController;
    QPointer<QMainWindow> m_window;
    QToolBar* m_toolbar = nullptr;
    QActionGroup* m_paneActions = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_generalView = nullptr;
    QWidget* m_displayView = nullptr;
    QWidget* m_advancedView = nullptr;
    QWidget* m_emptyView = nullptr;
    QWidget* m_currentView = nullptr;
    QHash<QWidget*, QSize> m_paneSizes;
    QCheckBox* m_autosaveCheckbox = nullptr;
    QSlider* m_autosaveSlider = nullptr;
    QLabel* m_autosaveLabel = nullptr;
    QCheckBox* m_logConnectivityBox = nullptr;
    QCheckBox* m_preserveItemsBox = nullptr;
    QLabel* m_logFilesNote = nullptr;
    QCheckBox* m_updatesBox = nullptr;
    // Each switch box with the switch it shows and the master that must be on for it to change.
    struct SwitchBox {
        QCheckBox* box;
        QString name;
        QString master;
    };
    std::vector<SwitchBox> m_switchBoxes;
    int m_animationDuration = 200;
    URLOpener m_urlOpener;
    UpdateCheck m_updateCheck;
};
