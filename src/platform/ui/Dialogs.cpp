/*
 * Each of the three file dialogs first calls CheckFileNotHeld with the dialog's title. It then
 * either asks a function set in a process-wide DialogsSeam or opens the matching QFileDialog. A
 * seam member left empty falls back to the real dialog, so a test may script only some of them.
 */
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFileDialog>

#include "platform/ui/HeldFile.h"

namespace platform::ui {

namespace {
DialogsSeam& Seam()
{
    static DialogsSeam seam;
    return seam;
}
} // namespace

QString OpenFileName(QWidget* parent, const FileDialogRequest& request)
{
    CheckFileNotHeld(request.title);
    if (Seam().openFile)
        return Seam().openFile(request);
    return QFileDialog::getOpenFileName(parent, request.title, request.folder, request.filter);
}

QString SaveFileName(QWidget* parent, const FileDialogRequest& request)
{
    CheckFileNotHeld(request.title);
    if (Seam().saveFile)
        return Seam().saveFile(request);
    // With a proposed name, the dialog starts at that name inside the folder; for example, "/data"
    // and "a.db" give "/data/a.db".
    const QString start =
        request.fileName.isEmpty() ? request.folder : QDir(request.folder).filePath(request.fileName);
    return QFileDialog::getSaveFileName(parent, request.title, start, request.filter);
}

QString ChooseFolder(QWidget* parent, const FileDialogRequest& request)
{
    CheckFileNotHeld(request.title);
    if (Seam().chooseFolder)
        return Seam().chooseFolder(request);
    return QFileDialog::getExistingDirectory(parent, request.title, request.folder);
}

void SetDialogsSeam(DialogsSeam seam) { Seam() = std::move(seam); }

} // namespace platform::ui
