/*
 * Builds the identity from Qt's application name, version and organization domain, read anew on
 * each call, so these must be set before a client asks for it.
 */
#include "ServiceAccount/ServiceRequest/ORVCServiceClientIdentity.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray ORVC_serviceClientIdentity()
{
    const QString name = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    if (name.isEmpty() || version.isEmpty())
        return QByteArray();
    const QString domain = QCoreApplication::organizationDomain();
    // Domain "example.org" and name "Notes" give "example.org.Notes".
    const QString identifier = domain.isEmpty() ? name : domain + QLatin1Char('.') + name;
    const QJsonObject client{{QStringLiteral("id"), identifier}, {QStringLiteral("version"), version}};
    return QJsonDocument(client).toJson(QJsonDocument::Compact);
}
