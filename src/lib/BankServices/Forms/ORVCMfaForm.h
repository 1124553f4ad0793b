#pragma once
// The multi-factor challenges of a refresh: questions to answer, a one-time token to type, or an
// image whose text must be typed. The user's answers are held in stored fields, never in the
// data dictionary, so they are neither archived nor described.

#include "BankServices/ORVBankServicesExport.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseObject.h"

#include <QByteArray>

class ORVCMfaImageForm;
class ORVCMfaTokenForm;
class ORVCMfaQAForm;

class ORV_BANK_SERVICES_EXPORT ORVCMfaForm : public ORVCServiceResponseObject {
public:
    virtual bool needsUserInteraction() const { return false; }
    ORVCMfaImageForm* imageForm();
    ORVCMfaTokenForm* tokenForm();
    ORVCMfaQAForm* qaForm();
    QString className() const override { return QStringLiteral("ORVCMfaForm"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
    // An integer data entry (a number or its text); 0 when missing.
    qint64 dataInteger(const QString& key) const { return data().value(key).toLongLong(); }
};

class ORV_BANK_SERVICES_EXPORT ORVCMfaTokenForm : public ORVCMfaForm {
public:
    QString label() const { return data().value(QStringLiteral("label")).toString(); }
    qint64 minLength() const { return dataInteger(QStringLiteral("minLength")); }
    qint64 maxLength() const { return dataInteger(QStringLiteral("maxLength")); }
    QString responseFieldType() const { return data().value(QStringLiteral("responseFieldType")).toString(); }
    QString value() const { return m_value; }
    void setValue(const QString& value) { m_value = value; }
    bool needsUserInteraction() const override { return true; }

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QString className() const override { return QStringLiteral("ORVCMfaTokenForm"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;

private:
    QString m_value;
};

class ORV_BANK_SERVICES_EXPORT ORVCMfaImageForm : public ORVCMfaForm {
public:
    bool hasImageBytes() const { return data().contains(QStringLiteral("imageBytes")); }
    QString label() const { return data().value(QStringLiteral("label")).toString(); }
    // The image's bytes decoded from the Base64 text of "imageBytes"; empty when missing or not
    // Base64. Turning them into a picture is the screen's business (model code has no images).
    QByteArray image() const;
    qint64 minLength() const { return dataInteger(QStringLiteral("minLength")); }
    qint64 maxLength() const { return dataInteger(QStringLiteral("maxLength")); }
    QString questionFieldType() const { return data().value(QStringLiteral("questionFieldType")).toString(); }
    QString responseFieldType() const { return data().value(QStringLiteral("responseFieldType")).toString(); }
    QString value() const { return m_value; }
    void setValue(const QString& value) { m_value = value; }
    bool needsUserInteraction() const override { return hasImageBytes(); }

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QString className() const override { return QStringLiteral("ORVCMfaImageForm"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;

private:
    QString m_value;
};
