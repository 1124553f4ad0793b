#pragma once
// The sheet that asks for the current password of the Tallora ID before a change is sent: a
// password field and the buttons Cancel and Submit. It answers its handler once with 1 and the
// typed password (Submit) or 0 and nothing (Cancel); the field is emptied as the sheet ends, so
// the password is kept nowhere but in the handler's call.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

class ORVIdentityPasswordWindowController : public QObject {
    Q_OBJECT
public:
    using FinishHandler = std::function<void(int returnCode, const QString& password)>;
    static inline const char* const passwordName = "currentPassword";
    static inline const char* const submitName = "submit";
    static inline const char* const cancelName = "cancel";

    explicit ORVIdentityPasswordWindowController(QObject* parent = nullptr);
    ~ORVIdentityPasswordWindowController() override;

    QDialog* window();
    // Shows the sheet on the window through the module's sheet presenter.
    void beginSheetModalForWindow(QWidget* window, FinishHandler handler);
    void submit();
    void cancelSheet();

    QString password() const;
    const FinishHandler& finishHandler() const { return m_finishHandler; }

private:
    void sheetEnded(int returnCode);

    QPointer<QDialog> m_window;
    QLineEdit* m_password = nullptr;
    FinishHandler m_finishHandler;
};
