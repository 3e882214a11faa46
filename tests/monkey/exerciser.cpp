// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/controls.h"
#include "monkey/exerciser.h"

#include "frame/tform1.h"
#include "frame/windowset.h"
#include "info/tform3.h"
#include "info/tform4.h"
#include "info/tform5.h"
#include "meter/tformmeter.h"
#include "panes/fontdialog.h"
#include "panes/paneedit.h"
#include "search/finddialog.h"
#include "search/replacedialog.h"
#include "spelling/speller.h"
#include "spelling/tform7.h"
#include "spelling/tfrspellcheck.h"
#include "spelling/thesauruslookup.h"
#include "spelling/tinydictionary.h"
#include "synonymizer/generator.h"
#include "synonymizer/tform6.h"
#include "webpanel/webaddresses.h"
#include "widgets/windowlook.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

using vb::test::control;

namespace vb::monkey {

// Drives the program's real windows with pseudo-random user actions that can be replayed, and
// checks after each that panes, counters, clipboard and saved files hold what they should. An
// action is a name and a seed, written as one text line. runRandom() draws actions and replay()
// repeats given ones; both pass them to State::runOne(), which logs, performs and checks. An
// action states its expected effect before it touches a widget, and checkPanes() compares and
// clears it. Meanwhile one timer answers modal dialogs and another beats for a watchdog thread.
// The first failure is kept and ends the run.
QString Action::line() const
{
    return name + u' ' + QString::number(seed);
}

// The reverse of line(): "type 42" gives the name "type" and the seed 42. Extra white space is
// accepted; a missing or third part, a name that is not in kinds() or a seed that is no number
// gives nullopt.
std::optional<Action> Action::parse(const QString& line)
{
    const QStringList parts = line.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2 || !Exerciser::actionNames().contains(parts[0]))
        return std::nullopt;
    bool ok = false;
    const std::uint64_t seed = parts[1].toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Action{parts[0], seed};
}

// An empty result does not by itself mean failure: a file of comments gives one too. The error
// text is written on failure alone, so the caller must pass a valid pointer and start with an
// empty string to tell the two apart.
std::vector<Action> readActions(const QString& path, QString* error)
{
    std::vector<Action> actions;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return actions;
    }
    int number = 0;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        // Counts blank and comment lines as well, so the number in the message is the line an
        // editor shows. trimmed() also takes off the CR of a file with CR LF.
        ++number;
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const std::optional<Action> a = Action::parse(line);
        if (!a) {
            *error = QStringLiteral("%1:%2: not an action: %3").arg(path).arg(number).arg(line);
            // One bad line drops the actions read before it, because replaying a part of the list
            // would be a different run.
            return {};
        }
        actions.push_back(*a);
    }
    return actions;
}

// The header's lines get a leading "# ", which readActions() skips, so the written file can be
// replayed as it is.
void writeActions(const QString& path, const std::vector<Action>& actions, const QString& header)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const QString& h : header.split(u'\n', Qt::SkipEmptyParts))
        f.write(("# " + h + "\n").toUtf8());
    for (const Action& a : actions)
        f.write((a.line() + u'\n').toUtf8());
}

QString lastActions(const std::vector<Action>& actions, int n)
{
    QString out;
    // The sizes are compared before subtracting, as the unsigned difference would wrap round for a
    // short list. With 100 actions and n = 10 the loop starts at index 90 and prints numbers 91 to
    // 100; with 3 actions it prints all three.
    const std::size_t from = actions.size() > std::size_t(n) ? actions.size() - n : 0;
    for (std::size_t i = from; i < actions.size(); ++i)
        out += QStringLiteral("  %1: %2\n").arg(i + 1).arg(actions[i].line());
    return out;
}

namespace {

// The most characters a pane keeps in a random run before it is emptied: more than the large
// file of the scratch folder holds, far more than a text a rewriter works on.
constexpr qsizetype kPaneCap = 400000;

using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is set, but its values mean something only
// as differences.
qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// The counter's rule, written plainly: every character but spaces and line breaks counts one,
// a pair of UTF-16 units one character.
qint64 plainCount(const QString& text)
{
    qint64 n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u' ' || c == u'\n')
            continue;
        // Steps over the low half, so the pair adds one. "a 😀" has four units and counts 2; half a
        // pair on its own still counts one.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

// What the document holds, read past the pane's own copy of its text.
QString documentText(const QPlainTextEdit* edit)
{
    // toPlainText() would turn no-break spaces into ordinary ones, and the comparison with the
    // pane's text would then miss or invent differences. The raw text keeps them, but it marks
    // paragraphs with U+2029, hence the replacement.
    QString t = edit->document()->toRawText();
    t.replace(QChar::ParagraphSeparator, u'\n');
    return t;
}

// Pasted text as the pane puts it in: CR LF, lone CR and line separators become line breaks.
QString pastedForm(QString t)
{
    // CR LF must go first: with lone CRs replaced before it, "a\r\nb" would end up with two line
    // breaks instead of one.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    t.replace(QChar::LineSeparator, u'\n');
    t.replace(QChar::ParagraphSeparator, u'\n');
    return t;
}

// The bytes a save must produce: UTF-8 without a mark, with CR LF line ends. The text must have
// plain \n breaks, as a pane's text does; "a\nb" becomes the four bytes a, CR, LF, b.
QByteArray savedForm(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return t.toUtf8();
}

// Receives the addresses that the program would hand to the desktop's browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls this by its name, so it has to stay a slot called "open". The address
    // is noted and nothing is started.
    void open(const QUrl& url) { opened.append(url); }
};

// Becomes data/Voc.txt in the scratch folder: one group of words per line, parted by bars, with CR
// LF. Several of its words are in kWords too, so typed and pasted texts contain words the
// dictionary knows.
const char* const kDictionary = "большой|крупный|огромный\r\n"
                                "быстрый|скорый|стремительный\r\n"
                                "дом|здание|строение\r\n"
                                "текст|сочинение\r\n"
                                "писать|сочинять|излагать\r\n"
                                "big|large|huge\r\n"
                                "fast|quick|rapid\r\n"
                                "house|building\r\n";

// Dictionary words, inflected forms, misspellings and one-letter words, drawn by index. Adding,
// removing or moving an entry changes what an existing seed types, pastes and searches for, and
// the contents of large.txt.
const QStringList kWords{
    u"дом"_qs,   u"большой"_qs, u"быстрый"_qs, u"текст"_qs,   u"писать"_qs,  u"домами"_qs, u"мир"_qs,
    u"ёлка"_qs,  u"Москва"_qs,  u"рерайт"_qs,  u"big"_qs,     u"house"_qs,   u"fast"_qs,   u"word"_qs,
    u"hello"_qs, u"ошибкка"_qs, u"превет"_qs,  u"зданние"_qs, u"speling"_qs, u"a"_qs,      u"и"_qs,
};

} // namespace

// All that one Exerciser needs from setUp() to tearDown(). Widgets and the pane models are handled
// in the GUI thread; the watchdog thread shares the beat, the start time, the stop flag and the
// list of recent actions with it.
struct Exerciser::State {
    Options opts;
    QTemporaryDir dir;
    // tearDown() goes back to this folder before dir is deleted along with the State.
    QString oldDir;
    QString files; // the scratch folder of the file dialogs
    QString spell; // the spelling dictionaries and thesaurus
    UrlRecorder urls;

    // The action running and its own generator.
    std::mt19937_64 arng;
    // Includes the action that failed, as its last entry, since runOne() adds an action before
    // performing it.
    std::vector<Action> performed;
    // Empty as long as nothing has gone wrong; runOne() and settleAndCheck() take an empty string
    // as success.
    QString failure;

    // What one pane of the main window holds as far as the actions tell, for undo: the texts
    // it has had since its text was last set whole (as hashes), how many changes it has had
    // since, the text it had then, and, right after an undo, the text before that undo.
    struct PaneModel {
        // Hashes keep this small for large texts. Two texts with equal hashes could let a wrong
        // undo pass, but a right one is not reported because of it.
        QSet<size_t> history;
        int changes = 0;
        QString base;
        bool undoable = false;
        // Set by a replace action, whose edits are not predicted; it switches off the exact check
        // on undoing a single change.
        bool uncertain = false;
        // While this is set the next undo must bring this text back, so repeated undos swap
        // between two texts. A later edit clears it.
        std::optional<QString> beforeUndo;
        // Set once an action has done something after which the counter must show a number instead
        // of its design text. reset() leaves it alone, because a counter that has started to count
        // goes on counting.
        bool touched = false;
        void reset(const QString& text)
        {
            history = {qHash(text)};
            changes = 0;
            base = text;
            undoable = false;
            uncertain = false;
            beforeUndo.reset();
        }
    } model[2];

    // Files the scratch folder holds whose text a pane shows once it is opened.
    QMap<QString, QString> knownFiles;

