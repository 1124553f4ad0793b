#pragma once

#include <memory>
#include <mutex>

namespace orv::format {

// What every ICU-backed formatter keeps: its settings and the ICU object made from them, both
// behind one mutex. The ICU object is made on first use and dropped whenever a setting changes;
// a copied formatter takes the settings and makes its own ICU object.
template <typename Settings, typename IcuFormat>
class FormatterState {
public:
    Settings settings;
    mutable std::mutex mutex;
    mutable std::unique_ptr<IcuFormat> format;

    template <typename Field>
    Field read(Field Settings::*field) const
    {
        std::lock_guard lock(mutex);
        return settings.*field;
    }

    Settings copyOfSettings() const
    {
        std::lock_guard lock(mutex);
        return settings;
    }

    template <typename Apply>
    void change(Apply&& apply)
    {
        std::lock_guard lock(mutex);
        apply(settings);
        format.reset();
    }
};

} // namespace orv::format
