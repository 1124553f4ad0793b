#pragma once
// The door of the settings: so far the category field's controller (Settings/Public/), which
// the transaction editor and other fields use. Other modules include this header and the headers
// of Settings/Public/ only.
class ORVApplicationEnvironment;

class ORVSettingsModule {
public:
    // Nothing to register yet: the category controller is made by the fields that use it.
    static void registerModule(ORVApplicationEnvironment& environment);
};
