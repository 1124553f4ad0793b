/*
 * Resolves an assistant's name to its two resource files, opens a session from them, and gives
 * typed access to the values the assistants share. Everything but the folder lives in the
 * session's own data map as variants under fixed keys, so two sessions never see each other's
 * values. The setters drop a key when handed nothing, and the getters answer null or an empty list
 * for a missing key; the formatter getters instead make and store a default. The resource folder
 * is one process-wide value that affects only lookups made after it changes.
 */
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Shell/Document/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Formatters/ORVFPercentNumberFormatter.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// A static inside the function is built on first use, so it can copy the default folder without
// depending on the initialisation order of other source files.
QString& assistantSessionDataFolder()
{
    static QString folder = ORVAssistantResourceDefaultFolder;
    return folder;
}

template <class Value>
Value assistantSessionDataValue(const ORVMAssistantSession& session, const QString& key)
{
    // The cast is needed because data() is called on a non-const session. Nothing is changed:
    // value() does not insert a missing key, it answers an empty variant, which becomes a null
    // pointer here.
    return const_cast<ORVMAssistantSession&>(session).data().value(key).template value<Value>();
}

// The type stored here must be the very type the getter asks for: a variant holding an unrelated
// type reads back as null, with no error.
template <class Value>
void assistantSessionDataSet(ORVMAssistantSession& session, const QString& key, const Value& value)
{
    // A null pointer is never stored, so a key's presence in the map means there is a value.
    if (value)
        session.data().insert(key, QVariant::fromValue(value));
    else
        session.data().remove(key);
}

// The formatter kept under the key, made by `make` on the first read.
template <class Formatter, class Make>
std::shared_ptr<Formatter> assistantSessionDataFormatter(ORVMAssistantSession& session, const QString& key, Make make)
{
    auto formatter = assistantSessionDataValue<std::shared_ptr<Formatter>>(session, key);
    // The lookup comes first, so a formatter put there by a setter wins over the default one. The
    // new formatter is stored before it is returned; otherwise each read would make another and
    // settings changed on one would be lost.
    if (!formatter) {
        formatter = make();
        session.data().insert(key, QVariant::fromValue(formatter));
    }
    return formatter;
}

} // namespace

QString orvAssistantResourceFolder()
{
    return assistantSessionDataFolder();
}

void orvSetAssistantResourceFolder(const QString& folder)
{
    // An empty folder restores the default.
    assistantSessionDataFolder() = folder.isEmpty() ? ORVAssistantResourceDefaultFolder : folder;
}

QUrl orvAssistantResourceURL(const QString& name, const QString& extension)
{
    // A name is one file name: nothing that reaches out of the folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.startsWith(QLatin1Char('.')))
        return {};
    // With the default folder, the name "loan-details" and the extension "states" give
    // ":/assistants/loan-details.states". Only the name is checked above; the extension comes from
    // the callers as a bare word.
    const QString path = assistantSessionDataFolder() + QLatin1Char('/') + name + QLatin1Char('.') + extension;
    // isFile() also turns down a folder that happens to bear the name.
    if (!QFileInfo(path).isFile())
        return {};
    // A Qt resource path (":/...") keeps its text as the URL's local file, which is how the
    // process and screen readers open it.
    return QUrl::fromLocalFile(path);
}

bool orvHasAssistantResourceNamed(const QString& name)
{
    // Both halves must exist; a process without its screens counts as no assistant.
    return !orvAssistantResourceURL(name, QStringLiteral("states")).isEmpty()
        && !orvAssistantResourceURL(name, QStringLiteral("screens")).isEmpty();
}

ORVMAssistantSessionPtr orvSessionWithResourceNamed(const QString& name)
{
    return ORVMAssistantSession::create(orvAssistantResourceURL(name, QStringLiteral("states")),
                                        orvAssistantResourceURL(name, QStringLiteral("screens")));
}

std::shared_ptr<ORVCAccountingContext> orvSessionAccountingContext(const ORVMAssistantSession& session)
{
    return assistantSessionDataValue<ORVCAccountingContextRef>(session, ORVAssistantSessionDataKeys::accountingContext);
}

void orvSetSessionAccountingContext(ORVMAssistantSession& session, const std::shared_ptr<ORVCAccountingContext>& context)
{
    assistantSessionDataSet(session, ORVAssistantSessionDataKeys::accountingContext, context);
}

std::shared_ptr<ORVSAuthenticationController> orvSessionAuthenticationController(const ORVMAssistantSession& session)
{
    return assistantSessionDataValue<std::shared_ptr<ORVSAuthenticationController>>(session,
                                                                                    ORVAssistantSessionDataKeys::authenticationController);
}

void orvSetSessionAuthenticationController(ORVMAssistantSession& session, const std::shared_ptr<ORVSAuthenticationController>& controller)
{
    assistantSessionDataSet(session, ORVAssistantSessionDataKeys::authenticationController, controller);
}

