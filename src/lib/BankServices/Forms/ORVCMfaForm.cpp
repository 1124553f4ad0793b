#include "BankServices/Forms/ORVCMfaForm.h"

#include "BankServices/Forms/ORVCMfaQAForm.h"

namespace {
const QString kMfaValueKey = QStringLiteral("value");
} // namespace

ORVCMfaImageForm* ORVCMfaForm::imageForm()
{
    return dynamic_cast<ORVCMfaImageForm*>(this);
}

ORVCMfaTokenForm* ORVCMfaForm::tokenForm()
{
    return dynamic_cast<ORVCMfaTokenForm*>(this);
}

ORVCMfaQAForm* ORVCMfaForm::qaForm()
{
    return dynamic_cast<ORVCMfaQAForm*>(this);
}

std::shared_ptr<ORVFSerializableObject> ORVCMfaForm::makeInstance() const
{
    return std::make_shared<ORVCMfaForm>();
}

QVariant ORVCMfaTokenForm::valueForKey(const QString& key) const
{
    return key == kMfaValueKey ? QVariant(m_value) : ORVCMfaForm::valueForKey(key);
}

bool ORVCMfaTokenForm::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key != kMfaValueKey)
        return ORVCMfaForm::setValueForKey(value, key, error);
    m_value = value.toString();
    return true;
}

std::shared_ptr<ORVFSerializableObject> ORVCMfaTokenForm::makeInstance() const
{
    return std::make_shared<ORVCMfaTokenForm>();
}

QByteArray ORVCMfaImageForm::image() const
{
    const QByteArray text = data().value(QStringLiteral("imageBytes")).toString().toLatin1();
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

QVariant ORVCMfaImageForm::valueForKey(const QString& key) const
{
    return key == kMfaValueKey ? QVariant(m_value) : ORVCMfaForm::valueForKey(key);
}

bool ORVCMfaImageForm::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key != kMfaValueKey)
        return ORVCMfaForm::setValueForKey(value, key, error);
    m_value = value.toString();
    return true;
}

std::shared_ptr<ORVFSerializableObject> ORVCMfaImageForm::makeInstance() const
{
    return std::make_shared<ORVCMfaImageForm>();
}
