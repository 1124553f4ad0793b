#pragma once
// The tag sheet: one name field and Save, titled "Add Tag" for a new tag and "Apply Changes" for
// a tag being renamed. The sheet is window-modal on the caller's window and made anew for each
// presentation; Save stays off while the trimmed name is empty. Confirmed, it renames the tag (the
// model's validation first) or inserts a new one; a refusal is shown in an alert on the caller's
// window. It changes objects of the context it is given and never commits: the caller commits.
// Main thread.

#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingTag;
class QWidget;

class ORVTagEditorWindowController : public QObject {
    Q_OBJECT
public:
    using TagRef = std::shared_ptr<ORVCAccountingTag>;
    using ContextRef = std::shared_ptr<ORVCAccountingContext>;
    // The tag (null when none was inserted or the sheet was cancelled) and whether it is new.
    using Completion = std::function<void(const TagRef& tag, bool inserted)>;

    explicit ORVTagEditorWindowController(QObject* parent = nullptr);
    ~ORVTagEditorWindowController() override;

    // Renames the tag of that name (matched as the model matches names), or adds one when the
    // name is empty.
    void presentEditorForTagWithName(const QString& name, const ContextRef& context, QWidget* window, Completion completion);

    const TagRef& selectedTag() const { return m_selectedTag; }
    QString titleForSaveButton() const;

    // The sheet and its controls while it is shown; null otherwise.
    QDialog* window() const { return m_sheet; }
    QLineEdit* nameField() const { return m_nameField; }
    QPushButton* saveButton() const { return m_saveButton; }

private:
    QDialog* makeSheet(const QString& name);
    void sheetEnded(int returnCode, const QPointer<QWidget>& window, const Completion& completion);

    ContextRef m_context;
    TagRef m_selectedTag;
    QString m_name;
    QPointer<QDialog> m_sheet;
    QPointer<QLineEdit> m_nameField;
    QPointer<QPushButton> m_saveButton;
};