std::shared_ptr<ORVCAuthenticationToken> orvSessionAuthenticationToken(const ORVMAssistantSession& session)
{
    return assistantSessionDataValue<std::shared_ptr<ORVCAuthenticationToken>>(session, ORVAssistantSessionDataKeys::authenticationToken);
}

void orvSetSessionAuthenticationToken(ORVMAssistantSession& session, const std::shared_ptr<ORVCAuthenticationToken>& token)
{
    assistantSessionDataSet(session, ORVAssistantSessionDataKeys::authenticationToken, token);
}

ORVDocument* orvSessionDocument(const ORVMAssistantSession& session)
{
    // The stored value is a guarded pointer that Qt clears when the document is destroyed, so a
    // session outliving its document reads null and not a dangling address.
    return assistantSessionDataValue<QPointer<ORVDocument>>(session, ORVAssistantSessionDataKeys::document).data();
}

void orvSetSessionDocument(ORVMAssistantSession& session, ORVDocument* document)
{
    // Wrapped in a QPointer because the getter asks for exactly that type; the session does not
    // own the document or keep it alive.
    if (document)
        session.data().insert(ORVAssistantSessionDataKeys::document, QVariant::fromValue(QPointer<ORVDocument>(document)));
    else
        session.data().remove(ORVAssistantSessionDataKeys::document);
}

std::shared_ptr<ORVFDateFormatter> orvSessionDateFormatter(ORVMAssistantSession& session)
{
    return assistantSessionDataFormatter<ORVFDateFormatter>(session, ORVAssistantSessionDataKeys::dateFormatter, [] {
        auto formatter = std::make_shared<ORVFDateFormatter>();
        formatter->setDateStyle(orv::DateFormatter::Style::Short);
        formatter->setTimeStyle(orv::DateFormatter::Style::None);
        formatter->setAllowNilDates(true);
        return formatter;
    });
}

void orvSetSessionDateFormatter(ORVMAssistantSession& session, const std::shared_ptr<ORVFDateFormatter>& formatter)
{
    assistantSessionDataSet(session, ORVAssistantSessionDataKeys::dateFormatter, formatter);
}

std::shared_ptr<ORVFPercentNumberFormatter> orvSessionPercentFormatter(ORVMAssistantSession& session)
{
    return assistantSessionDataFormatter<ORVFPercentNumberFormatter>(session, ORVAssistantSessionDataKeys::percentFormatter, [] {
        auto formatter = std::make_shared<ORVFPercentNumberFormatter>();
        formatter->setGeneratesDecimalNumbers(true);
        return formatter;
    });
}

void orvSetSessionPercentFormatter(ORVMAssistantSession& session, const std::shared_ptr<ORVFPercentNumberFormatter>& formatter)
{
    assistantSessionDataSet(session, ORVAssistantSessionDataKeys::percentFormatter, formatter);
}

std::shared_ptr<ORVFNumberFormatter> orvSessionIntegerFormatter(ORVMAssistantSession& session)
{
    return assistantSessionDataFormatter<ORVFNumberFormatter>(session, ORVAssistantSessionDataKeys::integerFormatter, [] {
        auto formatter = std::make_shared<ORVFNumberFormatter>();
        formatter->setMaximumFractionDigits(0);
        return formatter;
    });
}

void orvSetSessionIntegerFormatter(ORVMAssistantSession& session, const std::shared_ptr<ORVFNumberFormatter>& formatter)
{
    assistantSessionDataSet(session, ORVAssistantSessionDataKeys::integerFormatter, formatter);
}

QStringList orvSessionCreatedAccounts(const ORVMAssistantSession& session)
{
    // A missing key reads as an empty list, so "no accounts created" and "never set" look the same
    // to the caller.
    return const_cast<ORVMAssistantSession&>(session).data().value(ORVAssistantSessionDataKeys::createdAccounts).toStringList();
}

void orvSetSessionCreatedAccounts(ORVMAssistantSession& session, const QStringList& accountIDs)
{
    if (accountIDs.isEmpty())
        session.data().remove(ORVAssistantSessionDataKeys::createdAccounts);
    else
        session.data().insert(ORVAssistantSessionDataKeys::createdAccounts, accountIDs);
}

// Reading does not remove the definition, so it can be fetched repeatedly while the session lives.
std::shared_ptr<ORVCAccountingReportDefinition> orvSessionCreatedReportDefinition(const ORVMAssistantSession& session)
{
    return assistantSessionDataValue<std::shared_ptr<ORVCAccountingReportDefinition>>(session,
                                                                                      ORVAssistantSessionDataKeys::createdReportDefinition);
}

void orvSetSessionCreatedReportDefinition(ORVMAssistantSession& session, const std::shared_ptr<ORVCAccountingReportDefinition>& definition)
{
    assistantSessionDataSet(session, ORVAssistantSessionDataKeys::createdReportDefinition, definition);
}
