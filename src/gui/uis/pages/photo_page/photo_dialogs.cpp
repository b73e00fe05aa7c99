#include "gui/uis/pages/photo_page/photo_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

QStringList StaticPhotoDialogs::open_files(QWidget* parent, const QString& caption,
                                           const QString& dir, const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString StaticPhotoDialogs::open_file(QWidget* parent, const QString& caption, const QString& dir,
                                      const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString StaticPhotoDialogs::folder(QWidget* parent, const QString& caption, const QString& dir)
{
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

QString StaticPhotoDialogs::save_file(QWidget* parent, const QString& caption,
                                      const QString& proposal, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, proposal, filter);
}

void StaticPhotoDialogs::warning(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}

void StaticPhotoDialogs::information(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text);
}
