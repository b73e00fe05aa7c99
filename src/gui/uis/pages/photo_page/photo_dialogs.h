#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>

#include <memory>

class QFileDialog;
class QMessageBox;
class QWidget;
class Themes;

// The suffix of a file dialog filter's first pattern, in lower case
// ("JPEG Files (*.JPG)" gives "jpg"); empty when it has none.
QString filter_suffix(const QString& filter);

// Every question the photo page asks goes through here: the program answers
// with the toolkit's modal dialogs, tests with scripted answers.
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
    // A path to save to; empty when cancelled. `filters` are joined by
    // ";;", the first chosen at the start; the one chosen at the end goes to
    // `chosen`.
    virtual QString save_file(QWidget* parent, const QString& caption, const QString& proposal,
                              const QString& filters, QString* chosen) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& text) = 0;
    virtual void information(QWidget* parent, const QString& title, const QString& text) = 0;
};

// QFileDialog and QMessageBox in the window's dark colours. The file dialogs
// are the toolkit's own rather than the desktop's, which would not follow
// the theme.
class ThemedPhotoDialogs : public PhotoDialogs {
public:
    explicit ThemedPhotoDialogs(const Themes& themes);

    QStringList open_files(QWidget* parent, const QString& caption, const QString& dir,
                           const QString& filter) override;
    QString open_file(QWidget* parent, const QString& caption, const QString& dir,
                      const QString& filter) override;
    QString folder(QWidget* parent, const QString& caption, const QString& dir) override;
    QString save_file(QWidget* parent, const QString& caption, const QString& proposal,
                      const QString& filters, QString* chosen) override;
    void warning(QWidget* parent, const QString& title, const QString& text) override;
    void information(QWidget* parent, const QString& title, const QString& text) override;

    // What every dialog is given.
    const QPalette& palette() const { return palette_; }
    const QString& style_sheet() const { return style_sheet_; }

    // A file dialog dressed as the page shows it, not yet shown: `mode` is
    // a QFileDialog::FileMode. A save dialog's default suffix is the first
    // pattern's of the filter chosen.
    std::unique_ptr<QFileDialog> file_dialog_box(QWidget* parent, const QString& caption,
                                                 const QString& dir, const QString& filter,
                                                 int mode, bool save) const;
    // A message box dressed as the page shows it, not yet shown.
    std::unique_ptr<QMessageBox> message_box(QWidget* parent, int icon, const QString& title,
                                             const QString& text) const;

private:
    void dress(QWidget* dialog) const;
    QString file_dialog(QWidget* parent, const QString& caption, const QString& dir,
                        const QString& filter, int mode, bool save, QStringList* all = nullptr,
                        QString* chosen = nullptr) const;
    void message(QWidget* parent, int icon, const QString& title, const QString& text) const;

    QPalette palette_;
    QString style_sheet_;
};
