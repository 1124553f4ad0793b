#pragma once
// A question challenge: one or more question fields, each offering questions (of which the user
// picks one) and, per question, optional answer options.

#include "BankServices/Forms/ORVCMfaForm.h"
#include "BankServices/ORVBankServicesExport.h"

#include <QStringList>

class ORV_BANK_SERVICES_EXPORT ORVCMfaQAField : public ORVCServiceResponseObject {
public:
    bool required() const;
    QString metadata() const { return data().value(QStringLiteral("metadata")).toString(); }
    qint64 sequence() const { return data().value(QStringLiteral("sequence")).toLongLong(); }
    QString questionFieldType() const { return data().value(QStringLiteral("questionFieldType")).toString(); }
    QString answerFieldType() const { return data().value(QStringLiteral("answerFieldType")).toString(); }
    // The label of every question, in order.
    QStringList questions() const;
    // The answer options of the selected question; nothing when the index is out of range.
    std::optional<QVariantList> answersForSelectedQuestion() const;
    // The answer options of the first question with that label; nothing when none has it.
    std::optional<QVariantList> answersForQuestion(const QString& question) const;
    // The answer: a typed string, or a number selecting an answer option; nothing until answered.
    QVariant value() const { return m_value; }
    void setValue(const QVariant& value) { m_value = value; }
    quint64 selectedQuestion() const { return m_selectedQuestion; }
    // Observers of "answersForSelectedQuestion" are told as well.
    void setSelectedQuestion(quint64 index);
    // The text sent back: a string value; for a number the option at that index (empty when out
    // of range); without a value the first option when there is one; else empty.
    QString answerText() const;

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;
    QString className() const override { return QStringLiteral("ORVCMfaQAField"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;

private:
    QVariantList questionEntries() const;

    quint64 m_selectedQuestion = 0;
    QVariant m_value;
};

using ORVCMfaQAFieldRef = std::shared_ptr<ORVCMfaQAField>;

class ORV_BANK_SERVICES_EXPORT ORVCMfaQAForm : public ORVCMfaForm {
public:
    // The question fields under "qaFields"; empty when there are none.
    QList<ORVCMfaQAFieldRef> fields() const;
    qint64 mandatoryFieldCount() const { return dataInteger(QStringLiteral("mandatoryFieldCount")); }
    bool needsUserInteraction() const override { return !fields().isEmpty(); }
    QString className() const override { return QStringLiteral("ORVCMfaQAForm"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

// Whether an item waits for a challenge to be answered, and the challenge.
class ORV_BANK_SERVICES_EXPORT ORVCMfaRefreshInfo : public ORVCServiceResponseObject {
public:
    bool hasErrorCode() const { return data().contains(QStringLiteral("errorCode")); }
    bool hasMessage() const;
    // NO exactly when a challenge exists and needs the user.
    bool finished() const;
    qint64 errorCode() const { return data().value(QStringLiteral("errorCode")).toLongLong(); }
    qint64 timeout() const { return data().value(QStringLiteral("timeout")).toLongLong(); }
    // The item's id ("contrentServiceItemId", spelled so); 0 when missing.
    qint64 contentServiceItemId() const { return data().value(QStringLiteral("contrentServiceItemId")).toLongLong(); }
    // The first present of the question, image and token forms.
    std::shared_ptr<ORVCMfaForm> mfaForm() const;
    QString description() const;
    QString className() const override { return QStringLiteral("ORVCMfaRefreshInfo"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};
