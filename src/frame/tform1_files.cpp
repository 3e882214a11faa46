// SPDX-License-Identifier: GPL-3.0-or-later
// "Открыть" and "Сохранить как...": a file dialog, then the focused-pane rule.
#include "frame/tform1.h"

#include "panes/textfile.h"

#include <QFileDialog>

namespace {

const QString kFilter = QStringLiteral("Текстовые файлы (*.txt)");

} // namespace

// Qt's own dialogs (the same on every desktop, and driven by the tests); neither changes the
// process's current folder, which the synonymizer's data folder depends on.
QFileDialog* TForm1::OpenDialog1()
{
    if (!openDialog_) {
        openDialog_ = new QFileDialog(this);
        openDialog_->setOption(QFileDialog::DontUseNativeDialog);
        openDialog_->setAcceptMode(QFileDialog::AcceptOpen);
        // A typed name of a missing file is accepted; reading it then fails.
        openDialog_->setFileMode(QFileDialog::AnyFile);
        openDialog_->setNameFilter(kFilter);
    }
    return openDialog_;
}

QFileDialog* TForm1::SaveDialog1()
{
    if (!saveDialog_) {
        saveDialog_ = new QFileDialog(this, QStringLiteral("Сохранить как..."));
        saveDialog_->setOption(QFileDialog::DontUseNativeDialog);
        saveDialog_->setOption(QFileDialog::DontConfirmOverwrite);
        saveDialog_->setAcceptMode(QFileDialog::AcceptSave);
        saveDialog_->setFileMode(QFileDialog::AnyFile);
        saveDialog_->setNameFilter(kFilter);
        saveDialog_->setDefaultSuffix(QStringLiteral("txt"));
    }
    return saveDialog_;
}

namespace {

// Runs a file dialog starting from its last chosen name; the chosen full name, or an empty
// string when the user cancels.
QString runFileDialog(QFileDialog* dialog)
{
    const QStringList last = dialog->selectedFiles();
    if (!last.isEmpty() && !last.first().isEmpty() && !QFileInfo(last.first()).isDir())
        dialog->selectFile(last.first());
    if (dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace

void TForm1::N2Click()
{
    const QString name = runFileDialog(OpenDialog1());
    if (name.isEmpty())
        return;
    forFocusedPanes([&](vb::PaneEdit* p) {
        vb::paneLoad(*p, name);
        Q_EMIT paneFileNamed(p, name);
    });
}

void TForm1::N4Click()
{
    const QString name = runFileDialog(SaveDialog1());
    if (name.isEmpty())
        return;
    forFocusedPanes([&](vb::PaneEdit* p) {
        vb::paneSave(*p, name);
        Q_EMIT paneFileNamed(p, name);
    });
}
