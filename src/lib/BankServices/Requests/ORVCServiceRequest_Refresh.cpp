#include "BankServices/Requests/ORVCServiceRequest_Refresh.h"

#include "Foundation/XML/NSString_ORVFNSString_XML.h"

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
    QString message = QStringLiteral("<refresh-request action=\"putMFARequest\"><content-service-item id=\"%1\"/><mfa-response>").arg(itemId);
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
