#pragma once
// Stands between a token field and the document's tags: tags show as "#name" tokens and are
// edited as their names; the untokenised text is completed from the tags not yet in the field;
// typed words become tags (made when missing, each tag once in the field); Up, Down, Ctrl+Home
// and Ctrl+End open the list; Tab turns the typed text into a token and keeps the focus. Every
// change of the list reaches the owner once, through `editorDidSelectObject` with the tags as a
// QVariantList. The owner writes the list to its line item and sets it back with `setTags`.

#include "TransactionEntry/Presenters/ORVTagCompletion.h"
#include "TransactionEntry/Public/ORVTextEditingControllerDelegate.h"

#include "MacOSSupport/Controls/ORVMAutoCompleteTokenField.h"

#include <QObject>
#include <QPointer>

class ORVTagEditorController : public QObject, private ORVMTokenFieldDelegate {
public:
    explicit ORVTagEditorController(QObject* parent = nullptr);
    ~ORVTagEditorController() override;

    // Not owned; the owner clears it before it goes.
    void setDelegate(ORVTextEditingControllerDelegate* delegate) { m_delegate = delegate; }
    ORVTextEditingControllerDelegate* delegate() const { return m_delegate; }
    // The field served (or none); the controller becomes its delegate and lets the previous go.
    void setTagTokenField(ORVMTokenField* field);
    ORVMTokenField* tagTokenField() const { return m_field; }
    void setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context) { m_tags.setAccountingContext(context); }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_tags.accountingContext(); }
    // Kept for owners; new tags are made whatever it says.
    void setAllowTagCreation(bool allow) { m_allowTagCreation = allow; }
    bool allowTagCreation() const { return m_allowTagCreation; }

    // The current tags (QVariants of tags). A different list is shown in the field, unless the
    // controller is reporting a change (the field already shows it); the same list does nothing.
    void setTags(const QVariantList& tags);
    const QVariantList& tags() const { return m_currentTags; }

private:
    // ORVMTokenFieldDelegate
    QStringList completions(ORVMTokenField* field, const QString& substring, qsizetype tokenIndex, qsizetype* selectedIndex) override;
    QVariant representedObjectForEditingString(ORVMTokenField* field, const QString& editingString) override;
    QString displayStringForRepresentedObject(ORVMTokenField* field, const QVariant& object) override;
    QString editingStringForRepresentedObject(ORVMTokenField* field, const QVariant& object) override;
    QVariantList shouldAddObjects(ORVMTokenField* field, const QVariantList& objects, qsizetype tokenIndex) override;
    bool handleKeyCommand(ORVMTokenField* field, QKeyEvent* event) override;

    // The one road by which a change made in the field reaches the owner.
    void internallySetTags(const QVariantList& tags, QWidget* control);
    void fieldDidEndEditing();
    void fieldTextDidChange();
    void showError(const orv::Error& error);
    void releaseField();

    ORVTagCompletion m_tags;
    ORVTextEditingControllerDelegate* m_delegate = nullptr;
    QPointer<ORVMTokenField> m_field;
    QList<QMetaObject::Connection> m_connections;
    QVariantList m_currentTags;
    bool m_fieldCurrentlyEditing = false;
    bool m_allowTagCreation = true;
};
