#pragma once

#include "gui/core/json_view.h"

// settings.json of the working folder. Each construction reads the file
// anew; the file's location is fixed at first use.
class Settings : public JsonFile {
public:
    Settings();
    void deserialize();

    static QString settings_path();
};
