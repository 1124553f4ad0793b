#include "BankServices/Requests/ORVCServiceRequest_Refresh.h"

#include "Foundation/XML/NSString_ORVFNSString_XML.h"
#include "ServiceAccount/ServiceRequest/NSURL_ORVCServiceRequestBroker.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequestBroker.h"
#include "ServiceAccount/ServiceResponse/ORVCServiceResponseObject.h"

namespace {

// The error of a refresh answer: made in the response domain, handed out in the bank-service one.
void refreshFailed(const orv::Error& failure, orv::Error* error)
{
    orv::setError(error, bankServiceErrorFromResponseError(failure));
}

orv::Error refreshMissingInfoError(qint64 itemId)
{
    return orv::Error::make(ORVCServiceResponseErrorDomain, ORVCBankServiceMissingRefreshInfoError,
                            QStringLiteral("The service sent no refresh information for item %1.").arg(itemId));
}

// The refresh-info entries of a payload: one "refresh-info", or a "refresh-infos" list.
QList<std::shared_ptr<ORVCContentServiceRefreshInfo>> refreshInfoEntries(const QVariant& payload)
{
    QList<std::shared_ptr<ORVCContentServiceRefreshInfo>> entries;
    const QVariantList values = payload.typeId() == QMetaType::QVariantList ? payload.toList()
        : payload.isValid()                                                 ? QVariantList{payload}
                                                                            : QVariantList{};
    for (const QVariant& value : values)
        if (auto info = std::dynamic_pointer_cast<ORVCContentServiceRefreshInfo>(orv::objectFromVariant(value)))
            entries.append(info);
    return entries;
}

std::optional<QList<std::shared_ptr<ORVCContentServiceRefreshInfo>>> refreshInfoList(ORVCServiceRequest& request, const QString& message,
                                                                                     orv::Error* error)
{
    orv::Error failure;
    const QVariant payload = performBankServiceRequestWithURL(request, refreshRequestURL(request), message, &failure);
    if (failure) {
        refreshFailed(failure, error);
        return std::nullopt;
    }
    orv::setError(error, orv::Error());
    return refreshInfoEntries(payload);
}

qint64 startRefresh(ORVCServiceRequest& request, qint64 itemId, bool force, bool mfa, orv::Error* error)
{
    orv::Error failure;
    const QVariant payload =
        performBankServiceRequestWithURL(request, refreshRequestURL(request), messageForStartRefreshingItem(itemId, force, mfa), &failure);
    if (failure) {
        refreshFailed(failure, error);
        return ORVCRefreshStatusUnknown;
    }
    orv::setError(error, orv::Error());
    return refreshStatusWithResult(payload.toString().trimmed());
}

} // namespace

qint64 refreshStatusWithResult(const QString& result)
{
    static const QStringList texts{QStringLiteral("STATUS_UNKNOWN"),
                                   QStringLiteral("SUCCESS_START_REFRESH"),
                                   QStringLiteral("REFRESH_ALREADY_IN_PROGRESS"),
                                   QStringLiteral("ALREADY_REFRESHED_RECENTLY"),
                                   QStringLiteral("ITEM_CANNOT_BE_REFRESHED"),
                                   QStringLiteral("SUCCESS_NEXT_REFRESH_SCHEDULED"),
                                   QStringLiteral("SUCCESS_REFRESH_WAIT_FOR_MFA")};
    for (qsizetype status = 0; status < texts.size(); ++status)
        if (result.compare(texts.at(status), Qt::CaseInsensitive) == 0)
            return status;
    return ORVCRefreshStatusUnknown;
}

