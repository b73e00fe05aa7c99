#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Every question the photo page asks goes through here: the program answers
// with the toolkit's static modal dialogs, tests with scripted answers.
class PhotoDialogs {
public:
    virtual ~PhotoDialogs() = default;

    // Photos to open; empty when cancelled.
    virtual QStringList open_files(QWidget* parent, const QString& caption, const QString& dir,
                                   const QString& filter) = 0;
    // One file to open (the font); empty when cancelled.
    virtual QString open_file(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter) = 0;
    // An existing folder; empty when cancelled.
    virtual QString folder(QWidget* parent, const QString& caption, const QString& dir) = 0;
    // A path to save to; empty when cancelled.
    virtual QString save_file(QWidget* parent, const QString& caption, const QString& proposal,
                              const QString& filter) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
};

// QFileDialog's and QMessageBox's static functions.
class StaticPhotoDialogs : public PhotoDialogs {
public:
    QStringList open_files(QWidget* parent, const QString& caption, const QString& dir,
                           const QString& filter) override;
    QString open_file(QWidget* parent, const QString& caption, const QString& dir,
                      const QString& filter) override;
    QString folder(QWidget* parent, const QString& caption, const QString& dir) override;
    QString save_file(QWidget* parent, const QString& caption, const QString& proposal,
                      const QString& filter) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void information(QWidget* parent, const QString& title, const QString& text) override;
};
