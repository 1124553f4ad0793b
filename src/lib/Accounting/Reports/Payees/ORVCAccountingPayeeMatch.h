#pragma once
// One payee of the payee reports: a transaction title, the match type and the match key made of
// them. Match type 0 matches titles exactly (the key is the title); 1 matches normalised titles
// (symbols, white space, line breaks and punctuation removed, then lower-cased); any other type
// has no key. A missing title counts as "no payee key". Two matches are equal when match type
// and key are equal; the shown title plays no part.
//
// Report configurations keep the payees they are limited to as a keyed archive of an array of
// payee matches (coding keys "matchTitle", "transactionTitle", "matchType").

#include "Accounting/ORVAccountingExport.h"
#include "platform/KeyedCoding.h"

#include <QList>
#include <QString>

#include <memory>

namespace orv {
class KeyedUnarchiver;
}

class ORV_ACCOUNTING_EXPORT ORVCAccountingPayeeMatch : public orv::KeyedCoding {
public:
    // The class name stored report configurations record for each payee; kept as files have it.
    static inline const QString ArchivedClassName = QStringLiteral("ORVCAccountingPayeeSpecifier");
    static inline const QString MissingTitleKey = QStringLiteral("no payee key");

    // Match type 1, no titles.
    ORVCAccountingPayeeMatch() = default;

    // The key of the title in the match type; null for an unknown match type.
    static QString keyForTransactionTitle(const QString& title, qint64 matchType);
    static ORVCAccountingPayeeMatch payeeSpecifierForTransactionTitle(const QString& title, qint64 matchType);

    const QString& transactionTitle() const { return m_transactionTitle; }
    void setTransactionTitle(const QString& title) { m_transactionTitle = title; }
    const QString& matchTitle() const { return m_matchTitle; }
    void setMatchTitle(const QString& key) { m_matchTitle = key; }
    qint64 matchType() const { return m_matchType; }
    void setMatchType(qint64 type) { m_matchType = type; }

    // A specifier without a key (an unknown match type) equals none, not even itself.
    bool isEqualToPayeeSpecifier(const ORVCAccountingPayeeMatch& other) const;
    bool operator==(const ORVCAccountingPayeeMatch& other) const { return isEqualToPayeeSpecifier(other); }
    size_t hash() const;

    QString archivedClassName() const override { return ArchivedClassName; }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    // Reads through the base: an absent match type reads 0.
    static QVariant decode(orv::KeyedUnarchiver& coder);

    // The keyed archive of the specifiers (root: an array), and back. Reading is limited to
    // arrays, strings, numbers and specifiers; anything else reads as none.
    static QByteArray archivedSpecifiers(const QList<ORVCAccountingPayeeMatch>& specifiers);
    static std::optional<QList<ORVCAccountingPayeeMatch>> unarchivedSpecifiers(const QByteArray& data);

private:
    QString m_transactionTitle;
    QString m_matchTitle;
    qint64 m_matchType = 1;
};

inline size_t qHash(const ORVCAccountingPayeeMatch& specifier, size_t seed = 0) noexcept
{
    return specifier.hash() ^ seed;
}
