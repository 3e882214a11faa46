// SPDX-License-Identifier: GPL-3.0-or-later
// The panes kept between runs: the real program run (vb::runProgram) in a working folder,
// ended each way it can end, then started again.
#include "common/controls.h"
#include "frame/panessession.h"
#include "frame/program.h"
#include "frame/tform1.h"
#include "frame/windowset.h"
#include "panes/paneedit.h"
#include "session/sessionfile.h"
#include "webpanel/webaddresses.h"
#include "widgets/failurebox.h"

#include "common/filedialog.h"
#include "common/qstringprint.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>

using vb::test::control;

namespace {

// What a run leaves in the panes, read right after the main window is shown.
struct Seen {
    // In all the arrays index 0 is the left pane and index 1 the right one.
    QString texts[2];
    qsizetype selStart[2] = {};
    qsizetype selLength[2] = {};
    int scroll[2] = {};
    bool canUndo[2] = {};
};

// Gives each test a temporary working folder of its own, with replaced failure reports and web
// addresses. Several runs in one test share that folder, and this is how a session passes from one
// run to the next.
class ProgramRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the first assertion, because TearDown runs even when SetUp fails and needs
        // a folder to return to.
        oldDir_ = QDir::currentPath();
        ASSERT_TRUE(dir_.isValid());
        // Opening a file for writing does not create its folder, so the folder comes first.
        QDir(dir_.path()).mkpath(QStringLiteral("data"));
        QFile voc(dir_.filePath(QStringLiteral("data/Voc.txt")));
        ASSERT_TRUE(voc.open(QIODevice::WriteOnly));
        voc.write("big|large|huge\r\n");
        voc.close();
        // Relative paths such as "data/session.txt" now lead into the temporary folder.
        QDir::setCurrent(dir_.path());
        // The reporter holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is gone.
        vb::setFailureReporter([this](const QString& t) { failures.append(t); });
        // Every address leads back to this machine, so the runs do not depend on a network.
        const QString nowhere = QStringLiteral("http://127.0.0.1:1/");
        vb::setWebAddressesForTest(vb::WebAddresses{nowhere, nowhere, nowhere, nowhere});
    }
    void TearDown() override
    {
        vb::setWebAddressesForTest(std::nullopt);
        vb::setFailureReporter({});
        // The working folder is left before dir_ is destroyed, which deletes the folder from the
        // disk.
        QDir::setCurrent(oldDir_);
    }

    // Runs the program; `whileShown` runs once the main window is shown, and must end it.
    int run(const std::function<void(TForm1&)>& whileShown, QStringList files = {}, bool newSession = false)
    {
        vb::StartOptions options;
        options.files = std::move(files);
        options.newSession = newSession;
        options.beforeShow = [&](TForm1& form) {
            // The timer is set before the window is shown and fires once the event loop runs. The
            // form is its context object, so the call is dropped if the form is destroyed first.
            // The captured references stay valid because runProgram returns before run does.
            QTimer::singleShot(0, &form, [&form, &whileShown] {
                // Scroll positions depend on a laid-out window, so the callback waits until the
                // window is really on the screen.
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
                whileShown(form);
            });
        };
        return vb::runProgram(options);
    }
    // Runs the program and ends it at once, reporting what the panes held.
    Seen restart(QStringList files = {}, bool newSession = false)
    {
        // Filled through a reference inside the event loop and returned when the program has
        // ended. The panes are read before close(), while they still exist.
        Seen seen;
        run(
            [&](TForm1& form) {
                vb::PaneEdit* panes[2] = {form.memo1(), form.memo2()};
                for (int i = 0; i < 2; ++i) {
                    seen.texts[i] = panes[i]->text();
                    seen.selStart[i] = panes[i]->selStart();
                    seen.selLength[i] = panes[i]->selLength();
                    seen.scroll[i] = panes[i]->verticalScrollBar()->value();
                    seen.canUndo[i] = panes[i]->canUndoOnce();
                }
                form.close();
            },
            std::move(files), newSession);
        return seen;
    }
    QString sessionFile() const { return vb::session::sessionFileIn(dir_.path()); }
    QByteArray sessionBytes() const
    {
        QFile f(sessionFile());
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    void writeSession(const QByteArray& bytes) const
    {
        QFile f(sessionFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Uses EXPECT_TRUE because the ASSERT macros return without a value and so do not compile in a
    // function that returns one. The result is the full path.
    QString writeTextFile(const char* name, const QByteArray& bytes) const
    {
        const QString path = dir_.filePath(QLatin1StringView(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // QTest::keyClick takes a single char, too narrow for Cyrillic letters or a no-break space, so
    // the characters are sent as the text of a key event. A line break goes as a real Return key.
    static void typeText(QWidget* w, const QString& text)
    {
        for (QChar c : text) {
            if (c == u'\n')
                QTest::keyClick(w, Qt::Key_Return);
            else
                QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    QStringList failures;
    QTemporaryDir dir_;
    QString oldDir_;
};

const QString kNbsp = QStringLiteral("\u00A0");
// Typed into the left pane: no-break spaces, an empty line, a line break at the end.
const QString kTyped =
    QStringLiteral("Привет,") + kNbsp + QStringLiteral("мир!\n\nвторая") + kNbsp + QStringLiteral("строка\n");
// Pasted into the right pane, a long text that scrolls, with CR LF and a lone CR: the session
// keeps whatever line breaks the pane made of them.
QString pastedRewrite()
{
    // The first arg() fills %1 with the no-break space and the second fills %2 with the number, so
    // the line for 7 has the space before the 7 and "рерайта" right after it. The last line has no
    // break at its end.
    QString t;
    for (int i = 0; i < 300; ++i)
        t += QStringLiteral("строка%1%2рерайта\r\n").arg(kNbsp).arg(i);
    return t + QStringLiteral("конец\rпосле CR");
}

struct Ending {
    const char* sentence;
    // Ends the running program.
    std::function<void(TForm1&)> end;
};
// GoogleTest finds this overload by the argument's type and prints the sentence for a parameter
// instead of its raw bytes.
void PrintTo(const Ending& row, std::ostream* os)
{
    *os << row.sentence;
}

class WaysOfEnding : public ProgramRunTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(WaysOfEnding, LeaveASessionThatRestoresBothPanesExactly)
{
    QString left, right;
    int rightScroll = 0;
    const int code = run([&](TForm1& form) {
        typeText(form.memo1(), kTyped);
        // Start 3 and length 4 select "вет," in the first line, so the selection has both a start
        // and a length that differ from the defaults.
        form.memo1()->setSelStart(3);
        form.memo1()->setSelLength(4);
        form.memo2()->setFocus();
        form.memo2()->replaceSelection(pastedRewrite());
        form.memo2()->setSelStart(200);
        // Set after the caret, because moving the caret can scroll the view to it and undo the
        // scroll position.
        form.memo2()->verticalScrollBar()->setValue(120);
        // The expected values are read back from the panes, as a pane may change line breaks and a
        // scroll bar limits its value to its range. Ending the program has to come last, after all
        // of these reads.
        left = form.memo1()->text();
        right = form.memo2()->text();
        rightScroll = form.memo2()->verticalScrollBar()->value();
        GetParam().end(form);
    });
    EXPECT_EQ(code, 0);
    // Only the row for the end of the desktop session leaves this copy. Closing the program
    // afterwards may write the session again, so the copy takes its place before the restart. The
    // newer file is removed first, as QFile::rename does not overwrite.
    if (QFile::exists(QStringLiteral("data/at-commit.txt"))) {
        QFile::remove(sessionFile());
        ASSERT_TRUE(QFile::rename(QStringLiteral("data/at-commit.txt"), sessionFile()));
    }
    // These three checks make sure that the run really had no-break spaces, the whole text and a
    // scrolled pane; without them the comparisons below could pass on empty or unscrolled panes.
    ASSERT_EQ(left, kTyped);
    ASSERT_TRUE(right.contains(kNbsp) && right.endsWith(QStringLiteral("после CR")));
    ASSERT_GT(rightScroll, 0);

    const Seen seen = restart();
    EXPECT_EQ(seen.texts[0], left) << GetParam().sentence;
    EXPECT_EQ(seen.texts[1], right) << GetParam().sentence;
    EXPECT_EQ(seen.selStart[0], 3);
    EXPECT_EQ(seen.selLength[0], 4);
    EXPECT_EQ(seen.selStart[1], 200);
    EXPECT_EQ(seen.scroll[1], rightScroll);
    EXPECT_FALSE(seen.canUndo[0]) << "undo reaches past the restored text";
    EXPECT_FALSE(seen.canUndo[1]) << "undo reaches past the restored text";
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'|').toStdString();
}

// The signals are raised inside the running event loop. Their default action would kill the whole
// test process, so these rows pass only if the program turns the signal into an ordinary end with
// code 0.
INSTANTIATE_TEST_SUITE_P(
    Program, WaysOfEnding,
    ::testing::Values(Ending{"\"Выход\" in the menu keeps the panes",
                             [](TForm1& f) { control<QAction>(&f, "N5")->trigger(); }},
                      Ending{"closing the main window keeps the panes", [](TForm1& f) { f.close(); }},
                      Ending{"SIGTERM keeps the panes", [](TForm1&) { ::raise(SIGTERM); }},
                      Ending{"SIGINT (Ctrl+C in the terminal) keeps the panes", [](TForm1&) { ::raise(SIGINT); }},
                      Ending{"SIGHUP (the terminal gone) keeps the panes", [](TForm1&) { ::raise(SIGHUP); }},
                      Ending{"the desktop session ending keeps the panes before the program is killed", [](TForm1& f) {
                                 // What commitDataRequest runs; the file it leaves is what a kill right
                                 // after it would leave, so that file is put back after the program ends.
                                 f.findChild<vb::PanesSession*>()->end();
                                 QFile::copy(QStringLiteral("data/session.txt"), QStringLiteral("data/at-commit.txt"));
                                 // Posted rather than called directly, so that the window closes
                                 // after this function has returned to the event loop.
                                 QTimer::singleShot(0, [] { Form1->close(); });
                             }}));

TEST_F(ProgramRunTest, TypingIsKeptAMomentLaterWithoutAnEnd)
{
    QByteArray whileRunning;
    run([&](TForm1& form) {
        // The pane is typed into and then left alone; the wait gives the program up to five
        // seconds to write by itself. The search works on bytes, since the text is stored as
        // UTF-8.
        typeText(form.memo2(), QStringLiteral("набрано"));
        // The program is not ended: what a kill -9 now would leave is on the disk.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sessionBytes().contains("набрано"); }, 5000));
        // Copied before close(), because ending the program saves too and would hide a missing
        // save during the run.
        whileRunning = sessionBytes();
        form.close();
    });
    ASSERT_TRUE(whileRunning.startsWith("Verbalon session 1\n"));
    EXPECT_EQ(vb::session::decode(whileRunning).panes[1].text, QStringLiteral("набрано"));
}

TEST_F(ProgramRunTest, ADamagedSessionIsReportedOnceKeptAsideAndThePanesStartEmpty)
{
    // The first line is that of a valid session, so the damage lies in what follows it and not in
    // an unknown kind of file.
    writeSession("Verbalon session 1\nleft.file: \n-- cut short");
    const Seen seen = restart();
    EXPECT_EQ(seen.texts[0], QString());
    EXPECT_EQ(seen.texts[1], QString());
    // Stops here unless there is exactly one report, since the next lines read its first entry.
    ASSERT_EQ(failures.size(), 1) << failures.join(u'|').toStdString();
    EXPECT_TRUE(failures[0].contains(QStringLiteral("cannot be restored"))) << failures[0].toStdString();
    // The end of the name is not fixed, so a pattern finds the file; the report must then contain
    // that very name.
    const QStringList aside =
        QDir(dir_.filePath(QStringLiteral("data"))).entryList({QStringLiteral("session.txt.damaged-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(failures[0].contains(aside[0])) << failures[0].toStdString();
    QFile kept(dir_.filePath(QStringLiteral("data/") + aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The damaged file is kept byte for byte, so its content is still there for the user.
    EXPECT_EQ(kept.readAll(), QByteArray("Verbalon session 1\nleft.file: \n-- cut short"));

    // The next start finds a sound session and reports nothing.
    failures.clear();
    // The first run ended normally and left a new session in place of the damaged one. The list
    // was cleared before this run because the reporter only adds to it.
    restart();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'|').toStdString();
}

// Fields other than the two texts keep their default values.
vb::session::Session keptTexts(const QString& left, const QString& right)
{
    vb::session::Session s;
    s.panes[0].text = left;
    s.panes[1].text = right;
    return s;
}

struct CommandLine {
    const char* sentence;
    // The position decides the pane: the first file goes to the left one, the second to the right
    // one.
    QStringList files; // names of files in the working folder
    QString left, right;
};
void PrintTo(const CommandLine& row, std::ostream* os)
{
    *os << row.sentence;
}

class CommandLineFiles : public ProgramRunTest, public ::testing::WithParamInterface<CommandLine> {};

TEST_P(CommandLineFiles, TakeThePlaceOfTheSessionForTheirPane)
{
    // The kept texts differ from those of the files, so each pane shows where its text came from:
    // "a.txt" holds "from a.txt", while the session holds "kept left" and "kept right".
    writeSession(vb::session::encode(keptTexts(QStringLiteral("kept left"), QStringLiteral("kept right"))));
    QStringList files;
    for (const QString& name : GetParam().files)
        files.append(writeTextFile(name.toUtf8().constData(), (QStringLiteral("from ") + name).toUtf8()));
    const Seen seen = restart(files);
    EXPECT_EQ(seen.texts[0], GetParam().left) << GetParam().sentence;
    EXPECT_EQ(seen.texts[1], GetParam().right) << GetParam().sentence;
    // The session now holds what was shown, with the names of the files.
    const vb::session::Session after = vb::session::decode(sessionBytes());
    EXPECT_EQ(after.panes[0].text, GetParam().left);
    EXPECT_EQ(after.panes[1].text, GetParam().right);
    // File i belongs to pane i. Panes that took no file are not checked for a name.
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(after.panes[i].fileName, files[i]);
}

INSTANTIATE_TEST_SUITE_P(Program, CommandLineFiles,
                         ::testing::Values(CommandLine{"no file: both panes from the session",
                                                       {},
                                                       QStringLiteral("kept left"),
                                                       QStringLiteral("kept right")},
                                           CommandLine{
                                               "one file: the left pane from it, the right one from the session",
                                               {QStringLiteral("a.txt")},
                                               QStringLiteral("from a.txt"),
                                               QStringLiteral("kept right")},
                                           CommandLine{"two files: both panes from them",
                                                       {QStringLiteral("a.txt"), QStringLiteral("b.txt")},
                                                       QStringLiteral("from a.txt"),
                                                       QStringLiteral("from b.txt")}));

TEST_F(ProgramRunTest, ANewSessionStartsEmptyAndKeepsTheOldFileUntilTheFirstChange)
{
    const QByteArray old = vb::session::encode(keptTexts(QStringLiteral("old left"), QStringLiteral("old right")));
    writeSession(old);
    // This run opens and closes without a change, so the file must keep exactly the bytes it had.
    const Seen seen = restart({}, true);
    EXPECT_EQ(seen.texts[0], QString());
    EXPECT_EQ(seen.texts[1], QString());
    EXPECT_EQ(sessionBytes(), old) << "the old session was replaced without a change";

    // A second new session, this time with typing. The right pane must then be saved as empty: had
    // the old session been merged in, "old right" would come back.
    run(
        [&](TForm1& form) {
            typeText(form.memo1(), QStringLiteral("новое"));
            form.close();
        },
        {}, true);
    const vb::session::Session after = vb::session::decode(sessionBytes());
    EXPECT_EQ(after.panes[0].text, QStringLiteral("новое"));
    EXPECT_EQ(after.panes[1].text, QString());
}

TEST_F(ProgramRunTest, TheFileAPaneWasLastOpenedFromOrSavedToIsNamedInTheSession)
{
    const QString opened = writeTextFile("opened.txt", "открытый");
    // Only a path so far; the file comes into being when the right pane is saved to it.
    const QString saved = dir_.filePath(QStringLiteral("saved.txt"));
    run([&](TForm1& form) {
        // The menu commands carry no pane with them, so the focus set before a command decides
        // which pane it works on.
        form.memo1()->setFocus();
        answerDialog(control<QAction>(&form, "N2"), opened);
        form.memo2()->setFocus();
        answerDialog(control<QAction>(&form, "N2"), opened);
        // The right pane was opened from one file and is then saved to another, so the session
        // must name the later of the two.
        answerDialog(control<QAction>(&form, "N4"), saved);
        form.close();
    });
    const vb::session::Session kept = vb::session::decode(sessionBytes());
    EXPECT_EQ(kept.panes[0].fileName, opened);
    EXPECT_EQ(kept.panes[1].fileName, saved);
    EXPECT_EQ(kept.panes[0].text, QStringLiteral("открытый"));
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'|').toStdString();
}

} // namespace
