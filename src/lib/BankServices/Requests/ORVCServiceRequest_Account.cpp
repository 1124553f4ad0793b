#include "BankServices/Requests/ORVCServiceRequest_Account.h"

#include "BankServices/Requests/ORVCServiceRequest_Refresh.h"
#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequestBroker.h"

namespace {

QString accountEscaped(const QString& text)
{
    return orvfStringByEscapingStandardXMLEntities(text);
}

bool accountRequestSucceeded(ORVCServiceRequest& request, const QString& message, orv::Error* error)
{
    orv::Error failure;
    (void)performBankServiceRequestWithURL(request, accountServicesRequestURL(request), message, &failure); // the payload is not needed
    if (error)
        *error = failure;
    return !failure;
}

} // namespace

QUrl accountServicesRequestURL(const ORVCServiceRequest& request)
{
    return ORVC_serviceURLByAppendingPath(request.broker()->serviceURL(), QStringLiteral("account"));
}

QString XMLWithCredentials(const ORVCLoginFieldList& fields)
{
    QString block = QStringLiteral("<credentials>");
    for (const ORVCLoginFieldRef& field : fields) {
        const QString type = field->components().size() < 2 ? QStringLiteral("single") : QStringLiteral("multi-fixed");
        block += QStringLiteral("<credential name=\"%1\" type=\"%2\">").arg(accountEscaped(field->identifier()), type);
        for (const ORVCLoginFieldComponentRef& component : field->components())
            block += QStringLiteral("<value id=\"%1\">%2</value>")
                         .arg(accountEscaped(component->valueIdentifier().toString()), accountEscaped(component->formValue()));
        block += QStringLiteral("</credential>");
    }
    return block + QStringLiteral("</credentials>");
}

QString messageForAddContentServiceWithId(qint64 contentServiceId, const ORVCLoginFieldList& credentials, bool updateSharedCredentials)
{
    return QStringLiteral("<account-request action=\"addItem\"><content-service id=\"%1\"/>").arg(contentServiceId)
        + (updateSharedCredentials ? QStringLiteral("<update-shared-credentials/>") : QString()) + XMLWithCredentials(credentials)
        + QStringLiteral("</account-request>");
}

QString messageForChangeLoginCredentials(const ORVCLoginFieldList& credentials, qint64 itemId)
{
    return QStringLiteral("<account-request action=\"updateItemCredentials\"><content-service-item id=\"%1\"/>").arg(itemId)
        + XMLWithCredentials(credentials) + QStringLiteral("</account-request>");
}

QString messageForVerifyLoginCredentialsForItemWithId(qint64 itemId)
{
    return QStringLiteral("<account-request action=\"verifyItemCredentials\"><content-service-item id=\"%1\"/></account-request>")
        .arg(itemId);
}

QString messageForRemoveContentServiceItemsWithIds(const QList<qint64>& itemIds)
{
    QString message = QStringLiteral("<account-request action=\"removeItems\"><content-service-items>");
    for (const qint64 itemId : itemIds)
        message += QStringLiteral("<content-service-item id=\"%1\"/>").arg(itemId);
    return message + QStringLiteral("</content-service-items></account-request>");
}

QString messageForRemoveUser()
{
    return QStringLiteral("<account-request action=\"removeUser\"/>");
}

QVariant addContentServiceWithId(ORVCServiceRequest& request, qint64 contentServiceId, const ORVCLoginFieldList& credentials,
                                 bool updateSharedCredentials, orv::Error* error)
{
    return performBankServiceRequestWithURL(request, accountServicesRequestURL(request),
                                            messageForAddContentServiceWithId(contentServiceId, credentials, updateSharedCredentials),
                                            error);
}

bool changeLoginCredentials(ORVCServiceRequest& request, const ORVCLoginFieldList& credentials, qint64 itemId, orv::Error* error)
{
    return accountRequestSucceeded(request, messageForChangeLoginCredentials(credentials, itemId), error);
}

bool removeContentServiceItemsWithIds(ORVCServiceRequest& request, const QList<qint64>& itemIds, orv::Error* error)
{
    return accountRequestSucceeded(request, messageForRemoveContentServiceItemsWithIds(itemIds), error);
}

bool removeUser(ORVCServiceRequest& request, orv::Error* error)
{
    return accountRequestSucceeded(request, messageForRemoveUser(), error);
}

qint64 verifyLoginCredentialsForItemWithId(ORVCServiceRequest& request, qint64 itemId, orv::Error* error)
{
    orv::Error failure;
    const QVariant payload = performBankServiceRequestWithURL(request, accountServicesRequestURL(request),
                                                              messageForVerifyLoginCredentialsForItemWithId(itemId), &failure);
    if (error)
        *error = failure;
    return failure ? 0 : refreshStatusWithResult(payload.toString());
}