QString messageForSubmitMfaResponse(ORVCMfaForm& form, qint64 itemId)
{
    const auto escaped = [](const QString& text) { return orvfStringByEscapingStandardXMLEntities(text); };
    QString message =
        QStringLiteral("<refresh-request action=\"putMFARequest\"><content-service-item id=\"%1\"/><mfa-response>").arg(itemId);
    if (ORVCMfaImageForm* image = form.imageForm()) {
        message += QStringLiteral("<image-answer>%1</image-answer>").arg(escaped(image->value()));
    } else if (ORVCMfaTokenForm* token = form.tokenForm()) {
        message += QStringLiteral("<token-answer>%1</token-answer>").arg(escaped(token->value()));
    } else if (ORVCMfaQAForm* questions = form.qaForm()) {
        message += QStringLiteral("<qa-responses>");
        for (const ORVCMfaQAFieldRef& field : questions->fields()) {
            const QStringList labels = field->questions();
            const QString question = field->selectedQuestion() < static_cast<quint64>(labels.size())
                ? labels.at(static_cast<qsizetype>(field->selectedQuestion()))
                : QString();
            message += QStringLiteral("<qa-response><question>%1</question><question-field-type>%2</question-field-type>"
                                      "<answer>%3</answer><answer-field-type>%4</answer-field-type><metadata>%5</metadata></qa-response>")
                           .arg(escaped(question), escaped(field->questionFieldType()), escaped(field->answerText()),
                                escaped(field->answerFieldType()), escaped(field->metadata()));
        }
        message += QStringLiteral("</qa-responses>");
    }
    return message + QStringLiteral("</mfa-response></refresh-request>");
}

QUrl refreshRequestURL(const ORVCServiceRequest& request)
{
    return ORVC_serviceURLByAppendingPath(request.broker()->serviceURL(), QStringLiteral("refresh"));
}

QString messageForRetrieveMfaRequestForItem(qint64 itemId)
{
    return QStringLiteral("<refresh-request action=\"getMFAResponse\"><content-service-item id=\"%1\"/></refresh-request>").arg(itemId);
}

QString messageForRetrieveRefreshInfoForItems(const QList<qint64>& itemIds)
{
    QString message = QStringLiteral("<refresh-request action=\"getRefreshInfo\"><content-service-items>");
    for (const qint64 itemId : itemIds)
        message += QStringLiteral("<content-service-item id=\"%1\"/>").arg(itemId);
    return message + QStringLiteral("</content-service-items></refresh-request>");
}

orv::Error bankServiceErrorFromResponseError(const orv::Error& error)
{
    if (error.domain() != ORVCServiceResponseErrorDomain)
        return error;
    return orv::Error(ORVCBankServiceErrorDomain, error.code(), error.userInfo());
}

std::shared_ptr<ORVCContentServiceRefreshInfo> retrieveRefreshInfoForItem(ORVCServiceRequest& request, qint64 itemId, orv::Error* error)
{
    orv::Error failure;
    const QVariant payload =
        performBankServiceRequestWithURL(request, refreshRequestURL(request), messageForRetrieveRefreshInfoForItems({itemId}), &failure);
    if (failure) {
        refreshFailed(failure, error);
        return nullptr;
    }
    // One "refresh-info", or a "refresh-infos" list of them.
    const QVariantList entries = payload.typeId() == QMetaType::QVariantList ? payload.toList() : QVariantList{payload};
    std::shared_ptr<ORVCContentServiceRefreshInfo> found;
    qsizetype count = 0;
    for (const QVariant& entry : entries) {
        auto info = std::dynamic_pointer_cast<ORVCContentServiceRefreshInfo>(orv::objectFromVariant(entry));
        if (!info)
            continue;
        ++count;
        if (info->contentServiceItemId() == itemId)
            return info;
        found = info;
    }
    // Without an entry naming the item, only a lone entry can be taken for its answer.
    if (count != 1) {
        refreshFailed(refreshMissingInfoError(itemId), error);
        return nullptr;
    }
    return found;
}

