#include "BankServices/Forms/ORVCLoginFormPasswords.h"

#include "platform/Keychain.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kPasswordsErrorDomain = QStringLiteral("ORVCBankServiceErrorDomain");
const QString kPasswordsKeychainErrorDomain = QStringLiteral("NSOSStatusErrorDomain");

void collectPasswordComponents(const ORVCLoginFormNode& node, QList<ORVCLoginFieldComponentRef>& found)
{
    if (const auto* form = dynamic_cast<const ORVCLoginForm*>(&node)) {
        for (const ORVCLoginFormNodeRef& component : form->formComponents())
            collectPasswordComponents(*component, found);
    } else if (const auto* group = dynamic_cast<const ORVCLoginFieldGroup*>(&node)) {
        for (const ORVCLoginFieldRef& field : group->fields())
            collectPasswordComponents(*field, found);
    } else if (const auto* field = dynamic_cast<const ORVCLoginField*>(&node)) {
        for (const ORVCLoginFieldComponentRef& component : field->components())
            if (component->sensitive())
                found.append(component);
    }
}

orv::KeychainQuery passwordsQuery(const QString& service, const QString& account)
{
    orv::KeychainQuery query;
    query.service = service;
    query.account = account;
    return query;
}

bool passwordsKeychainFailure(orv::Error* error, orv::KeychainStatus status)
{
    return orv::setError(error,
                         orv::Error::make(kPasswordsKeychainErrorDomain, status,
                                          QStringLiteral("The keychain could not keep the login's passwords (%1).").arg(status)));
}

} // namespace

QList<ORVCLoginFieldComponentRef> ORVCLoginFormPasswords::passwordComponents(const ORVCLoginForm& form)
{
    QList<ORVCLoginFieldComponentRef> found;
    collectPasswordComponents(form, found);
    return found;
}

bool ORVCLoginFormPasswords::storePasswords(const ORVCLoginForm& form, orv::Keychain& keychain, const QString& service,
                                            const QString& account, orv::Error* error)
{
    QJsonArray values;
    for (const ORVCLoginFieldComponentRef& component : passwordComponents(form))
        values.append(component->formValue());
    const QByteArray secret = QJsonDocument(values).toJson(QJsonDocument::Compact);
    const orv::KeychainQuery query = passwordsQuery(service, account);
    orv::KeychainStatus status = keychain.update(query, secret);
    if (status == orv::errSecItemNotFound)
        status = keychain.add(query, secret);
    return status == orv::errSecSuccess || passwordsKeychainFailure(error, status);
}

bool ORVCLoginFormPasswords::restorePasswords(ORVCLoginForm& form, orv::Keychain& keychain, const QString& service, const QString& account,
                                              orv::Error* error)
{
    orv::KeychainQuery query = passwordsQuery(service, account);
    query.returnData = true;
    QByteArray secret;
    const orv::KeychainStatus status = keychain.copyMatching(query, &secret);
    if (status != orv::errSecSuccess)
        return passwordsKeychainFailure(error, status);
    const QJsonDocument document = QJsonDocument::fromJson(secret);
    if (!document.isArray())
        return orv::setError(error, orv::Error::make(kPasswordsErrorDomain, 0, QStringLiteral("The stored passwords are unreadable.")));
    const QJsonArray values = document.array();
    const QList<ORVCLoginFieldComponentRef> components = passwordComponents(form);
    if (components.size() != values.size())
        return true; // another shape: nothing is put in
    for (qsizetype index = 0; index < components.size(); ++index)
        components.at(index)->setValue(values.at(index).toString());
    return true;
}
