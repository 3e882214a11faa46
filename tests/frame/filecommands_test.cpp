#include "common/windowset_fixture.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

namespace {

class FileCommands : public WindowSetTest {
protected:
    // Answers the next file dialog with `name` (relative names are typed into the dialog as
    // they are), or cancels it when `name` is empty; returns what the dialog showed first.
    QString answerDialog(const QString& name)
    {
        auto shown = std::make_shared<QString>();
        auto title = std::make_shared<QString>();
        // The dialog's folder view fills in the background; answer once it has.
        QTimer::singleShot(150, [name, shown, title] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QFileDialog*>(w);
                if (!d || !d->isVisible())
                    continue;
                *title = d->windowTitle();
                const QStringList sel = d->selectedFiles();
                *shown = sel.isEmpty() ? QString() : sel.first();
                if (name.isEmpty()) {
                    d->reject();
                } else {
                    // typed into the file name field, as a user would
                    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    ASSERT_NE(edit, nullptr);
                    edit->setText(name);
                    QMetaObject::invokeMethod(d, "accept");
                }
                if (d->isVisible())
                    d->reject();   // never leave a test hanging in the dialog
            }
        });
        pendingTitle_ = title;
        pendingShown_ = shown;
        return {};
    }
    QString lastTitle() const { return pendingTitle_ ? *pendingTitle_ : QString(); }
    QString lastShown() const { return pendingShown_ ? *pendingShown_ : QString(); }

    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void writeAll(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

    std::shared_ptr<QString> pendingTitle_, pendingShown_;
};

TEST_F(FileCommands, OpenLoadsIntoTheFocusedPaneAndTheCounterFollows)
{
    writeAll(path("in.txt"), "первая строка\r\nвторая\nтретья\r");
    Form1->Memo2->setFocus();
    answerDialog(path("in.txt"));
    Form1->N2->trigger();
    EXPECT_EQ(Form1->Memo2->text(), QStringLiteral("первая строка\nвторая\nтретья\n"));
    EXPECT_EQ(Form1->Memo1->text(), QString());
    EXPECT_EQ(Form1->Label2->text(), QString::number(24));
    EXPECT_EQ(Form1->focusWidget(), Form1->Memo2);
    // nothing to undo after a load
    Form1->N21->trigger();
    EXPECT_EQ(Form1->Memo2->text(), QStringLiteral("первая строка\nвторая\nтретья\n"));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(FileCommands, SaveWritesTheFocusedPaneWithoutAQuestionAndAddsTheDefaultExtension)
{
    writeAll(path("out.txt"), "old content");
    Form1->Memo1->setWholeText(QStringLiteral("строка\nstroka\u00a0"));
    Form1->Memo1->setFocus();
    answerDialog(path("out.txt"));
    Form1->N4->trigger();
    EXPECT_EQ(lastTitle(), QStringLiteral("Сохранить как..."));
    EXPECT_EQ(readAll(path("out.txt")), QStringLiteral("строка\r\nstroka\u00a0").toUtf8());

    Form1->Memo1->setFocus();
    answerDialog(path("noext"));
    Form1->N4->trigger();
    EXPECT_EQ(readAll(path("noext.txt")), QStringLiteral("строка\r\nstroka\u00a0").toUtf8())
        << QDir(dir_.path()).entryList().join(u',').toStdString() << failures.join(u'|').toStdString();
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(FileCommands, DialogsRememberTheLastNameAndNeverChangeTheCurrentFolder)
{
    QDir(dir_.path()).mkpath("sub");
    writeAll(path("sub/a.txt"), "a");
    const QString cwd = QDir::currentPath();
    Form1->Memo1->setFocus();
    answerDialog(path("sub/a.txt"));
    Form1->N2->trigger();
    EXPECT_EQ(Form1->Memo1->text(), QStringLiteral("a"));
    answerDialog(QString());
    Form1->N2->trigger();
    EXPECT_EQ(lastShown(), QFileInfo(path("sub/a.txt")).absoluteFilePath());
    EXPECT_EQ(QDir::currentPath(), cwd);
}

TEST_F(FileCommands, WithNoPaneFocusedTheDialogRunsAndNothingIsReadOrCreated)
{
    writeAll(path("in.txt"), "data");
    Form1->Edit1->setFocus();
    answerDialog(path("in.txt"));
    Form1->N2->trigger();
    EXPECT_EQ(Form1->Memo1->text(), QString());
    answerDialog(path("new.txt"));
    Form1->N4->trigger();
    EXPECT_FALSE(QFile::exists(path("new.txt")));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(FileCommands, OpeningAMissingFileFailsWithItsFullPathAndLeavesThePane)
{
    Form1->Memo1->setWholeText(QStringLiteral("keep"));
    Form1->Memo1->setFocus();
    answerDialog(path("missing.txt"));
    Form1->N2->trigger();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first(), QStringLiteral("Cannot open file \"%1\". No such file or directory.")
                                    .arg(QFileInfo(path("missing.txt")).absoluteFilePath()));
    EXPECT_EQ(Form1->Memo1->text(), QStringLiteral("keep"));
}

} // namespace
