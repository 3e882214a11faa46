// "Открыть" and "Сохранить как...": a file dialog, then the focused-pane rule.
#include "frame/tform1.h"

#include "panes/fontdialog.h"
#include "panes/textfile.h"

#include <QFileDialog>

void TForm1::createDialogs()
{
    FontDialog1 = new vb::FontDialog(this);
    // The design font: the window's own, in the window-text colour.
    FontDialog1->setFontAndColour(font(), palette().color(QPalette::WindowText));

    const QString filter = QStringLiteral("Текстовые файлы (*.txt)");
    // Qt's own dialogs (the same on every desktop, and driven by the tests); neither changes
    // the process's current folder, which the synonymizer's data folder depends on.
    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a missing file is accepted; reading it then fails.
    OpenDialog1->setFileMode(QFileDialog::AnyFile);
    OpenDialog1->setNameFilter(filter);

    SaveDialog1 = new QFileDialog(this, QStringLiteral("Сохранить как..."));
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setNameFilter(filter);
    SaveDialog1->setDefaultSuffix(QStringLiteral("txt"));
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
    const QString name = runFileDialog(OpenDialog1);
    if (name.isEmpty())
        return;
    forFocusedPanes([&](vb::PaneEdit* p) { vb::paneLoad(*p, name); });
}

void TForm1::N4Click()
{
    const QString name = runFileDialog(SaveDialog1);
    if (name.isEmpty())
        return;
    forFocusedPanes([&](vb::PaneEdit* p) { vb::paneSave(*p, name); });
}