std::shared_ptr<ORVCMfaRefreshInfo> retrieveMfaRequestForItem(ORVCServiceRequest& request, qint64 itemId, orv::Error* error)
{
    orv::Error failure;
    const QVariant payload =
        performBankServiceRequestWithURL(request, refreshRequestURL(request), messageForRetrieveMfaRequestForItem(itemId), &failure);
    if (failure) {
        refreshFailed(failure, error);
        return nullptr;
    }
    auto info = std::dynamic_pointer_cast<ORVCMfaRefreshInfo>(orv::objectFromVariant(payload));
    if (!info) {
        refreshFailed(refreshMissingInfoError(itemId), error);
        return nullptr;
    }
    if (info->hasMessage() || info->hasErrorCode()) {
        orv::setError(error, orv::Error());
        return info;
    }
    // No challenge news: the item's refresh state says whether the refresh failed meanwhile.
    const std::shared_ptr<ORVCContentServiceRefreshInfo> state = retrieveRefreshInfoForItem(request, itemId, &failure);
    if (!state) {
        refreshFailed(failure, error);
        return nullptr;
    }
    if (const qint64 code = state->statusCode(); code != 0) {
        refreshFailed(orv::Error::make(ORVCServiceResponseErrorDomain, code, errorDescriptionForBankServiceResponseCode(code, QString())),
                      error);
        return nullptr;
    }
    orv::setError(error, orv::Error());
    return info;
}

QString messageForStartRefreshingItem(qint64 itemId, bool force, bool mfa)
{
    return QStringLiteral("<refresh-request action=\"%1\" force=\"%2\"><content-service-item id=\"%3\"/></refresh-request>")
        .arg(mfa ? QStringLiteral("startMFARefresh") : QStringLiteral("startRefresh"),
             force ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(itemId);
}

QString messageForIsItemRefreshing(qint64 itemId)
{
    return QStringLiteral("<refresh-request action=\"isItemRefreshing\"><content-service-item id=\"%1\"/></refresh-request>").arg(itemId);
}

QString messageForRetrieveRefreshInfo()
{
    return QStringLiteral("<refresh-request action=\"getAllRefreshInfo\"/>");
}

qint64 startRefreshingItem(ORVCServiceRequest& request, qint64 itemId, bool force, orv::Error* error)
{
    return startRefresh(request, itemId, force, false, error);
}

qint64 startRefreshingMfaItem(ORVCServiceRequest& request, qint64 itemId, bool force, orv::Error* error)
{
    return startRefresh(request, itemId, force, true, error);
}

bool isItemRefreshing(ORVCServiceRequest& request, qint64 itemId, orv::Error* error)
{
    orv::Error failure;
    const QVariant payload =
        performBankServiceRequestWithURL(request, refreshRequestURL(request), messageForIsItemRefreshing(itemId), &failure);
    if (failure) {
        refreshFailed(failure, error);
        return false;
    }
    orv::setError(error, orv::Error());
    const QString text = payload.toString().trimmed();
    return text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 || text.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0
        || text == QStringLiteral("1");
}

bool submitMfaResponse(ORVCServiceRequest& request, ORVCMfaForm& form, qint64 itemId, orv::Error* error)
{
    orv::Error failure;
    (void)performBankServiceRequestWithURL(request, refreshRequestURL(request), messageForSubmitMfaResponse(form, itemId), &failure);
    if (failure) {
        refreshFailed(failure, error);
        return false;
    }
    orv::setError(error, orv::Error());
    return true;
}

std::optional<QList<std::shared_ptr<ORVCContentServiceRefreshInfo>>> retrieveRefreshInfo(ORVCServiceRequest& request, orv::Error* error)
{
    return refreshInfoList(request, messageForRetrieveRefreshInfo(), error);
}

std::optional<QList<std::shared_ptr<ORVCContentServiceRefreshInfo>>>
retrieveRefreshInfoWithIds(ORVCServiceRequest& request, const QList<qint64>& itemIds, orv::Error* error)
{
    return refreshInfoList(request, messageForRetrieveRefreshInfoForItems(itemIds), error);
}
