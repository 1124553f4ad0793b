#pragma once
// The door of the settings: the category field's controller (Settings/Public/), which the
// transaction editor and other fields use, and the category, tag and currency settings pages, whose
// handlers it registers. Other modules include this header and the headers of Settings/Public/
// only.
class ORVApplicationEnvironment;

class ORVSettingsModule {
public:
    // The built-in category pictures, the category rows' picture element and the pages of the
    // category, tag and currency settings items (the category controller is made by the fields that use it).
    static void registerModule(ORVApplicationEnvironment& environment);
};
