// The global names of a test run (its trigger buffer and settings event),
// taken from the environment by the display's test builds only, so that a
// test run keeps its objects apart from every other run. The shipped
// program includes none of this and reads no test switch.
#pragma once

#include <cstdlib>

#include "display/framework/dsp_names.h"
#include "foundation/settings/project_settings.h"

namespace Zav::display {

// Takes ZAV_TEST_TRIGGER_BUFFER and ZAV_TEST_SETTINGS_EVENT where set;
// called before the application's start.
inline void TakeTestRunNames()
{
    if (const char* name = std::getenv("ZAV_TEST_TRIGGER_BUFFER")) {
        set_trigger_buffer_name(name);
    }
    if (const char* name = std::getenv("ZAV_TEST_SETTINGS_EVENT")) {
        Zav::project_settings::set_settings_event_name(name);
    }
}

} // namespace Zav::display
