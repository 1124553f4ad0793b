#pragma once
// The alert that asks before something is deleted for good: a critical alert whose buttons are
// never pressed by Return (a stray Return must not destroy data), while Escape answers with the
// button titled "Cancel". It is a dialog shown through the sheet presenter (presentSheet): it
// finishes with NSAlertFirstButtonReturn + the index of the pressed button, the Cancel index for
// Escape. It deletes itself once it finished.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

class ORVConfirmationAlert : public QDialog {
    Q_OBJECT
public:
    // Buttons left to right as the user reads them; the title "Cancel" (localised) is the escape
    // button.
    ORVConfirmationAlert(const QString& messageText, const QString& informativeText, const QStringList& buttonTitles,
                         QWidget* parent = nullptr);

    QString messageText() const;
    QString informativeText() const;
    QStringList buttonTitles() const;
    QPushButton* button(int index) const;
    // Presses the button of that title as a click would; false when there is none.
    bool pressButton(const QString& title);
    // The localised "Cancel".
    static QString cancelTitle();

    void reject() override;

private:
    QLabel* m_messageLabel = nullptr;
    QLabel* m_informativeLabel = nullptr;
    QList<QPushButton*> m_buttons;
};
