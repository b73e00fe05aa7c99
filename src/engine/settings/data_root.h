#pragma once

#include <QString>

#include <utility>

namespace Function {

// The folder holding the engine's data files: settings.json, the logos and
// the fixed font under Source/, and Config.ini. The default value is the
// process's working folder, with every path left relative to it.
class DataRoot {
public:
    DataRoot() = default;
    explicit DataRoot(QString folder) : folder_(std::move(folder)) {}
    static DataRoot working_folder() { return DataRoot(); }

    // Empty for the working folder.
    const QString& folder() const { return folder_; }
    // `relative` under the data folder.
    QString file(const QString& relative) const;

    QString settings() const;
    QString logo(const QString& base_name) const;
    QString fixed_font() const;
    QString config_file() const;

private:
    QString folder_;
};

// Paths under the data folder.
inline const QString kSettingsFileName = QStringLiteral("settings.json");
inline const QString kFixedFontPath = QStringLiteral("Source/Font/MiSans-Regular.ttf");
inline const QString kConfigFileName = QStringLiteral("Config.ini");

} // namespace Function
