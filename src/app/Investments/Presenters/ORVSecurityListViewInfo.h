#pragma once
// One row of the securities page's list: plain values of a security read when the list is built
// (held today, unique id, name, symbol, the type's and the risk's display names, the note), so
// that a row made on the calculation queue may be shown on the main thread. Rows are equal (and
// hashed) by unique id, so that a rebuilt list keeps its selection. The layout reads the fields
// by key: "held", "uniqueID", "name", "symbol", "type", "risk", "note" and "image" (the type's
// picture, the register's own: `imageName` names it).
//
// `ORVSecurityListRows::make` builds the rows from a context: every security of the document,
// narrowed by the search text (name, symbol or note holding it, without case or accents; the text
// is a bound argument of the filter, never part of its format) and, when unheld ones are hidden,
// to the securities held today; ordered by symbol (the user's locale, without case). Call on the
// context's queue.
#include "platform/KeyValueCoding.h"

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <memory>

class ORVCAccountingContext;

class ORVSecurityListViewInfo : public orv::KeyValueCoding {
public:
    bool held = false;
    QString uniqueID;
    QString name;
    QString symbol;
    QString type;
    QString risk;
    QString note;
    QString imageName;

    QVariant valueForKey(const QString& key) const override;
    QString className() const override { return QStringLiteral("ORVSecurityListViewInfo"); }
    // The layout's row identity.
    bool orvcIsEquivalentForLayoutToRepresentedObject(const ORVSecurityListViewInfo& other) const { return *this == other; }

    friend bool operator==(const ORVSecurityListViewInfo& a, const ORVSecurityListViewInfo& b) { return a.uniqueID == b.uniqueID; }
};
using ORVSecurityListViewInfoRef = std::shared_ptr<ORVSecurityListViewInfo>;

inline size_t qHash(const ORVSecurityListViewInfo& row, size_t seed = 0)
{
    return qHash(row.uniqueID, seed);
}

namespace ORVSecurityListRows {

QList<ORVSecurityListViewInfoRef> make(ORVCAccountingContext& context, const QString& searchString, bool hidesUnheldSecurities);

} // namespace ORVSecurityListRows
