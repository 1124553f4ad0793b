#include "BankServices/Forms/ORVCMfaQAForm.h"

#include "BankServices/Forms/ORVCLoginField.h"

namespace {
const QString kQAValueKey = QStringLiteral("value");
const QString kQASelectedQuestionKey = QStringLiteral("selectedQuestion");
const QString kQAAnswersKey = QStringLiteral("answersForSelectedQuestion");

// The answer options of one question entry; nothing when it offers none.
std::optional<QVariantList> qaAnswerOptions(const QVariant& question)
{
    const QVariant options = question.toMap().value(QStringLiteral("answerOptions"));
    if (!options.isValid())
        return std::nullopt;
    // One option comes as a plain value, several as a list.
    return options.typeId() == QMetaType::QVariantList ? options.toList() : QVariantList{options};
}
} // namespace

bool ORVCMfaQAField::required() const
{
    return ORVCLoginField::dataFlagValue(data().value(QStringLiteral("required")));
}

QVariantList ORVCMfaQAField::questionEntries() const
{
    const QVariant entries = data().value(QStringLiteral("questions"));
    return entries.typeId() == QMetaType::QVariantList ? entries.toList() : (entries.isValid() ? QVariantList{entries} : QVariantList{});
}

QStringList ORVCMfaQAField::questions() const
{
    QStringList labels;
    for (const QVariant& entry : questionEntries())
        labels.append(entry.toMap().value(QStringLiteral("label")).toString());
    return labels;
}

std::optional<QVariantList> ORVCMfaQAField::answersForSelectedQuestion() const
{
    const QVariantList entries = questionEntries();
    if (m_selectedQuestion >= static_cast<quint64>(entries.size()))
        return std::nullopt;
    return qaAnswerOptions(entries.at(static_cast<qsizetype>(m_selectedQuestion)));
}

std::optional<QVariantList> ORVCMfaQAField::answersForQuestion(const QString& question) const
{
    for (const QVariant& entry : questionEntries())
        if (entry.toMap().value(QStringLiteral("label")).toString() == question)
            return qaAnswerOptions(entry);
    return std::nullopt;
}

void ORVCMfaQAField::setSelectedQuestion(quint64 index)
{
    willChangeValueForKey(kQASelectedQuestionKey);
    m_selectedQuestion = index;
    didChangeValueForKey(kQASelectedQuestionKey);
}

QString ORVCMfaQAField::answerText() const
{
    if (m_value.typeId() == QMetaType::QString)
        return m_value.toString();
    const QVariantList options = answersForSelectedQuestion().value_or(QVariantList());
    if (m_value.isValid()) {
        bool isNumber = false;
        const qint64 index = m_value.toLongLong(&isNumber);
        return isNumber && index >= 0 && index < options.size() ? options.at(index).toString() : QString();
    }
    return options.isEmpty() ? QString() : options.first().toString();
}

QVariant ORVCMfaQAField::valueForKey(const QString& key) const
{
    if (key == kQAValueKey)
        return m_value;
    if (key == kQASelectedQuestionKey)
        return m_selectedQuestion;
    if (key == kQAAnswersKey) {
        const auto answers = answersForSelectedQuestion();
        return answers ? QVariant(*answers) : QVariant();
    }
    return ORVCServiceResponseObject::valueForKey(key);
}

bool ORVCMfaQAField::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == kQAValueKey) {
        m_value = value;
        return true;
    }
    if (key == kQASelectedQuestionKey) {
        setSelectedQuestion(value.toULongLong());
        return true;
    }
    return ORVCServiceResponseObject::setValueForKey(value, key, error);
}

QStringList ORVCMfaQAField::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == kQAAnswersKey)
        return {kQASelectedQuestionKey};
    return ORVCServiceResponseObject::keyPathsForValuesAffectingValueForKey(key);
}

std::shared_ptr<ORVFSerializableObject> ORVCMfaQAField::makeInstance() const
{
    return std::make_shared<ORVCMfaQAField>();
}

QList<ORVCMfaQAFieldRef> ORVCMfaQAForm::fields() const
{
    QList<ORVCMfaQAFieldRef> fields;
    const QVariant entries = data().value(QStringLiteral("qaFields"));
    const QVariantList list = entries.typeId() == QMetaType::QVariantList ? entries.toList() : QVariantList{entries};
    for (const QVariant& entry : list)
        if (auto field = std::dynamic_pointer_cast<ORVCMfaQAField>(orv::objectFromVariant(entry)))
            fields.append(field);
    return fields;
}

std::shared_ptr<ORVFSerializableObject> ORVCMfaQAForm::makeInstance() const
{
    return std::make_shared<ORVCMfaQAForm>();
}

bool ORVCMfaRefreshInfo::hasMessage() const
{
    return ORVCLoginField::dataFlagValue(data().value(QStringLiteral("messageAvailable")));
}

bool ORVCMfaRefreshInfo::finished() const
{
    const std::shared_ptr<ORVCMfaForm> form = mfaForm();
    return !(form && form->needsUserInteraction());
}

std::shared_ptr<ORVCMfaForm> ORVCMfaRefreshInfo::mfaForm() const
{
    for (const char* key : {"mfaQaForm", "mfaImageForm", "mfaTokenForm"})
        if (auto form = std::dynamic_pointer_cast<ORVCMfaForm>(orv::objectFromVariant(data().value(QString::fromLatin1(key)))))
            return form;
    return nullptr;
}

QString ORVCMfaRefreshInfo::description() const
{
    return QStringLiteral("<ORVCMfaRefreshInfo: 0x%1, error: %2>").arg(QString::number(quintptr(this), 16)).arg(errorCode());
}

std::shared_ptr<ORVFSerializableObject> ORVCMfaRefreshInfo::makeInstance() const
{
    return std::make_shared<ORVCMfaRefreshInfo>();
}