    // Modal dialogs: what the running action answers the next file dialog with, and the boxes
    // shown while it ran.
    QString fileAnswer;
    // Makes the dialog's answer remove the chosen file just before the dialog is confirmed.
    bool vanishOnAnswer = false;
    // Tells a confirmed file dialog from a cancelled one; open and save judge the outcome by it
    // after the menu action returns.
    bool fileAccepted = false;
    // Texts of the message boxes that came up during the action. For open and save, an empty list
    // means that the program reported no failure.
    QStringList boxes;
    // Class names of modal windows that answerOne() has no answer for; one entry is enough to fail
    // the action.
    QStringList unknownModals;
    // A guarded pointer: it turns null when the dialog is deleted, so a new dialog at the same
    // address still starts at step 1.
    QPointer<QWidget> answeredModal;
    int answersToModal = 0;
    // Keeps the 5 ms timer from queuing a second answer while one is waiting to run.
    bool answerQueued = false;
    QTimer answerTimer;

    // The program answers: a beat from the event loop every 50 ms, watched from another thread.
    QTimer beatTimer;
    // Written by the GUI thread and read by the watchdog, hence atomic, as are the two below. It
    // ages when the event loop stops turning.
    std::atomic<qint64> lastBeat{0};
    // Zero between actions, which turns off the watchdog's limit on the length of an action.
    std::atomic<qint64> actionStart{0};
    std::atomic<bool> stopWatch{false};
    // Guards recent, which the GUI thread changes while the watchdog may be printing it.
    std::mutex logMutex;
    std::deque<QString> recent; // the last 50 action lines, for the watchdog's report
    std::uint64_t runSeed = 0;
    bool randomRun = false;
    std::thread watchdog;
    std::condition_variable watchWake;
    std::mutex watchMutex;

    // Index 0 is the left pane and 1 the right one, as in model, expect, beforeText and
    // revisionBefore.
    vb::PaneEdit* pane(int i) const { return i == 0 ? Form1->memo1() : Form1->memo2(); }
    QLabel* label(int i) const
    {
        return i == 0 ? control<vb::FigureLabel>(Form1, "Label1") : control<vb::FigureLabel>(Form1, "Label2");
    }
    // Asks the main window and not the application, so it names the pane that has the window's
    // focus even while another window is active. That is the pane whose text the menu actions
    // expect to change.
    int focusedPane() const
    {
        if (Form1->focusWidget() == Form1->memo1())
            return 0;
        if (Form1->focusWidget() == Form1->memo2())
            return 1;
        return -1;
    }

    // Keeps the first message, because later ones are often consequences of it.
    void fail(const QString& what)
    {
        if (failure.isEmpty())
            failure = what;
    }

