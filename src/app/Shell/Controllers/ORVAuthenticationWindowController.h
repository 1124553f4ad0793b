#pragma once
// A user-name and password prompt, or a password prompt alone: an alert-like sheet with an icon, the
// message, an optional informative text and the fields, answered with its first button (confirm,
// 1000) or its second (cancel, 1001; Escape too). Every credential question of the application asks
// through it: the document's online-banking credentials and cloud-sync document password, and the
// assistants' sign-in prompts.
//
// Callers make one controller per prompt, set the texts and switches, and begin it over a window
// (application-modal without one) through the sheet presenter; the completion gets the response
// and the controller, from which they read `username` and `password`. Anything but confirm clears
// both, also when the caller had filled them in. A second prompt of a controller whose sheet is up
// is answered cancel at once and shows nothing. The confirm button is on only while every shown
// field holds text. Main thread only.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class ORVMSheetPresenter;
class QDialog;
class QWidget;

class ORVAuthenticationWindowController : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(int response, ORVAuthenticationWindowController& controller)>;

    explicit ORVAuthenticationWindowController(QObject* parent = nullptr);
    ~ORVAuthenticationWindowController() override;

    // The presenter the sheet goes through (the shared one when none is set).
    void setSheetPresenter(ORVMSheetPresenter* presenter) { m_presenter = presenter; }

    // The alert's image; the application's icon when none is set.
    QIcon icon() const;
    void setIcon(const QIcon& icon) { m_icon = icon; }
    // "Please enter your Tallora ID login credentials." when none is set.
    QString messageText() const;
    void setMessageText(const QString& text) { m_messageText = text; }
    // Shown only when not empty.
    QString informativeText() const { return m_informativeText; }
    void setInformativeText(const QString& text) { m_informativeText = text; }

    // The field values: what the caller proposes before the prompt, what the user typed after a
    // confirm, null after any other answer.
    QString username() const { return m_username; }
    void setUsername(const QString& username) { m_username = username; }
    QString password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }

    // "Login" (the service account's own word, not translated) when none is set.
    QString usernameLabel() const;
    void setUsernameLabel(const QString& label) { m_usernameLabel = label; }
    bool usernameEditable() const { return m_usernameEditable; }
    void setUsernameEditable(bool editable) { m_usernameEditable = editable; }
    bool usernameHidden() const { return m_usernameHidden; }
    void setUsernameHidden(bool hidden) { m_usernameHidden = hidden; }
    // "Password" when none is set.
    QString passwordLabel() const;
    void setPasswordLabel(const QString& label) { m_passwordLabel = label; }
    bool passwordHidden() const { return m_passwordHidden; }
    void setPasswordHidden(bool hidden) { m_passwordHidden = hidden; }
    // "OK" and "Cancel" when none are set.
    QString confirmButtonLabel() const;
    void setConfirmButtonLabel(const QString& label) { m_confirmButtonLabel = label; }
    QString cancelButtonLabel() const;
    void setCancelButtonLabel(const QString& label) { m_cancelButtonLabel = label; }

    // The sheet while it is up, else null.
    QDialog* alert() const { return m_alert; }

    // Shows the prompt as a sheet of the window (application-modal for none). The completion runs
    // once, with 1000 (confirm) or 1001 (anything else).
    void beginModalForWindow(QWidget* window, Completion completion);
    // Confirm is on when (the user name is hidden or holds text) and (the password is hidden or
    // holds text).
    void updateButtonState();

    // The sheet's parts by object name, for tests and pictures.
    static inline const char* const messageName = "authenticationMessage";
    static inline const char* const informativeName = "authenticationInformative";
    static inline const char* const iconName = "authenticationIcon";
    static inline const char* const usernameName = "authenticationUsername";
    static inline const char* const passwordName = "authenticationPassword";
    static inline const char* const confirmName = "authenticationConfirm";
    static inline const char* const cancelName = "authenticationCancel";

private:
    QDialog* makeSheet(QWidget* window);

    ORVMSheetPresenter* m_presenter = nullptr;
    QIcon m_icon;
    QString m_messageText;
    QString m_informativeText;
    QString m_username;
    QString m_password;
    QString m_usernameLabel;
    bool m_usernameEditable = true;
    bool m_usernameHidden = false;
    QString m_passwordLabel;
    bool m_passwordHidden = false;
    QString m_confirmButtonLabel;
    QString m_cancelButtonLabel;
    QPointer<QDialog> m_alert;
    Completion m_completion;
};
