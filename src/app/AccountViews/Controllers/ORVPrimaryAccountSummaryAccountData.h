#pragma once
// The observable texts a summary layout binds to (keys of the layout's owner). A run's results
// replace them all at once, so they are announced together; the page's text dump lists them.
#include "platform/KeyValueCoding.h"

#include <QStringList>

class ORVPrimaryAccountSummaryAccountData : public orv::KeyValueCoding {
public:
    // Announces every key.
    void announce();
    // "key: text" for every key with text, line separators shown as " | ".
    QStringList snapshotLines() const;

protected:
    // The keys the summary's layout binds to, in the dump's order.
    virtual const QStringList& summaryKeys() const = 0;
};
