#pragma once
// The register's offer to give other recent imports the edited transaction's changes: the
// question, the transactions it is about, "No" and "Yes" (the default), and the "Disable this
// feature" box. The box's state is read when the sheet ends, whatever the answer.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <functional>

class ORVTemplateOfferSheet : public QDialog {
    Q_OBJECT
public:
    ORVTemplateOfferSheet(const QString& messageText, const QString& informativeText, QWidget* parent = nullptr);

    // accepted: "Yes"; suppress: the box was ticked.
    using Completion = std::function<void(bool accepted, bool suppress)>;
    // Shows the sheet on the window through the shared sheet presenter; the sheet deletes itself
    // once the completion has run.
    void beginSheetModalForWindow(QWidget* window, Completion completion);

    QLabel* messageLabel() const { return m_message; }
    QLabel* informativeLabel() const { return m_informative; }
    QCheckBox* suppressionButton() const { return m_suppression; }
    QPushButton* yesButton() const { return m_yes; }
    QPushButton* noButton() const { return m_no; }

private:
    QPointer<QLabel> m_message;
    QPointer<QLabel> m_informative;
    QPointer<QCheckBox> m_suppression;
    QPointer<QPushButton> m_yes;
    QPointer<QPushButton> m_no;
};
