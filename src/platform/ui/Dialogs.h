#pragma once

#include <functional>

#include <QString>

class QWidget;

// The common dialogs: open a file, save a file, choose a folder. Each returns
// the chosen path, or an empty text when the user cancelled. Tests replace
// the seam with scripted answers.
namespace platform::ui {

struct FileDialogRequest {
    QString title;
    QString folder;   // the folder shown first
    QString fileName; // a proposed name (save)
    QString filter;   // "Company Database (*.db)"
};

struct DialogsSeam {
    std::function<QString(const FileDialogRequest&)> openFile;
    std::function<QString(const FileDialogRequest&)> saveFile;
    std::function<QString(const FileDialogRequest&)> chooseFolder;
};

QString OpenFileName(QWidget* parent, const FileDialogRequest& request);
QString SaveFileName(QWidget* parent, const FileDialogRequest& request);
QString ChooseFolder(QWidget* parent, const FileDialogRequest& request);

void SetDialogsSeam(DialogsSeam seam);

} // namespace platform::ui