    // The list must not be empty, or size() - 1 would wrap round. An item written twice comes up
    // twice as often, which keyAction() and replaceAction() use as a weight.
    template <class T>
    T pick(std::initializer_list<T> list)
    {
        return *(list.begin() + std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(arng));
    }
    // Gives 0 to n - 1, so below(6) is 0 to 5; for n of 0 or less it gives 0 without drawing a
    // number. The standard leaves the distribution's method open, so a seed may lead to other
    // draws with another standard library.
    int below(int n) { return n <= 0 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(arng)); }
    bool chance(int percent) { return below(100) < percent; }

    // ---- set-up -------------------------------------------------------------------------

    void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }

    void prepareFolder()
    {
        QDir root(dir.path());
        root.mkpath(QStringLiteral("data"));
        // A folder with the name of a text file, for the open and save dialogs to run into.
        root.mkpath(QStringLiteral("files/dir.txt"));
        root.mkpath(QStringLiteral("spell"));
        files = root.filePath(QStringLiteral("files"));
        spell = root.filePath(QStringLiteral("spell"));
        writeFile(root.filePath(QStringLiteral("data/Voc.txt")), kDictionary);
        tiny::writeBoth(spell);
        tiny::writeThesaurus(spell, QStringLiteral("th_ru_RU_v2"),
                             {{QStringLiteral("дом"), {QStringLiteral("(сущ.)|здание|строение|изба")}},
                              {QStringLiteral("большой"), {QStringLiteral("(прил.)|крупный|огромный")}}});

        // Writes a file and records the text a pane must show once it is opened. The second
        // argument is the raw bytes, the third the decoded text with \n as its line break.
        const auto known = [&](const QString& name, const QByteArray& bytes, const QString& text) {
            writeFile(files + u'/' + name, bytes);
            knownFiles.insert(files + u'/' + name, text);
        };
        known(QStringLiteral("utf8.txt"), "Первая строка\r\nвторая\r\n\tтретья\xc2\xa0конец",
              QStringLiteral("Первая строка\nвторая\n\tтретья\u00a0конец"));
        known(QStringLiteral("cp1251.txt"), "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0\r\n",
              QStringLiteral("Привет, мир\n"));
        // The length is passed because the zero bytes would end the literal early: 2 bytes for the
        // byte order mark, 4 for "да", 4 for CR LF and 6 for "нет" make 16.
        known(QStringLiteral("utf16.txt"), QByteArray("\xff\xfe\x34\x04\x30\x04\r\0\n\0\x3d\x04\x35\x04\x42\x04", 16),
              QStringLiteral("да\nнет"));
        // The literal is split after the mark because "b" is a hexadecimal digit and would
        // otherwise be read as part of the last escape. A lone CR and a lone LF each stand for one
        // line break.
        known(QStringLiteral("bom.txt"),
              "\xef\xbb\xbf"
              "big house\rfast\n",
              QStringLiteral("big house\nfast\n"));
        known(QStringLiteral("empty.txt"), QByteArray(), QString());
        // A large text: many lines of words the dictionary and the spelling check know.
        QString large;
        // A fixed seed, apart from the run's own, makes the large and the binary file the same in
        // every run. The words in kWords average about 4.9 characters, so 6000 lines of 8 with a
        // separator each come to roughly 283,000, below kPaneCap.
        std::mt19937_64 g(7);
        for (int line = 0; line < 6000; ++line) {
            for (int w = 0; w < 8; ++w)
                large += kWords[int(g() % kWords.size())] + QLatin1String(w < 7 ? " " : "");
            large += u'\n';
        }
        known(QStringLiteral("large.txt"), savedForm(large), large);
        // Bytes that are no text: every byte value, zeros among them.
        QByteArray binary;
        for (int i = 0; i < 65536; ++i)
            binary.append(char(g() & 0xff));
        writeFile(files + QStringLiteral("/binary.txt"), binary);
        (void)QFile::link(files + QStringLiteral("/nowhere/none.txt"), files + QStringLiteral("/dangling.txt"));
    }

    // The order matters: the scratch folder must be filled before it becomes the working one, and
    // the test folders, addresses and handlers must be in place before the windows are created and
    // can use them.
    void setUp()
    {
        oldDir = QDir::currentPath();
        prepareFolder();
        QDir::setCurrent(dir.path());
        vb::spell::setDictionaryFolderForTesting(spell);
        vb::spell::setThesaurusFolderForTesting(spell);
        // Points the web addresses at a port on this machine, so actions that use them do not
        // reach real sites.
        const QString nowhere = QStringLiteral("http://127.0.0.1:1/");
        vb::setWebAddressesForTest(vb::WebAddresses{nowhere, nowhere, nowhere, nowhere});
        for (const char* scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &urls, "open");
        QApplication::clipboard()->clear();
        // Starts the synonymizer's generator from a fixed state, so its choices do not depend on
        // what ran earlier in the process.
        vb::syn::programGenerator().setState(0);

        // This timer also runs inside the event loop of a modal dialog. That is how a dialog gets
        // its answer while the action that opened it is still waiting.
        answerTimer.setInterval(5);
        QObject::connect(&answerTimer, &QTimer::timeout, [this] { answerModal(); });
        answerTimer.start();
        beatTimer.setInterval(50);
        QObject::connect(&beatTimer, &QTimer::timeout, [this] { lastBeat = nowMs(); });
        beatTimer.start();

        vb::createWindowSet();
        vb::showWindow(Form1);
        (void)QTest::qWaitForWindowActive(Form1);
        // Watched from here on: start-up itself is measured elsewhere (bench/frame).
        lastBeat = nowMs();
        // The thread starts after a fresh beat has been stored. With the time from before the
        // windows were created, it could take a slow start for a hang and end the process.
        watchdog = std::thread([this] { watch(); });
        // The text the panes start with is the base of the undo model: nothing has been changed
        // yet, so an undo must leave it.
        model[0].reset(Form1->memo1()->text());
        model[1].reset(Form1->memo2()->text());
    }

    // Undoes setUp(). The watchdog is joined before the windows go, because the beats have stopped
    // by then and a slow shutdown would look like a hang to it.
    void tearDown()
    {
        answerTimer.stop();
        beatTimer.stop();
        {
            std::lock_guard lock(watchMutex);
            // Set under the mutex that the watchdog waits with, so the change cannot slip in
            // between its test of the flag and its going to sleep.
            stopWatch = true;
        }
        watchWake.notify_all();
        if (watchdog.joinable())
            watchdog.join();
        vb::destroyWindowSet();
        for (const char* scheme : {"http", "https", "file", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        vb::setWebAddressesForTest(std::nullopt);
        vb::spell::setDictionaryFolderForTesting(QString());
        vb::spell::setThesaurusFolderForTesting(QString());
        // Leaves the scratch folder before the State that owns it is deleted.
        QDir::setCurrent(oldDir);
    }

    // ---- the watchdog -------------------------------------------------------------------

    void watch()
    {
        std::unique_lock lock(watchMutex);
        // The wait releases the mutex, ends the loop as soon as stopWatch is set, and otherwise
        // comes back after 100 ms for another look at the times.
        while (!watchWake.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopWatch.load(); })) {
            const qint64 now = nowMs();
            QString what;
            // Two different troubles: an event loop that no longer turns, found by the age of the
            // last beat, and an action that keeps the loop turning but does not end within two
            // minutes.
            if (now - lastBeat > opts.answerLimitMs)
                what = QStringLiteral("the program did not answer for %1 ms").arg(now - lastBeat);
            else if (actionStart && now - actionStart > 120000)
                what = QStringLiteral("an action has run for %1 ms without ending").arg(now - actionStart);
            if (what.isEmpty())
                continue;
            // The mutex is taken and not given back: the process ends below with the report as its
            // last output.
            std::lock_guard logLock(logMutex);
            QString report = QStringLiteral("FAILED: %1\n").arg(what);
            if (randomRun)
                report += QStringLiteral("seed %1\n").arg(runSeed);
            report += QStringLiteral("last actions:\n");
            for (const QString& l : recent)
                report += l + u'\n';
            if (!opts.journal.isEmpty())
                report += QStringLiteral("every action so far: %1\n").arg(opts.journal);
            std::fputs(report.toLocal8Bit().constData(), stderr);
            std::fflush(stderr);
            // Ends the process at once, without destructors or exit handlers, since the GUI thread
            // is stuck and cannot take part in a normal shutdown. stderr is flushed first because
            // _Exit() need not do it.
            std::_Exit(3);
        }
    }

    // ---- modal dialogs ------------------------------------------------------------------

    // Answers the modal dialog on top, one step per beat of the timer. The answer runs queued,
    // not inside the timer's own call: a step may open another modal box (a failure), which
    // the timer must be free to answer.
    void answerModal()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || answerQueued)
            return;
        // A dialog not seen before starts again at step 1. runOne() clears the pointer for each
        // action, so the count does not carry over to the next one.
        if (modal != answeredModal) {
            answeredModal = modal;
            answersToModal = 0;
        }
        ++answersToModal;
        answerQueued = true;
        QPointer<QWidget> target = modal;
        const int step = answersToModal;
        QTimer::singleShot(0, &answerTimer, [this, target, step] {
            // Cleared before the answer and not after it. If the answer opens another modal
            // dialog, answerOne() does not return until that one is closed, and the timer could
            // not queue an answer for it while the flag was set.
            answerQueued = false;
            // The dialog may have closed or been deleted between the timer's beat and this call.
            if (target && target->isVisible())
                answerOne(target, step);
        });
    }

    void answerOne(QWidget* modal, int step)
    {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // Noted before the click, as the click closes the box. openAction() and checkSave()
            // read these texts to learn whether the program reported a failure.
            boxes.append(box->text());
            // Presses the default button, failing that the first one, and rejects a box that has
            // no buttons.
            QAbstractButton* b = box->defaultButton() ? box->defaultButton() : box->buttons().value(0);
            if (b)
                b->click();
            else
                box->reject();
            return;
        }
        if (auto* d = qobject_cast<QFileDialog*>(modal)) {
            // An empty answer stands for a user who cancels. A second step means that the first
            // answer left the dialog open, as a folder's name does, so it is cancelled now.
            if (fileAnswer.isEmpty() || step > 1) {
                d->reject();
                return;
            }
            if (vanishOnAnswer)
                QFile::remove(fileAnswer);
            // The name belongs to the line edit inside Qt's own file dialog; a native system
            // dialog would have no such child.
            if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(fileAnswer);
            // QFileDialog makes accept() protected, so it is called through the meta-object. In
            // the same thread the call is direct, and the dialog's visibility can be read right
            // after it.
            QMetaObject::invokeMethod(d, "accept");
            // A folder's name opens the folder in the dialog, which stays.
            fileAccepted = !d->isVisible();
            return;
        }
        if (auto* d = qobject_cast<vb::FontDialog*>(modal)) {
            if (QComboBox* colours = d->colourChooser(); colours && colours->count() > 0 && chance(50))
                colours->setCurrentIndex(below(colours->count()));
            if (chance(60))
                d->accept();
            else
                d->reject();
            return;
        }
        if (auto* d = qobject_cast<TfrSpellCheck*>(modal)) {
            answerSpelling(d, step);
            return;
        }
        // Noted, then closed, so that the action can come to its end and settleAndCheck() can
        // report the window.
        unknownModals.append(modal->metaObject()->className());
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
    }

    void answerSpelling(TfrSpellCheck* d, int step)
    {
        // From the thirteenth answer on nothing is drawn any more: BitBtn3 is pressed, so a long
        // walk does not go on choosing at random.
        if (step > 12) {
            control<QPushButton>(d, "BitBtn3")->click();
            return;
        }
        // Out of ten draws, two pick a suggestion, one fills the replacement field, two press
        // BitBtn1, three BitBtn2, one BitBtn3, and one closes the dialog. The first two kinds
        // leave the decision to a later step.
        switch (below(10)) {
        case 0:
        case 1:
            if (control<QListWidget>(d, "lbSuggestions")->count() > 0) {
                QListWidgetItem* item = control<QListWidget>(d, "lbSuggestions")
                                            ->item(below(control<QListWidget>(d, "lbSuggestions")->count()));
                const QRect r = control<QListWidget>(d, "lbSuggestions")->visualItemRect(item);
                QTest::mouseClick(control<QListWidget>(d, "lbSuggestions")->viewport(), Qt::LeftButton, {}, r.center());
            }
            break;
        case 2:
            control<QLineEdit>(d, "edReplaceWith")
                ->setText(pick({QString(), QStringLiteral("дом"), QStringLiteral("два слова"), QStringLiteral("x"),
                                QStringLiteral(" "), QStringLiteral("\u00a0ё")}));
            break;
        case 3:
        case 4:
            QTest::mouseClick(control<QPushButton>(d, "BitBtn1"), Qt::LeftButton);
            break;
        case 5:
        case 6:
        case 7:
            QTest::mouseClick(control<QPushButton>(d, "BitBtn2"), Qt::LeftButton);
            break;
        case 8:
            QTest::mouseClick(control<QPushButton>(d, "BitBtn3"), Qt::LeftButton);
            break;
        default:
            d->reject(); // the title-bar close
            break;
        }
    }

    // ---- input --------------------------------------------------------------------------

    // One key as typed: the event loop turns after it, as it does between a user's keys.
    static void typeChar(QWidget* w, const QString& c)
    {
        // A line break is sent as the Return key. Other characters go as the text of a key event
        // with an unknown key code, so Cyrillic letters and surrogate pairs need no key of their
        // own.
        if (c == QLatin1String("\n"))
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, c, Qt::NoModifier);
        QCoreApplication::processEvents();
    }

    // A piece of what a user types, as characters (a pair of UTF-16 units is one).
    QStringList typedChunk()
    {
        QStringList out;
        // Nine chunks in ten are 1 to 12 pieces long, the others 20 to 219. A drawn word is one
        // piece but adds one entry per letter, so the list can be longer than n.
        const int n = chance(90) ? 1 + below(12) : 20 + below(200);
        static const QString letters = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗЮЯ"
                                                      "abcdefghijklmnopqrstuvwxyzABCXYZ0123456789");
        static const QString marks = QStringLiteral(".,;:!?-—«»()\"'");
        for (int i = 0; i < n; ++i) {
            const int k = below(100);
            // The thresholds add up: 55 % letters, 15 % spaces, 8 % whole words, 7 % line breaks,
            // 6 % punctuation, 5 % no-break spaces and the remaining 4 % characters such as an
            // emoji.
            if (k < 55)
                out.append(letters.at(below(int(letters.size()))));
            else if (k < 70)
                out.append(QStringLiteral(" "));
            else if (k < 78)
                out.append(kWords[below(int(kWords.size()))].split(QString(), Qt::SkipEmptyParts));
            else if (k < 85)
                out.append(QStringLiteral("\n"));
            else if (k < 91)
                out.append(marks.at(below(int(marks.size()))));
            else if (k < 96)
                out.append(QStringLiteral("\u00a0"));
            else
                out.append(pick({QStringLiteral("\U0001F600"), QStringLiteral("€"), QStringLiteral("№"),
                                 QStringLiteral("\u2013")}));
        }
        return out;
    }

    // What another program leaves on the clipboard.
    QString foreignText()
    {
        QString t;
        // The length to reach, not an exact one: the loop stops at the first piece that gets
        // there, so the text can run over by a word and a space.
        const int n = pick({1, 5, 40, 400, 4000, 30000});
        while (t.size() < n) {
            // Half of the draws add a word; the other six cases add a tab, a no-break space or one
            // of the line ends that pastedForm() has to bring to \n.
            switch (below(12)) {
            case 0:
                t += QStringLiteral("\r\n");
                break;
            case 1:
                t += QStringLiteral("\t");
                break;
            case 2:
                t += QStringLiteral("\r");
                break;
            case 3:
                t += QStringLiteral("\u00a0");
                break;
            case 4:
                t += QStringLiteral("\u2028");
                break;
            case 5:
                t += QStringLiteral("\n\n");
                break;
            default:
                t += kWords[below(int(kWords.size()))] + u' ';
                break;
            }
        }
        return t;
    }

    // Does nothing for a hidden window. The wait lasts at most 200 ms and its result is ignored,
    // since a window system may refuse to activate a window.
    void activate(QWidget* w)
    {
        if (!w->isVisible())
            return;
        w->raise();
        w->activateWindow();
        (void)QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 200);
    }

    void clickIn(QPlainTextEdit* edit)
    {
        activate(edit->window());
        QWidget* vp = edit->viewport();
        // Keeps two pixels away from the edges: in a view 300 wide, x is 2 to 297. The lower bound
        // of 1 keeps a very small view from giving an empty range.
        const QPoint p(2 + below(std::max(1, vp->width() - 4)), 2 + below(std::max(1, vp->height() - 4)));
        switch (below(6)) {
        case 0:
            // Shift extends the selection from the old cursor position to the point clicked.
            QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, p);
            break;
        case 1:
            // As the system delivers a double click: press, release, double click, release.
            QTest::mouseClick(vp, Qt::LeftButton, {}, p);
            QTest::mouseDClick(vp, Qt::LeftButton, {}, p);
            QTest::mouseRelease(vp, Qt::LeftButton, {}, p);
            break;
        case 2: {
            // Scroll somewhere first, as a user does in a long text.
            QScrollBar* bar = edit->verticalScrollBar();
            // The + 1 makes the bottom of the range reachable, as below() stops one short of its
            // argument.
            bar->setValue(bar->minimum() + below(bar->maximum() - bar->minimum() + 1));
            QTest::mouseClick(vp, Qt::LeftButton, {}, p);
            break;
        }
        default:
            QTest::mouseClick(vp, Qt::LeftButton, {}, p);
            break;
        }
        // After a click in a pane its counter must show a number; checkPanes() no longer accepts
        // the design text.
        if (edit == Form1->memo1() || edit == Form1->memo2())
            model[edit == Form1->memo1() ? 0 : 1].touched = true;
    }

    // Types into a combo box's field as a user does: the field focused, its text selected.
    void typeIntoCombo(QComboBox* box, const QString& letters)
    {
        activate(box->window());
        box->setFocus(Qt::MouseFocusReason);
        // One time in five the old text is not selected, so the letters go in beside it.
        if (chance(80))
            box->lineEdit()->selectAll();
        for (QChar c : letters) {
            // A \b in the letters stands for the Backspace key: "Пр\b" types two letters and takes
            // back the second.
            if (c == u'\b')
                QTest::keyClick(box, Qt::Key_Backspace);
            else
                typeChar(box, QString(c));
        }
    }

    // ---- expectations -------------------------------------------------------------------

    enum class Effect { Unchanged, Known, Unknown };
    // What the running action should do to one pane. The default says that the text stays, so an
    // action that sets nothing is checked for leaving both panes alone. text counts with Known;
    // Unknown accepts whatever text results. checkPanes() puts the default back after each
    // comparison.
    struct Expect {
        Effect effect = Effect::Unchanged;
        QString text;
        // The text was set whole: nothing to undo after it.
        bool whole = false;
        // An undo of this pane ran.
        bool undo = false;
    } expect[2];
    // What the clipboard must hold after the action, when it says.
    std::optional<QString> expectClipboard;
    // A save: the file and the bytes it must hold afterwards (or keep, if the save failed).
    QString savedPath;
    // Filled by saveAction() before the menu item runs and read by checkSave() afterwards. A path
    // that is not empty marks a save as pending.
    QByteArray savedBytes;
    QByteArray savedBefore;
    // Tells a missing file from an empty one, as savedBefore is empty for both.
    bool savedExisted = false;
    // The text with \n breaks, which goes into knownFiles after a good save so that a later open
    // can be checked against it.
    QString savedText;

    // s and l are the start and length in UTF-16 units; with l = 0 the new text is inserted.
    // "abcd" with s = 1, l = 2 and "X" gives "aXd".
    static QString withSelectionReplaced(const QString& t, qsizetype s, qsizetype l, const QString& by)
    {
        return t.left(s) + by + t.mid(s + l);
    }

    // The effect of one key on a pane of the main window, or Unknown.
    void expectKey(int i, const QString& before, int key, Qt::KeyboardModifiers mods, const QString& typed)
    {
        // Must be called before the key is sent, since the expected text is worked out from the
        // selection as it is now. Returning without setting e leaves the expectation that the pane
        // does not change.
        const QTextCursor c = pane(i)->textCursor();
        const qsizetype s = c.selectionStart(), l = c.selectionEnd() - c.selectionStart();
        Expect& e = expect[i];
        const bool ctrl = mods & Qt::ControlModifier;
        // Typed text takes the place of the selection, or goes in at the cursor. The \r of the
        // Return key arrives in the pane as \n.
        if (!typed.isEmpty() && !ctrl) {
            e = {Effect::Known,
                 withSelectionReplaced(before, s, l, typed == QLatin1String("\r") ? QStringLiteral("\n") : typed)};
            return;
        }
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            // With Ctrl these keys delete up to a word boundary, which is left to Qt and not
            // worked out here.
            if (ctrl) {
                e.effect = Effect::Unknown;
                return;
            }
            if (l > 0) {
                e = {Effect::Known, withSelectionReplaced(before, s, l, QString())};
                return;
            }
            if (key == Qt::Key_Backspace) {
                if (s == 0)
                    return;
                // Backspace takes a surrogate pair whole: in "a😀" with the cursor at 3, n is 2 and
                // "a" remains. At position 0 there is nothing to delete.
                const qsizetype n = s >= 2 && before[s - 1].isLowSurrogate() && before[s - 2].isHighSurrogate() ? 2 : 1;
                e = {Effect::Known, withSelectionReplaced(before, s - n, n, QString())};
            } else {
                if (s >= before.size())
                    return;
                const qsizetype n =
                    s + 1 < before.size() && before[s].isHighSurrogate() && before[s + 1].isLowSurrogate() ? 2 : 1;
                e = {Effect::Known, withSelectionReplaced(before, s, n, QString())};
            }
            return;
        }
        if (ctrl && key == Qt::Key_V) {
            // A clipboard without text, as the "clipboard" action sometimes leaves it, pastes
            // nothing, so the pane must stay as it is.
            const QMimeData* m = QApplication::clipboard()->mimeData();
            if (m && m->hasText())
                e = {Effect::Known, withSelectionReplaced(before, s, l, pastedForm(m->text()))};
            return;
        }
        if (ctrl && (key == Qt::Key_X || key == Qt::Key_C)) {
            // Without a selection neither the pane nor the clipboard is expected to change, and
            // the clipboard is not checked.
            if (l > 0) {
                expectClipboard = before.mid(s, l);
                if (key == Qt::Key_X)
                    e = {Effect::Known, withSelectionReplaced(before, s, l, QString())};
            }
            return;
        }
        if (ctrl && key == Qt::Key_Z) {
            // The result of an undo cannot be told from the text alone; checkPanes() judges it by
            // the pane's model.
            e.undo = true;
            return;
        }
        // Moves, selections, Tab, Ctrl+A, redo: the text stays.
    }

    // ---- actions ------------------------------------------------------------------------

    struct Kind {
        const char* name;
        // Share in the random draw, relative to the other actions available at that moment. With 0
        // an action is not drawn but can still be replayed by name.
        int weight;
        // Asked before the draw and again in perform(), so a replayed action whose window is not
        // open is passed over.
        std::function<bool(State&)> available;
        std::function<void(State&)> run;
    };
    static const std::vector<Kind>& kinds();

    void perform(const Action& a)
    {
        // Seeding anew for each action makes its draws depend on its own seed and not on the
        // actions before it. Actions can therefore be cut out of a recorded list without changing
        // the draws of the others, as long as the widgets are in the same state.
        arng.seed(a.seed);
        for (const Kind& k : kinds()) {
            if (a.name == QLatin1String(k.name)) {
                if (k.available(*this))
                    k.run(*this);
                return;
            }
        }
    }

    void typeAction()
    {
        // Takes the focus of the whole application, so the text may go to a field of a window
        // other than the main one.
        QWidget* w = QApplication::focusWidget();
        // Space or Enter on a button would press it: that is what the button actions do.
        if (!w || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w)
            || w == control<vb::CompletingComboBox>(Form1, "ComboBox1")->lineEdit())
            return;
        const QStringList chunk = typedChunk();
        if (opts.verbose)
            std::fprintf(stderr, "  into %s/%s: %lld characters\n", qPrintable(w->window()->objectName()),
                         qPrintable(w->objectName()), static_cast<long long>(chunk.size()));
        for (const QString& c : chunk) {
            // The focus is read again for each character, because the one before may have moved it
            // or opened a window.
            w = QApplication::focusWidget();
            if (!w || qobject_cast<QAbstractButton*>(w))
                return;
            const int i = w == Form1->memo1() ? 0 : w == Form1->memo2() ? 1 : -1;
            // For the main panes the expected text is worked out per character from what the pane
            // holds just before the key.
            if (i >= 0) {
                const QString before = pane(i)->text();
                expectKey(i, before, c == QLatin1String("\n") ? Qt::Key_Return : Qt::Key_unknown, {}, c);
                model[i].touched = true;
                typeChar(w, c);
                // Checking after each character names the one that went wrong. The check also
                // makes the new text the next "before" and clears the expectation, so the final
                // check in runOne() expects no further change.
                if (!settleAndCheck(QStringLiteral("typing %1").arg(c)))
                    return;
            } else {
                typeChar(w, c);
            }
        }
    }

    void keyAction()
    {
        QWidget* w = QApplication::focusWidget();
        // Keys on a button press it, and the arrow keys in the checker list pick the online
        // checkers: the button and list actions do those.
        if (!w || qobject_cast<QAbstractButton*>(w) || w == control<vb::CompletingComboBox>(Form1, "ComboBox1")
            || w == control<vb::CompletingComboBox>(Form1, "ComboBox1")->lineEdit())
            return;
        struct K {
            int key;
            Qt::KeyboardModifiers mods;
        };
        // Backspace, Ctrl+V and Ctrl+Z stand in the list twice and so come up twice as often as
        // the other keys.
        const K k = pick<K>({{Qt::Key_Left, {}},
                             {Qt::Key_Right, {}},
                             {Qt::Key_Up, {}},
                             {Qt::Key_Down, {}},
                             {Qt::Key_Home, {}},
                             {Qt::Key_End, {}},
                             {Qt::Key_PageUp, {}},
                             {Qt::Key_PageDown, {}},
                             {Qt::Key_Left, Qt::ShiftModifier},
                             {Qt::Key_Right, Qt::ShiftModifier},
                             {Qt::Key_Up, Qt::ShiftModifier},
                             {Qt::Key_End, Qt::ShiftModifier},
                             {Qt::Key_Home, Qt::ShiftModifier | Qt::ControlModifier},
                             {Qt::Key_End, Qt::ControlModifier},
                             {Qt::Key_Backspace, {}},
                             {Qt::Key_Backspace, {}},
                             {Qt::Key_Delete, {}},
                             {Qt::Key_Return, {}},
                             {Qt::Key_A, Qt::ControlModifier},
                             {Qt::Key_C, Qt::ControlModifier},
                             {Qt::Key_X, Qt::ControlModifier},
                             {Qt::Key_V, Qt::ControlModifier},
                             {Qt::Key_V, Qt::ControlModifier},
                             {Qt::Key_Z, Qt::ControlModifier},
                             {Qt::Key_Z, Qt::ControlModifier},
                             {Qt::Key_Y, Qt::ControlModifier},
                             {Qt::Key_Tab, {}},
                             {Qt::Key_Backtab, Qt::ShiftModifier}});
        const int i = w == Form1->memo1() ? 0 : w == Form1->memo2() ? 1 : -1;
        if (i >= 0) {
            // This text mainly serves the touched mark below: Return, Backspace and the Ctrl keys
            // make the counter show a number, while moves and Delete may leave its design text.
            // Backspace must not be passed on as typed text, or expectKey() would expect a \b in
            // the pane.
            const QString text = k.key == Qt::Key_Return ? QStringLiteral("\r")
                : k.key == Qt::Key_Backspace             ? QStringLiteral("\b")
                                                         : QString();
            expectKey(i, pane(i)->text(), k.key, k.mods, k.key == Qt::Key_Return ? text : QString());
            model[i].touched = model[i].touched || !text.isEmpty() || (k.mods & Qt::ControlModifier);
        }
        QTest::keyClick(w, Qt::Key(k.key), k.mods);
    }

    void clickPane(int i) { clickIn(pane(i)); }

    // The user empties a pane: Ctrl+A, then Delete.
    void clearPane(int i)
    {
        activate(Form1);
        vb::PaneEdit* p = pane(i);
        p->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(p, Qt::Key_A, Qt::ControlModifier);
        // Worked out after Ctrl+A, so the selection covers the whole text and the expected result
        // is an empty pane. For a pane that is empty already the expectation stays "unchanged".
        expectKey(i, p->text(), Qt::Key_Delete, {}, QString());
        model[i].touched = true;
        QTest::keyClick(p, Qt::Key_Delete);
    }

    void menu(QAction* a) { a->trigger(); }

    void editCommand(QAction* a)
    {
        // The command is expected to act on the focused pane. If neither pane has the focus,
        // nothing is set and both must keep their text.
        const int i = focusedPane();
        if (i >= 0) {
            const QTextCursor c = pane(i)->textCursor();
            const qsizetype s = c.selectionStart(), l = c.selectionEnd() - c.selectionStart();
            const QString before = pane(i)->text();
            // The code ties N14 to cut, N15 to copy, N16 to paste and N21 to undo. Selection and
            // clipboard are read before the trigger, since the command may change both.
            if (a == control<QAction>(Form1, "N14") && l > 0) {
                expect[i] = {Effect::Known, withSelectionReplaced(before, s, l, QString())};
                expectClipboard = before.mid(s, l);
            } else if (a == control<QAction>(Form1, "N15") && l > 0) {
                expectClipboard = before.mid(s, l);
            } else if (a == control<QAction>(Form1, "N16")) {
                const QMimeData* m = QApplication::clipboard()->mimeData();
                if (m && m->hasText())
                    expect[i] = {Effect::Known, withSelectionReplaced(before, s, l, pastedForm(m->text()))};
            } else if (a == control<QAction>(Form1, "N21")) {
                expect[i].undo = true;
            }
        }
        a->trigger();
    }

    // A name in the scratch folder for a file dialog, and whether it names a known text.
    QString fileName(bool forSaving)
    {
        const QStringList saved = knownFiles.keys();
        // Saving draws from the first eight cases, opening from all ten, so the binary file and
        // the name that does not exist are used for opening alone.
        switch (below(forSaving ? 8 : 10)) {
        case 0:
        case 1:
        case 2:
            return saved.value(below(int(saved.size())));
        case 3:
            // Just four names, so later saves overwrite earlier ones and later opens can find them
            // through knownFiles.
            return files + QStringLiteral("/out-%1.txt").arg(below(4));
        case 4:
            return files + QStringLiteral("/noext-%1").arg(below(2));
        case 5:
            return files + QStringLiteral("/dir.txt");
        case 6:
            return files + QStringLiteral("/missing/dir/x.txt");
        case 7:
            return files + QStringLiteral("/dangling.txt");
        case 8:
            return files + QStringLiteral("/binary.txt");
        default:
            return files + QStringLiteral("/never-there.txt");
        }
    }

    void openAction()
    {
        fileAnswer = chance(10) ? QString() : fileName(false);
        vanishOnAnswer = false;
        // Replaces whatever was chosen above, even a cancelled dialog. The file is written afresh
        // each time, because answerOne() removes it.
        if (chance(8)) {
            // The file is there when the user picks it and gone when it is read.
            fileAnswer = files + QStringLiteral("/vanishing.txt");
            writeFile(fileAnswer, "soon gone");
            vanishOnAnswer = true;
        }
        const int i = focusedPane();
        const QString chosen = fileAnswer;
        if (i >= 0 && !chosen.isEmpty()) {
            // A file whose text the pane holds already leaves the pane as it is, undo too.
            if (knownFiles.contains(chosen) && !vanishOnAnswer)
                expect[i] = {Effect::Known, knownFiles.value(chosen), knownFiles.value(chosen) != pane(i)->text()};
            else
                expect[i] = {Effect::Unknown, QString(), true};
        }
        // The code counts on trigger() returning after the dialog has been answered: fileAccepted
        // and boxes are read straight away.
        control<QAction>(Form1, "N2")->trigger();
        // A cancelled dialog, or one that stayed open on a folder's name, must not change the
        // pane, so the expectation is taken back.
        if (i >= 0 && !fileAccepted)
            expect[i] = Expect{};
        fileAnswer.clear();
        vanishOnAnswer = false;
        // A file with a known text has to open without a message box; for the other names a box is
        // a valid outcome.
        if (i >= 0 && expect[i].effect == Effect::Known && !boxes.isEmpty())
            fail(QStringLiteral("opening %1 failed: %2").arg(chosen, boxes.join(u" | ")));
    }

    void saveAction()
    {
        fileAnswer = chance(8) ? QString() : fileName(true);
        const int i = focusedPane();
        if (i >= 0 && !fileAnswer.isEmpty()) {
            QString path = fileAnswer;
            // A name without an ending is expected to be saved with ".txt", so noext-0 is looked
            // for as noext-0.txt. A folder's name stays as it is.
            if (QFileInfo(path).suffix().isEmpty() && !QFileInfo(path).isDir())
                path += QStringLiteral(".txt");
            savedPath = path;
            savedText = pane(i)->text();
            savedBytes = savedForm(savedText);
            QFile f(path);
            // isFile() is false for the folder and for a link that leads nowhere, so these count
            // as not existing. The old bytes must be read before the save overwrites them.
            savedExisted = QFileInfo(path).isFile();
            savedBefore = savedExisted && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }
        control<QAction>(Form1, "N4")->trigger();
        fileAnswer.clear();
    }

    void checkSave()
    {
        if (savedPath.isEmpty())
            return;
        QFile f(savedPath);
        // The marker stands for a file that cannot be opened. For a cancelled save the "before"
        // side uses the same marker, so a file that was missing and still is compares as equal.
        const QByteArray now = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
        if (!fileAccepted) {
            if (now != (savedExisted ? savedBefore : QByteArray("<unreadable>")))
                fail(QStringLiteral("%1 changed though the save dialog was not confirmed").arg(savedPath));
        } else if (boxes.isEmpty()) {
            // Confirmed and without a box means success, so the file must hold exactly the
            // expected bytes; only then does its text become known for later opens.
            if (now != savedBytes)
                fail(QStringLiteral("%1 does not read back as saved (%2 bytes saved, %3 read)")
                         .arg(savedPath)
                         .arg(savedBytes.size())
                         .arg(now.size()));
            else
                knownFiles.insert(savedPath, savedText);
        } else if (savedExisted && now != savedBefore) {
            fail(QStringLiteral("a failed save changed %1: %2").arg(savedPath, boxes.join(u" | ")));
        }
        savedPath.clear();
    }

    void findAction()
    {
        auto* d = Form1->findChild<vb::FindDialog*>();
        activate(d);
        // Sets no expectation, so the checks demand that searching leaves both panes' texts as
        // they are. The boxes clicked below keep their state for later actions, which means a
        // click may switch an option off again.
        control<QLineEdit>(d, "editFind")->setText(searchText());
        if (chance(30))
            control<QCheckBox>(d, "checkWholeWord")->click();
        if (chance(30))
            control<QCheckBox>(d, "checkMatchCase")->click();
        if (chance(30))
            (chance(50) ? control<QRadioButton>(d, "radioUp") : control<QRadioButton>(d, "radioDown"))->click();
        if (control<QPushButton>(d, "buttonFindNext")->isEnabled())
            QTest::mouseClick(control<QPushButton>(d, "buttonFindNext"), Qt::LeftButton);
    }

    QString searchText()
    {
        // Mostly a word that is there, sometimes a piece of a pane's text.
        if (chance(60))
            return kWords[below(int(kWords.size()))];
        const QString t = pane(below(2))->text();
        if (t.isEmpty() || chance(20))
            return pick({QString(), QStringLiteral(" "), QStringLiteral("ДОМ"), QStringLiteral("\u00a0")});
        // Takes 1 to 8 units from a random place, fewer near the end. The cut may fall inside a
        // surrogate pair, so half a character can be searched for too.
        const int s = below(int(t.size()));
        return t.mid(s, 1 + below(8));
    }

    void replaceAction()
    {
        auto* d = Form1->findChild<vb::ReplaceDialog*>();
        activate(d);
        control<QLineEdit>(d, "editFind")->setText(searchText());
        control<QLineEdit>(d, "editReplace")
            ->setText(pick({QString(), QStringLiteral("дом"), QStringLiteral("Дом дом"), QStringLiteral("x"),
                            QStringLiteral("\u00a0"), QStringLiteral("домами и домами")}));
        if (chance(30))
            control<QCheckBox>(d, "checkWholeWord")->click();
        if (chance(30))
            control<QCheckBox>(d, "checkMatchCase")->click();
        // Replace stands twice and comes up in half of the draws.
        QPushButton* b = pick({control<QPushButton>(d, "buttonFindNext"), control<QPushButton>(d, "buttonReplace"),
                               control<QPushButton>(d, "buttonReplace"), control<QPushButton>(d, "buttonReplaceAll")});
        if (b != control<QPushButton>(d, "buttonFindNext")) {
            // The resulting text is not predicted, nor which of the two panes it concerns, so both
            // are marked. The uncertain mark holds until the pane's text is next set whole.
            for (int i = 0; i < 2; ++i) {
                expect[i].effect = Effect::Unknown;
                model[i].uncertain = true;
            }
        }
        if (b->isEnabled())
            QTest::mouseClick(b, Qt::LeftButton);
    }

    // Pane named by a target choice's text, letter case ignored; -1 for none.
    static int namedPane(const QString& text, bool ignoreCase)
    {
        const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (text.compare(QStringLiteral("Левое окно"), cs) == 0)
            return 0;
        if (text.compare(QStringLiteral("Правое окно"), cs) == 0)
            return 1;
        return -1;
    }

    QString targetLetters()
    {
        // Beginnings of the two choices in both letter cases, a letter that fits neither, and
        // Backspace, so the target field ends up full, partial or wrong.
        return pick({QStringLiteral("Л"), QStringLiteral("П"), QStringLiteral("л"), QStringLiteral("п"),
                     QStringLiteral("Лев"), QStringLiteral("x"), QStringLiteral("\b"), QStringLiteral("Пр\b")});
    }

    // A window's button that writes its text over the pane its target choice names: the
    // synonymizer's "ПРИМЕНИТЬ" (the choice read exactly) and the spelling window's
    // "СОХРАНИТЬ" (letter case ignored).
    void writeBack(QComboBox* target, bool ignoreCase, QPushButton* button, vb::PaneEdit* from)
    {
        const int i = namedPane(target->currentText(), ignoreCase);
        // Set before the click from the text that is about to be copied. The copy replaces the
        // whole text, so nothing is left to undo; if the field names no pane, both must stay
        // unchanged.
        if (i >= 0 && button->isEnabled())
            expect[i] = {Effect::Known, from->text(), true};
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void spellTarget() { typeIntoCombo(control<vb::CompletingComboBox>(Form7, "ComboBox10"), targetLetters()); }

    void spellThesaurus()
    {
        if (!Form7->memo()->isEnabled())
            return;
        // The click puts the cursor somewhere in the text before Button2 is pressed, so the lookup
        // does not start from the same place each time.
        clickIn(Form7->memo());
        QTest::mouseClick(control<QPushButton>(Form7, "Button2"), Qt::LeftButton);
        QListWidget* list = Form7->synonymList();
        // The list may not exist or may be hidden when there is nothing to show, hence the tests
        // before an item is drawn.
        if (list && list->isVisible() && list->count() > 0 && chance(60)) {
            QListWidgetItem* item = list->item(below(list->count()));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        }
    }

    void typeIn(QPlainTextEdit* edit)
    {
        // Skips a field that does not take input now. The text typed here has no expectation;
        // checkPanes() compares these fields with their documents.
        if (!edit->isEnabled() || edit->isReadOnly())
            return;
        clickIn(edit);
        for (const QString& c : typedChunk())
            typeChar(edit, c);
    }

    void checkerPick()
    {
        // Only the spelling item: the two online checkers open the web panel, left out here.
        typeIntoCombo(control<vb::CompletingComboBox>(Form1, "ComboBox1"),
                      pick({QStringLiteral("W"), QStringLiteral("w"), QStringLiteral("WO"), QStringLiteral("Щ"),
                            QStringLiteral("\b")}));
    }

    void closeWindow()
    {
        // The windows have different classes, so the pointers are cast to QWidget* to fit one
        // list. The second loop adds the two search dialogs, which are found as children of the
        // main window.
        QList<QWidget*> open;
        for (QWidget* w : {static_cast<QWidget*>(Form3), static_cast<QWidget*>(Form4), static_cast<QWidget*>(Form5),
                           static_cast<QWidget*>(Form7), static_cast<QWidget*>(FormMeter)})
            if (w && w->isVisible())
                open.append(w);
        for (QWidget* w : {static_cast<QWidget*>(Form1->findChild<vb::FindDialog*>()),
                           static_cast<QWidget*>(Form1->findChild<vb::ReplaceDialog*>())})
            if (w && w->isVisible())
                open.append(w);
        if (!open.isEmpty())
            open[below(int(open.size()))]->close();
    }

    // ---- checks -------------------------------------------------------------------------

    bool settleAndCheck(const QString& what)
    {
        // The second pass handles events that the first one posted, so queued updates such as the
        // counter have run before the texts are compared.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Waiting turns the event loop, which lets the answer timer close a dialog that is still
        // up. After five seconds it counts as stuck.
        if (QApplication::activeModalWidget()
            && !QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 5000))
            fail(QStringLiteral("a modal %1 stayed open")
                     .arg(QApplication::activeModalWidget()->metaObject()->className()));
        if (!unknownModals.isEmpty())
            fail(QStringLiteral("an unexpected modal window came up: %1").arg(unknownModals.join(u", ")));
        checkPanes(what);
        // False after an earlier failure too, which stops typing in the middle of a chunk.
        return failure.isEmpty();
    }

    static QString show(const QString& t)
    {
        // Texts over 120 units are cut to their first and last 60 with the full length between
        // them, so a report about a large file stays readable.
        QString s = t.size() > 120 ? t.left(60) + QStringLiteral("…[%1]…").arg(t.size()) + t.right(60) : t;
        s.replace(u'\n', QStringLiteral("⏎"));
        return u'"' + s + u'"';
    }

    void checkPanes(const QString& what)
    {
        for (int i = 0; i < 2; ++i) {
            vb::PaneEdit* p = pane(i);
            const QString side = i == 0 ? QStringLiteral("left pane") : QStringLiteral("right pane");
            const QString now = p->text();
            // The pane's own copy of its text agrees with its document.
            const QString doc = documentText(p);
            // This comes first and leaves the method on failure, because the checks below rely on
            // the pane's own copy of the text.
            if (now != doc) {
                fail(QStringLiteral("%1: its text %2 is not its document's %3 (after %4)")
                         .arg(side, show(now), show(doc), what));
                return;
            }
            if (p->textLength() != now.size() || p->selStart() < 0 || p->selStart() + p->selLength() > now.size())
                fail(QStringLiteral("%1: length or selection out of the text").arg(side));
            Expect& e = expect[i];
            PaneModel& m = model[i];
            if (e.undo) {
                // An undo is judged by what the model knows: right after another undo it must give
                // back the earlier text; with no change recorded it must do nothing; otherwise the
                // result must be a text the pane has had.
                const QString& before = beforeText[i];
                if (m.beforeUndo) {
                    if (now != *m.beforeUndo)
                        fail(QStringLiteral("%1: a second undo gave %2, not the %3 the first undo took back")
                                 .arg(side, show(now), show(*m.beforeUndo)));
                } else if (!m.undoable) {
                    if (now != before)
                        fail(QStringLiteral("%1: undo with nothing to undo changed %2 to %3")
                                 .arg(side, show(before), show(now)));
                } else if (!m.history.contains(qHash(now))) {
                    fail(QStringLiteral("%1: undo gave %2, a text the pane never had (before it: %3)")
                             .arg(side, show(now), show(before)));
                } else if (m.changes == 1 && !m.uncertain && now != m.base) {
                    fail(QStringLiteral("%1: undo of the one change gave %2, not %3")
                             .arg(side, show(now), show(m.base)));
                }
                // Remembered only if the undo did something; the next undo must then return to
                // this text.
                if (now != before)
                    m.beforeUndo = before;
            } else if (e.effect == Effect::Unchanged && now != beforeText[i]) {
                fail(QStringLiteral("%1 changed from %2 to %3 by %4, which leaves it alone")
                         .arg(side, show(beforeText[i]), show(now), what));
            } else if (e.effect == Effect::Known && now != e.text) {
                fail(QStringLiteral("%1 holds %2 after %3, not %4 (before: %5)")
                         .arg(side, show(now), what, show(e.text), show(beforeText[i])));
            }
            // An undo does not count as a change of its own, so the model's history and count stay
            // as they were.
            if (!e.undo) {
                // A text set whole, known or not (a file of unknown text opened), leaves
                // nothing to undo.
                if (e.whole && (e.effect == Effect::Unknown ? now != beforeText[i] : now == e.text))
                    m.reset(now);
                // An edit that puts back the text it takes out (a paste over the same text) is
                // a change too, and the next undo takes it back.
                else if (now != beforeText[i] || p->document()->revision() != revisionBefore[i]) {
                    // A new edit ends the swapping between two texts, so beforeUndo goes, and the
                    // new text joins those an undo may lead to.
                    ++m.changes;
                    m.undoable = true;
                    m.beforeUndo.reset();
                    m.history.insert(qHash(now));
                }
            }
            // The counter: design text until the pane is first counted, then the count of the
            // text and the colour of its band.
            const QString caption = label(i)->text();
            const qint64 count = plainCount(now);
            // The design text is accepted while nothing has touched the pane. Once the caption is
            // anything else it must be the exact count, touched or not.
            if (caption != QStringLiteral("Количество символов") || m.touched) {
                if (caption != QString::number(count))
                    fail(QStringLiteral("%1: the counter reads %2, the text holds %3 characters")
                             .arg(side, caption)
                             .arg(count));
                const QColor c = label(i)->palette().color(QPalette::WindowText);
                // Comparing c with itself switches the check off, which happens at exactly 500 and
                // above 3000. A count of 499 must be red, 501 to 1000 (128, 128, 0), up to 2000
                // blue and up to 3000 (0, 128, 0).
                const QColor band = count < 500 ? QColor(255, 0, 0)
                    : count <= 500              ? c
                    : count <= 1000             ? QColor(128, 128, 0)
                    : count <= 2000             ? QColor(0, 0, 255)
                    : count <= 3000             ? QColor(0, 128, 0)
                                                : c;
                if (c != band)
                    fail(QStringLiteral("%1: the counter's colour %2 is not the band's %3 for %4")
                             .arg(side, c.name(), band.name())
                             .arg(count));
            }
            // The state just checked is the starting point for the next check, and the expectation
            // goes back to "unchanged", so it holds for one check.
            beforeText[i] = now;
            revisionBefore[i] = p->document()->revision();
            e = Expect{};
        }
        if (expectClipboard) {
            const QString clip = QApplication::clipboard()->text();
            if (clip != *expectClipboard)
                fail(QStringLiteral("the clipboard holds %1, not %2").arg(show(clip), show(*expectClipboard)));
            expectClipboard.reset();
        }
        // Runs even when no save is pending; it then returns at once because savedPath is empty.
        checkSave();
        // The other windows' text fields agree with their documents too.
        for (vb::PaneEdit* p : {control<vb::PaneEdit>(Form6, "Memo1"), Form7->memo()}) {
            if (p->text() != documentText(p))
                fail(QStringLiteral("%1: its text is not its document's").arg(p->window()->objectName()));
        }
    }

    // The panes' texts at the last check or at the start of the action, against which "unchanged"
    // is measured.
    QString beforeText[2];
    // The document's revision rises even if an edit puts the same text back, which comparing the
    // texts would miss.
    int revisionBefore[2] = {0, 0};

    // The action is logged and journalled before it is performed, so a hang or crash leaves it as
    // the last entry. Then the "before" state is taken, the dialogs' notes are cleared, and the
    // action runs and is checked.
    bool runOne(const Action& a)
    {
        {
            std::lock_guard lock(logMutex);
            recent.push_back(QStringLiteral("  %1: %2").arg(performed.size() + 1).arg(a.line()));
            if (recent.size() > 50)
                recent.pop_front();
        }
        performed.push_back(a);
        if (!opts.journal.isEmpty()) {
            // Opened and closed for each action, which hands the line to the system at once; the
            // watchdog's _Exit() would lose lines still held in a buffer.
            QFile j(opts.journal);
            if (j.open(QIODevice::Append))
                j.write((a.line() + u'\n').toUtf8());
        }
        if (opts.verbose)
            std::fprintf(stderr, "%s\n", qPrintable(a.line()));
        // Taken anew here because waiting or events between two actions could have changed a pane.
        beforeText[0] = Form1->memo1()->text();
        beforeText[1] = Form1->memo2()->text();
        revisionBefore[0] = Form1->memo1()->document()->revision();
        revisionBefore[1] = Form1->memo2()->document()->revision();
        boxes.clear();
        fileAccepted = false;
        answeredModal = nullptr;
        // From here to the reset below, the watchdog also measures how long the action runs.
        actionStart = nowMs();
        perform(a);
        // A failure noted while the action ran skips the checks, as their expectations may not
        // hold any more.
        const bool ok = failure.isEmpty() && settleAndCheck(a.name);
        if (opts.verbose)
            std::fprintf(stderr, "  (%lld ms)\n", static_cast<long long>(nowMs() - actionStart));
        actionStart = 0;
        return ok;
    }
};

