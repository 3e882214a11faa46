// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/controls.h"
#include "common/filedialog.h"
#include "common/windowset_fixture.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

using vb::test::control;

namespace {

// Adds file helpers to the window fixture. Paths are built inside the fixture's folder, so names
// in the tests stay short and relative.
class FileCommands : public WindowSetTest {
protected:
    static QByteArray readAll(const QString& path)
    {
        // The marker makes a file that can't be opened differ from an empty one, so a comparison
        // tells the two apart.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void writeAll(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // A failed assertion leaves only this helper, and the calling test goes on. The bytes
        // reach the disk when the file object is destroyed at the end.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
};

TEST_F(FileCommands, OpenLoadsIntoTheFocusedPaneAndTheCounterFollows)
{
    // The text holds all three kinds of line end: CR LF, a lone LF and a lone CR. Each must become
    // a single '\n' in the pane.
    writeAll(path("in.txt"), "первая строка\r\nвторая\nтретья\r");
    Form1->memo2()->setFocus();
    answerDialog(control<QAction>(Form1, "N2"), path("in.txt"));
    EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("первая строка\nвторая\nтретья\n"));
    EXPECT_EQ(Form1->memo1()->text(), QString());
    // Four words of six letters make 24. The space and the line breaks don't count.
    EXPECT_EQ(control<vb::FigureLabel>(Form1, "Label2")->text(), QString::number(24));
    EXPECT_EQ(Form1->focusWidget(), Form1->memo2());
    // nothing to undo after a load
    control<QAction>(Form1, "N21")->trigger();
    EXPECT_EQ(Form1->memo2()->text(), QStringLiteral("первая строка\nвторая\nтретья\n"));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(FileCommands, SaveWritesTheFocusedPaneWithoutAQuestionAndAddsTheDefaultExtension)
{
    // The file exists beforehand, so a question about replacing it would have its occasion, and
    // any old bytes left behind would show.
    writeAll(path("out.txt"), "old content");
    Form1->memo1()->setWholeText(QStringLiteral("строка\nstroka\u00a0"));
    Form1->memo1()->setFocus();
    EXPECT_EQ(answerDialog(control<QAction>(Form1, "N4"), path("out.txt")).title, QStringLiteral("Сохранить как..."));
    // On saving, each '\n' becomes CR LF and the text is written as UTF-8. The no-break space
    // survives, and no line break is added at the end.
    EXPECT_EQ(readAll(path("out.txt")), QStringLiteral("строка\r\nstroka\u00a0").toUtf8());

    Form1->memo1()->setFocus();
    answerDialog(control<QAction>(Form1, "N4"), path("noext"));
    // If the file is missing, the message lists the folder's contents and the reported failures,
    // which shows what name was used instead.
    EXPECT_EQ(readAll(path("noext.txt")), QStringLiteral("строка\r\nstroka\u00a0").toUtf8())
        << QDir(dir_.path()).entryList().join(u',').toStdString() << failures.join(u'|').toStdString();
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(FileCommands, DialogsRememberTheLastNameAndNeverChangeTheCurrentFolder)
{
    QDir(dir_.path()).mkpath("sub");
    writeAll(path("sub/a.txt"), "a");
    // Taken before the first dialog, which then opens a file in another folder. The process must
    // still be in this one afterwards.
    const QString cwd = QDir::currentPath();
    Form1->memo1()->setFocus();
    answerDialog(control<QAction>(Form1, "N2"), path("sub/a.txt"));
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("a"));
    // No name is given this time. The run serves to read which name the dialog offers, and that
    // must be the full path of the file opened last.
    EXPECT_EQ(answerDialog(control<QAction>(Form1, "N2"), QString()).offered,
              QFileInfo(path("sub/a.txt")).absoluteFilePath());
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_F(FileCommands, WithNoPaneFocusedTheDialogRunsAndNothingIsReadOrCreated)
{
    writeAll(path("in.txt"), "data");
    // With the focus in a line edit the commands have no pane to work on. The dialogs are still
    // answered, but the choice must have no effect on the panes or the disk.
    control<QLineEdit>(Form1, "Edit1")->setFocus();
    answerDialog(control<QAction>(Form1, "N2"), path("in.txt"));
    EXPECT_EQ(Form1->memo1()->text(), QString());
    answerDialog(control<QAction>(Form1, "N4"), path("new.txt"));
    EXPECT_FALSE(QFile::exists(path("new.txt")));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(FileCommands, OpeningAMissingFileFailsWithItsFullPathAndLeavesThePane)
{
    // The text shows whether a failed open clears the pane before it finds that the file can't be
    // read.
    Form1->memo1()->setWholeText(QStringLiteral("keep"));
    Form1->memo1()->setFocus();
    answerDialog(control<QAction>(Form1, "N2"), path("missing.txt"));
    // The test must stop here if the list is empty, because first() requires at least one element.
    ASSERT_EQ(failures.size(), 1);
    // The path in the message is absolute, and the closing full stop is the one that the failure
    // text gets when it ends in a letter.
    EXPECT_EQ(failures.first(),
              QStringLiteral("Cannot open file \"%1\". No such file or directory.")
                  .arg(QFileInfo(path("missing.txt")).absoluteFilePath()));
    EXPECT_EQ(Form1->memo1()->text(), QStringLiteral("keep"));
}

} // namespace
