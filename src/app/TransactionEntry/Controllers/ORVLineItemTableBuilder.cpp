/*
 * Carries the attributes of a parsed layout element over to the table built for it. The
 * word-to-style lookup is a static function that needs no table and hands its log text back to the
 * caller, which alone writes to the log.
 */
#include "TransactionEntry/Controllers/ORVLineItemTableBuilder.h"

#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "Foundation/Diagnostics/ORVFLog.h"

// `logLine` may be null; it is written only when the lookup falls back, so a caller that passes an
// empty string can take a non-empty one as the sign of a fallback.
qint64 ORVLineItemTableBuilder::lineItemStyleForAttribute(const std::optional<QString>& word, QString* logLine)
{
    if (!word) {
        if (logLine)
            *logLine = QStringLiteral("Line Item Table Primitive missing line-item-style attribute.  Valid values are \"register\", "
                                      "\"statement\", \"reconcile\", \"reminder\", \"search\", or \"report\".  Defaulting to register");
        return ORVLineItemStyleRegister;
    }
    static const QList<std::pair<QString, qint64>> styles = {
        {QStringLiteral("register"), ORVLineItemStyleRegister}, {QStringLiteral("statement"), ORVLineItemStyleStatement},
        {QStringLiteral("reminder"), ORVLineItemStyleReminder}, {QStringLiteral("reconcile"), ORVLineItemStyleReconcile},
        {QStringLiteral("search"), ORVLineItemStyleSearch},     {QStringLiteral("report"), ORVLineItemStyleReport},
        {QStringLiteral("asset"), ORVLineItemStyleAsset},
    };
    // The match is exact, case included: "search" gives the search style, while "Search" or an
    // empty word runs through the list and ends in the invalid-word fallback below.
    for (const auto& [name, style] : styles)
        if (name == *word)
            return style;
    if (logLine)
        *logLine =
            QStringLiteral("Line Item Table Primitive has invalid line-item-style attribute \"%1\".  Valid values are Valid values are "
                           "\"register\", \"statement\", \"reconcile\", \"reminder\", \"search\", or \"report\".  Defaulting to register")
                .arg(*word);
    return ORVLineItemStyleRegister;
}

void ORVLineItemTableBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto table = builtTable();
    if (!table)
        return;
    // With no value read, the table keeps its modal setting; the style below is set on every call
    // that has a table.
    if (const auto modal = readBool(QStringLiteral("edit-modal"), attributes))
        table->setShouldEditLineItemsModally(*modal);
    const auto word = attributes.contains(QStringLiteral("line-item-style"))
        ? std::optional<QString>(attributes.value(QStringLiteral("line-item-style")))
        : std::nullopt;
    QString logLine;
    table->setLineItemStyle(lineItemStyleForAttribute(word, &logLine));
    if (!logLine.isEmpty())
        ORVFLogLine(logLine);
}