const std::vector<Exerciser::State::Kind>& Exerciser::State::kinds()
{
    using S = Exerciser::State;
    const auto always = [](S&) { return true; };
    // Takes a function and not a pointer to the window, because the list can be built before the
    // windows exist, as when parse() asks for the names. The window is looked up at each question.
    const auto visible = [](QWidget* (*w)()) { return [w](S&) { return w() && w()->isVisible(); }; };
    static const auto form6 = [] { return static_cast<QWidget*>(Form6); };
    static const auto form7 = [] { return static_cast<QWidget*>(Form7); };
    static const auto form3 = [] { return static_cast<QWidget*>(Form3); };
    static const auto form4 = [] { return static_cast<QWidget*>(Form4); };
    static const auto meter = [] { return static_cast<QWidget*>(FormMeter); };
    static const auto find = [] { return static_cast<QWidget*>(Form1->findChild<vb::FindDialog*>()); };
    static const auto replace = [] { return static_cast<QWidget*>(Form1->findChild<vb::ReplaceDialog*>()); };
    // Built once and kept. A random run picks by adding up the weights in this order, so
    // inserting, moving or reweighting an entry changes what an old run seed does; recorded
    // actions go by name and are not affected.
    static const std::vector<Kind> list{
        // The main window.
        {"click-left", 40, always, [](S& s) { s.clickPane(0); }},
        {"click-right", 40, always, [](S& s) { s.clickPane(1); }},
        {"type", 120, always, [](S& s) { s.typeAction(); }},
        {"key", 80, always, [](S& s) { s.keyAction(); }},
        {"clipboard", 10, always,
         [](S& s) {
             if (s.chance(15)) {
                 // Gives the clipboard something with no text in it, so pasting has to cope with
                 // that. setMimeData() takes ownership, so m is not deleted here.
                 auto* m = new QMimeData;
                 m->setData(QStringLiteral("application/x-no-text"), "\x01\x02");
                 QApplication::clipboard()->setMimeData(m);
             } else {
                 QApplication::clipboard()->setText(s.foreignText());
             }
         }},
        // Never drawn: a random run empties a pane that has grown past kPaneCap (see runRandom).
        {"clear-left", 0, always, [](S& s) { s.clearPane(0); }},
        {"clear-right", 0, always, [](S& s) { s.clearPane(1); }},
        {"click-term", 6, always,
         [](S& s) {
             s.activate(Form1);
             QTest::mouseClick(control<QLineEdit>(Form1, "Edit1"), Qt::LeftButton);
         }},
        {"buffer-left", 8, always,
         [](S& s) {
             // Read before the click: the button must put the whole text of the pane on the
             // clipboard, whatever is selected.
             s.expectClipboard = Form1->memo1()->text();
             QTest::mouseClick(control<QPushButton>(Form1, "BitBtn1"), Qt::LeftButton);
         }},
        {"buffer-right", 8, always,
         [](S& s) {
             s.expectClipboard = Form1->memo2()->text();
             QTest::mouseClick(control<QPushButton>(Form1, "BitBtn2"), Qt::LeftButton);
         }},
        {"checker-list", 6, always, [](S& s) { s.checkerPick(); }},
        {"synonymizer", 8, always,
         [](S&) { QTest::mouseClick(control<QPushButton>(Form1, "Button1"), Qt::LeftButton); }},
        {"menu-open", 10, always, [](S& s) { s.openAction(); }},
        {"menu-save", 10, always, [](S& s) { s.saveAction(); }},
        {"menu-undo", 16, always, [](S& s) { s.editCommand(control<QAction>(Form1, "N21")); }},
        {"menu-cut", 10, always, [](S& s) { s.editCommand(control<QAction>(Form1, "N14")); }},
        {"menu-copy", 10, always, [](S& s) { s.editCommand(control<QAction>(Form1, "N15")); }},
        {"menu-paste", 14, always, [](S& s) { s.editCommand(control<QAction>(Form1, "N16")); }},
        {"menu-select-all", 8, always, [](S& s) { s.editCommand(control<QAction>(Form1, "N17")); }},
        {"menu-font", 3, always, [](S& s) { s.menu(control<QAction>(Form1, "N19")); }},
        {"menu-find", 6, always, [](S& s) { s.menu(control<QAction>(Form1, "N20")); }},
        {"menu-find-next", 8, always, [](S& s) { s.menu(control<QAction>(Form1, "N23")); }},
        {"menu-replace", 6, always, [](S& s) { s.menu(control<QAction>(Form1, "N24")); }},
        {"menu-update", 2, always, [](S& s) { s.menu(control<QAction>(Form1, "N12")); }},
        {"menu-site", 2, always, [](S& s) { s.menu(control<QAction>(Form1, "N13")); }},
        {"menu-author", 2, always, [](S& s) { s.menu(control<QAction>(Form1, "N9")); }},
        {"menu-help", 2, always, [](S& s) { s.menu(control<QAction>(Form1, "N10")); }},
        {"menu-meter", 5, always, [](S& s) { s.menu(control<QAction>(Form1, "N25")); }},
        {"wait", 6, always, [](S& s) { QTest::qWait(s.below(600)); }},
        {"close-window", 8, always, [](S& s) { s.closeWindow(); }},
        // The synonymizer window.
        {"syn-target", 20, visible(form6),
         [](S& s) { s.typeIntoCombo(control<vb::CompletingComboBox>(Form6, "ComboBox1"), s.targetLetters()); }},
        {"syn-pass", 20, visible(form6),
         [](S&) { QTest::mouseClick(control<QPushButton>(Form6, "Button1"), Qt::LeftButton); }},
        {"syn-apply", 16, visible(form6),
         [](S& s) {
             s.writeBack(control<vb::CompletingComboBox>(Form6, "ComboBox1"), false,
                         control<QPushButton>(Form6, "Button3"), control<vb::PaneEdit>(Form6, "Memo1"));
         }},
        {"syn-type", 10, visible(form6), [](S& s) { s.typeIn(control<vb::PaneEdit>(Form6, "Memo1")); }},
        {"syn-exit", 6, visible(form6),
         [](S&) { QTest::mouseClick(control<QPushButton>(Form6, "Button2"), Qt::LeftButton); }},
        // The spelling window and its dialog.
        {"spell-target", 20, visible(form7), [](S& s) { s.spellTarget(); }},
        {"spell-walk", 20, visible(form7),
         [](S&) { QTest::mouseClick(control<QPushButton>(Form7, "Button1"), Qt::LeftButton); }},
        {"spell-thesaurus", 10, visible(form7), [](S& s) { s.spellThesaurus(); }},
        {"spell-save", 14, visible(form7),
         [](S& s) {
             s.writeBack(control<vb::CompletingComboBox>(Form7, "ComboBox10"), true,
                         control<QPushButton>(Form7, "Button3"), Form7->memo());
         }},
        {"spell-type", 10, visible(form7), [](S& s) { s.typeIn(Form7->memo()); }},
        // Find and replace.
        {"find", 25, visible(find), [](S& s) { s.findAction(); }},
        {"replace", 25, visible(replace), [](S& s) { s.replaceAction(); }},
        // The rewrite meter.
        {"meter-shingle", 8, visible(meter),
         [](S& s) {
             s.activate(FormMeter);
             QTest::keyClick(control<QSpinBox>(FormMeter, "SpinShingle"), s.chance(50) ? Qt::Key_Up : Qt::Key_Down);
         }},
        {"meter-highlight", 8, visible(meter),
         [](S&) {
             // A click without a point goes to the middle of the widget, which may lie beyond the
             // label, where it does not switch the box. Near the corner it hits the box itself.
             QTest::mouseClick(control<QCheckBox>(FormMeter, "CheckHighlight"), Qt::LeftButton, {}, QPoint(4, 4));
         }},
        // The update window's download (the check itself asks the website: left out).
        {"update-download", 2, visible(form3),
         [](S&) { QTest::mouseClick(control<QPushButton>(Form3, "Button2"), Qt::LeftButton); }},
        {"author-close", 2, visible(form4),
         [](S&) { QTest::mouseClick(control<QPushButton>(Form4, "Button1"), Qt::LeftButton); }},
    };
    return list;
}

