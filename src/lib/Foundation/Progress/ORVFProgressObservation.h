#pragma once
// Notices about progress changes: an item hears them from its children, an indicator from the
// roots it shows. Each takes the item that changes.

class ORVFProgressItem;

class ORVFProgressObservation {
public:
    virtual ~ORVFProgressObservation() = default;
    virtual void progressValuesWillChangeForItem(ORVFProgressItem* item) = 0;
    virtual void progressValuesDidChangeForItem(ORVFProgressItem* item) = 0;
    virtual void currentProgressDidChangeForItem(ORVFProgressItem* item) = 0;
    virtual void currentProgressWillChangeForItem(ORVFProgressItem* item) = 0;
};
