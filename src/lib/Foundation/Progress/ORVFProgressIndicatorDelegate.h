#pragma once

class ORVFProgressIndicator;

// Told on the main thread after every change of an indicator's displayed values.
class ORVFProgressIndicatorDelegate {
public:
    virtual ~ORVFProgressIndicatorDelegate() = default;
    virtual void progressIndicatorDidChange(ORVFProgressIndicator* indicator) = 0;
};