// Needs a QApplication. setUp() changes things the whole process shares, such as the working
// folder, the clipboard and the global windows, so one Exerciser must be gone before the next is
// made.
Exerciser::Exerciser(Options options) : s_(new State)
{
    s_->opts = std::move(options);
    s_->setUp();
}

// tearDown() has to come first: the watchdog thread uses the State, and destroying a thread object
// that has not been joined ends the program.
Exerciser::~Exerciser()
{
    s_->tearDown();
    delete s_;
}

// Needs no windows, since it reads the names and not the availability. The actions with weight 0
// are included, so Action::parse() accepts them.
QStringList Exerciser::actionNames()
{
    QStringList names;
    for (const State::Kind& k : State::kinds())
        names.append(QString::fromLatin1(k.name));
    return names;
}

Outcome Exerciser::runRandom(std::uint64_t seed, int count)
{
    s_->runSeed = seed;
    s_->randomRun = true;
    // Separate from the generator that perform() seeds: this one picks the actions and hands out
    // their seeds, so what an action draws for itself does not shift the picks after it.
    std::mt19937_64 gen(seed);
    const std::vector<State::Kind>& kinds = State::kinds();
    for (int n = 0; n < count; ++n) {
        // Pastes of whole panes double them and saved panes come back through "Открыть": left
        // alone, the panes grow to many megabytes within a few tens of thousands of actions, and
        // every action then takes seconds. A pane past the cap is emptied first, as a user would.
        const int over = s_->pane(0)->textLength() > kPaneCap ? 0 : s_->pane(1)->textLength() > kPaneCap ? 1 : -1;
        // The emptying goes through runOne() and takes one of the count's turns. It is therefore
        // recorded, and replay() repeats it without looking at the cap itself.
        if (over >= 0) {
            if (!s_->runOne({QString::fromLatin1(over == 0 ? "clear-left" : "clear-right"), gen()}))
                break;
            continue;
        }
        // Drawn among what can be done now.
        int total = 0;
        // The main window's actions are available at all times, so the total is above 0 and the
        // range below is valid.
        for (const State::Kind& k : kinds)
            total += k.available(*s_) ? k.weight : 0;
        int r = int(std::uniform_int_distribution<int>(0, total - 1)(gen));
        const State::Kind* chosen = &kinds.front();
        for (const State::Kind& k : kinds) {
            if (!k.available(*s_))
                continue;
            // Walks along the weights until r falls inside one. With r = 90, click-left (40)
            // leaves 50, click-right (40) leaves 10, and 10 is below type's 120, so "type" is
            // chosen. A weight of 0 is not hit, because r is not negative.
            if (r < k.weight) {
                chosen = &k;
                break;
            }
            r -= k.weight;
        }
        const Action a{QString::fromLatin1(chosen->name), gen()};
        if (!s_->runOne(a))
            break;
    }
    // The list ends with the action that failed, so it can be written out and replayed up to that
    // point.
    return {s_->failure.isEmpty(), s_->failure, s_->performed};
}

// Performs the given actions as they stand, with nothing drawn or inserted between them, and stops
// at the first failure.
Outcome Exerciser::replay(const std::vector<Action>& actions)
{
    for (const Action& a : actions)
        if (!s_->runOne(a))
            break;
    return {s_->failure.isEmpty(), s_->failure, s_->performed};
}

} // namespace vb::monkey

#include "exerciser.moc"
