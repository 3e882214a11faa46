// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/controls.h"
#include "common/windowset_fixture.h"

#include "localsite.h"
#include "common/modulefolder.h"
#include "webpanel/tform2.h"
#include "webpanel/webview.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <functional>
#include <optional>

using vb::test::control;

namespace {

// Limits for waiting on the browser, far beyond what a load takes; they only keep a broken
// run from hanging.
constexpr int kLoadLimitMs = 60000;

// The whole window set, with the web panel's services served by sites of the test's own on
// 127.0.0.1.
class WebPanel : public WindowSetTest {
protected:
    void SetUp() override
    {
        // The sites already listen by now, each on a port the system picked, so the addresses can
        // be put together only at run time. They are replaced before a test gives its first
        // command.
        WindowSetTest::SetUp();
        synonymizer.addPage("/synonymizer.php", QStringLiteral("Онлайн-синонимайзер"));
        // The checkers' addresses have no path, and a browser asks for "/" in that case, so their
        // pages are stored under "/".
        checker1.addPage("/", QStringLiteral("Первая проверка орфографии"));
        checker2.addPage("/", QStringLiteral("Вторая проверка орфографии"));
        vb::setWebAddressesForTest(vb::WebAddresses{synonymizer.address(QStringLiteral("/synonymizer.php")),
                                                    checker1.address(), checker2.address(),
                                                    encyclopedia.address(QStringLiteral("/wiki/"))});
    }

    // Runs a command of the main window and waits for the load it started: whether the page
    // loaded, or nothing when no load finished.
    std::optional<bool> load(const std::function<void()>& command)
    {
        // The command comes before the spy because the view may not exist until the first
        // navigation. The finish must therefore arrive from the event loop, in the wait below: a
        // command that itself waited for its load would use the signal up, and this function would
        // time out.
        command();
        QWebEngineView* view = browser();
        if (!view)
            return std::nullopt;
        QSignalSpy finished(view, &QWebEngineView::loadFinished);
        if (!finished.wait(kLoadLimitMs))
            return std::nullopt;
        // The signal's argument is false when the browser ended on an error page. Callers compare
        // the result with true or false, and an empty optional equals neither, so a load that
        // never finished fails both comparisons.
        return finished.first().first().toBool();
    }

    // The commands, through the main window's controls as a user works them.
    static void clickSynonymizer() { QTest::mouseClick(control<QPushButton>(Form1, "Button2"), Qt::LeftButton); }
    static void lookUp(const QString& term)
    {
        // The old term is deleted before typing, so commands can follow one another in a loop.
        // With an empty term the field simply stays empty.
        control<QLineEdit>(Form1, "Edit1")->setFocus();
        control<QLineEdit>(Form1, "Edit1")->selectAll();
        QTest::keyClick(control<QLineEdit>(Form1, "Edit1"), Qt::Key_Delete);
        typeText(control<QLineEdit>(Form1, "Edit1"), term);
        QTest::mouseClick(control<QPushButton>(Form1, "Button4"), Qt::LeftButton);
    }
    // Picks an item of the checker list from its drop-down list with the keyboard.
    static void pickChecker(int item)
    {
        // The item is a row of the list counted from 0. A failed ASSERT in here leaves this helper
        // alone; the calling test goes on.
        vb::CompletingComboBox* box = control<vb::CompletingComboBox>(Form1, "ComboBox1");
        box->setFocus();
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }));
        // Moves one row per key towards the item, from row 0 to item 2 with two Downs, for
        // instance. The count of items bounds the loop, so a list that ignores the keys fails the
        // check below instead of looping for ever.
        for (int step = 0; step < box->count() && list->currentIndex().row() != item; ++step)
            QTest::keyClick(list, list->currentIndex().row() < item ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(list->currentIndex().row(), item);
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_EQ(box->text(), box->itemText(item));
    }

    // The HTML of the page the browser shows.
    static QString shownHtml()
    {
        std::optional<QString> html;
        // toHtml returns at once and delivers the text later through the callback, so the event
        // loop has to run until it comes. The optional tells an empty page from no answer yet.
        browser()->page()->toHtml([&html](const QString& h) { html = h; });
        EXPECT_TRUE(QTest::qWaitFor([&html] { return html.has_value(); }, kLoadLimitMs));
        return html.value_or(QString());
    }

    // The panel's browser, made by the web view module; none before the first navigation.
    static QWebEngineView* browser() { return qobject_cast<QWebEngineView*>(Form2->WebBrowser1); }

    // What the browser shows, as text that a failed expectation prints readably.
    static std::string shownUrl() { return browser()->url().toString(QUrl::FullyEncoded).toStdString(); }
    static std::string shownTitle() { return browser()->title().toStdString(); }
    static std::string text(const QString& s) { return s.toStdString(); }

    // Each service has a site, and so a port and a request record, of its own: a command that goes
    // to the wrong service shows up as a request missing here and present there.
    LocalSite synonymizer;
    LocalSite checker1;
    LocalSite checker2;
    LocalSite encyclopedia;
};

TEST_F(WebPanel, TheBrowserIsBuiltAtTheFirstNavigationNotAtStartUp)
{
    // Looking for child views and profiles as well as at the pointer catches a browser that was
    // built early but not yet stored in the form.
    EXPECT_EQ(Form2->WebBrowser1, nullptr);
    EXPECT_TRUE(Form2->findChildren<QWebEngineView*>().isEmpty());
    EXPECT_TRUE(Form2->findChildren<QWebEngineProfile*>().isEmpty());

    EXPECT_EQ(load(clickSynonymizer), true);
    ASSERT_NE(Form2->WebBrowser1, nullptr);
    EXPECT_EQ(Form2->WebBrowser1->parentWidget(), control<QFrame>(Form2, "Panel1"));
    // the first showing centres the panel on the desktop
    const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
    // The frame counts with its title bar and borders. On a desktop 1920 wide, a frame 820 wide
    // starts at (1920 - 820) / 2 = 550; one wider than the desktop starts at 0, not at a negative
    // place.
    const QRect fg = Form2->frameGeometry();
    EXPECT_EQ(fg.left(), std::max(0, (desk.width() - fg.width()) / 2));
    EXPECT_EQ(fg.top(), std::max(0, (desk.height() - fg.height()) / 2));
    EXPECT_EQ(Form2->findChildren<QWebEngineView*>().size(), 1);
    // its own profile, which keeps nothing on disk
    ASSERT_NE(browser(), nullptr);
    EXPECT_TRUE(browser()->page()->profile()->isOffTheRecord());
    EXPECT_NE(browser()->page()->profile(), QWebEngineProfile::defaultProfile());
    // a screen reader finds it by its name
    EXPECT_EQ(Form2->WebBrowser1->accessibleName(), QStringLiteral("Веб-страница"));
}

TEST_F(WebPanel, StaysOnTopWithTheBrowserAndTheCloseButtonOnItsRaisedPanel)
{
    EXPECT_TRUE(Form2->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(control<QFrame>(Form2, "Panel1")->geometry(), QRect(5, 5, 809, 561));
    EXPECT_EQ(control<QFrame>(Form2, "Panel1")->frameShape(), QFrame::Panel);
    EXPECT_EQ(control<QFrame>(Form2, "Panel1")->frameShadow(), QFrame::Raised);
    EXPECT_EQ(control<QFrame>(Form2, "Panel1")->lineWidth(), 1);
    EXPECT_EQ(control<QPushButton>(Form2, "Button3")->geometry(), QRect(8, 528, 793, 25));
    EXPECT_EQ(control<QPushButton>(Form2, "Button3")->text(), QStringLiteral("Закрыть"));

    ASSERT_EQ(load(clickSynonymizer), true);
    EXPECT_TRUE(Form2->windowFlags() & Qt::WindowStaysOnTopHint);
    // With the panel 809 wide, the 793 of the browser leave 8 on either side. It ends at 8 + 513 =
    // 521, so 7 remain above the button at 528.
    EXPECT_EQ(Form2->WebBrowser1->geometry(), QRect(8, 8, 793, 513));
    EXPECT_TRUE(Form2->WebBrowser1->isVisible());
    // the browser and the button are all the panel holds: no address bar, toolbar or status bar
    const QList<QWidget*> controls =
        control<QFrame>(Form2, "Panel1")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Direct children alone are counted, as the browser view has inner widgets of its own.
    EXPECT_EQ(controls.size(), 2);
    EXPECT_TRUE(controls.contains(Form2->WebBrowser1));
    EXPECT_TRUE(controls.contains(control<QPushButton>(Form2, "Button3")));
    // the browser comes first in the tab order: it holds the focus when the panel is first
    // shown, and "Закрыть" comes after it
    ASSERT_TRUE(waitUntilActive(Form2, kLoadLimitMs));
    // The focus may be on a widget inside the view rather than on the view itself, hence the test
    // for an ancestor.
    EXPECT_TRUE(Form2->WebBrowser1->isAncestorOf(QApplication::focusWidget()));
    QWidget* after = Form2->WebBrowser1->nextInFocusChain();
    // Skips the view's inner widgets in the focus chain, to reach the first stop outside the
    // browser.
    while (Form2->WebBrowser1->isAncestorOf(after))
        after = after->nextInFocusChain();
    EXPECT_EQ(after, control<QPushButton>(Form2, "Button3"));
}

struct CommandCase {
    const char* sentence;
    std::function<void()> command;
    // The site that must receive the request, with the target exactly as sent, still escaped, and
    // the title its page must show.
    const LocalSite* site;
    QByteArray target;
    QString title;
};

TEST_F(WebPanel, EachCommandShowsThePanelAndLoadsItsServicesPage)
{
    const CommandCase cases[] = {
        {"\"Синонимизация текстов \" opens the online synonymizer", clickSynonymizer, &synonymizer, "/synonymizer.php",
         QStringLiteral("Онлайн-синонимайзер")},
        {"the first checker item opens the first checker at its host", [] { pickChecker(1); }, &checker1, "/",
         QStringLiteral("Первая проверка орфографии")},
        {"the second checker item opens the second checker at its host", [] { pickChecker(2); }, &checker2, "/",
         QStringLiteral("Вторая проверка орфографии")},
        {"\"Wikipedia\" opens the article named in the term field", [] { lookUp(QStringLiteral("Кошка")); },
         &encyclopedia, "/wiki/%D0%9A%D0%BE%D1%88%D0%BA%D0%B0", LocalSite::articleTitle(QStringLiteral("Кошка"))},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.sentence);
        // The panel is hidden first, so its being visible afterwards is the work of this command
        // and not left over from the case before.
        Form2->close();
        ASSERT_FALSE(Form2->isVisible());
        const LocalSite& site = *c.site;
        // Counting from here ties the new request to this command. Exactly one is expected, since
        // the site leaves the icon requests out of its record.
        const qsizetype before = site.requests().size();
        EXPECT_EQ(load(c.command), true);
        EXPECT_TRUE(Form2->isVisible());
        ASSERT_NE(Form2->WebBrowser1, nullptr);
        EXPECT_EQ(site.requests().size(), before + 1);
        EXPECT_EQ(site.requests().value(before).toStdString(), c.target.toStdString());
        // For a checker this also covers the "/" that the browser adds to an address without a
        // path.
        EXPECT_EQ(shownUrl(), text(site.address(QString::fromLatin1(c.target))));
        EXPECT_EQ(shownTitle(), text(c.title));
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

struct TermCase {
    const char* sentence;
    const char16_t* term;
    const char* target; // the request the encyclopedia receives
};

TEST_F(WebPanel, TheTermOpensTheArticleOfExactlyThatTitle)
{
    const TermCase cases[] = {
        {"Cyrillic letters", u"Война", "/wiki/%D0%92%D0%BE%D0%B9%D0%BD%D0%B0"},
        {"spaces inside the term", u"War and Peace", "/wiki/War_and_Peace"},
        {"spaces at either end are kept", u" Qt ", "/wiki/_Qt_"},
        {"a number sign does not cut the title short", u"C#", "/wiki/C%23"},
        {"a question mark does not start a query", u"Why?", "/wiki/Why%3F"},
        {"a slash does not open another folder", u"AC/DC", "/wiki/AC%2FDC"},
        {"a term that looks like a path and a query stays a title", u"../w/x.php?action=edit",
         "/wiki/..%2Fw%2Fx.php%3Faction%3Dedit"},
        {"a percent sign is a character of the title", u"100%", "/wiki/100%25"},
    };
    for (const TermCase& c : cases) {
        SCOPED_TRACE(c.sentence);
        const QString term = QString::fromUtf16(c.term);
        const qsizetype before = encyclopedia.requests().size();
        EXPECT_EQ(load([&] { lookUp(term); }), true);
        // The field must still hold the term as typed, so the spaces of " Qt " are not trimmed on
        // the way to the address.
        EXPECT_EQ(control<QLineEdit>(Form1, "Edit1")->text(), term);
        // An ASSERT, because last() below must not be called on an empty list.
        ASSERT_EQ(encyclopedia.requests().size(), before + 1);
        EXPECT_EQ(encyclopedia.requests().last().toStdString(), c.target);
        EXPECT_EQ(shownUrl(), text(encyclopedia.address(QString::fromLatin1(c.target))));
        // The title has been all the way round: "C#" is sent as "C%23", the site unescapes it and
        // puts it in the page, and the browser reads it back.
        EXPECT_EQ(shownTitle(), text(LocalSite::articleTitle(term)));
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

TEST_F(WebPanel, AnEmptyTermOpensThePrefixAlone)
{
    EXPECT_EQ(load([] { lookUp(QString()); }), true);
    // The whole record is compared, so a second request, such as one for a redirected address,
    // would fail here.
    EXPECT_EQ(encyclopedia.requests(), QList<QByteArray>{"/wiki/"});
    EXPECT_EQ(shownUrl(), text(encyclopedia.address(QStringLiteral("/wiki/"))));
    EXPECT_EQ(shownTitle(), text(LocalSite::mainPageTitle()));
}

TEST_F(WebPanel, AnUnreachableHostShowsTheBrowsersErrorPageAndNoFailureBox)
{
    // a port on which nothing listens any more
    QTcpServer closed;
    // Listening for a moment gets a free port from the system. The port is read before close(),
    // after which serverPort() would give 0.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString host = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    vb::setWebAddressesForTest(
        vb::WebAddresses{host + QStringLiteral("/synonymizer.php"), host, host, host + QStringLiteral("/wiki/")});

    const struct {
        const char* name;
        std::function<void()> command;
    } commands[] = {{"the online synonymizer", clickSynonymizer},
                    {"a checker", [] { pickChecker(1); }},
                    {"an article", [] { lookUp(QStringLiteral("Кошка")); }}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        Form2->close();
        // False, not an empty result: the load does finish, on the browser's own error page.
        EXPECT_EQ(load(c.command), false);
        EXPECT_TRUE(Form2->isVisible());
        // rfind with position 0 tests for a prefix: the address shown must still start with the
        // host that was asked for.
        EXPECT_EQ(shownUrl().rfind(text(host), 0), 0u) << shownUrl();
        EXPECT_TRUE(shownHtml().contains(QStringLiteral("ERR_CONNECTION_REFUSED")));
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

TEST_F(WebPanel, ClosingOnlyHidesThePanelWhichReturnsWhereItWasWithItsPageAndHistory)
{
    ASSERT_EQ(load(clickSynonymizer), true);
    Form2->move(30, 40);
    // Read back after the move, since the window system may place the window somewhere else than
    // asked.
    const QPoint place = Form2->pos();
    QWebEngineView* shown = browser();

    QTest::mouseClick(control<QPushButton>(Form2, "Button3"), Qt::LeftButton);
    EXPECT_FALSE(Form2->isVisible());
    // The pointer must stay the same: a view rebuilt on closing would lose its page and history.
    EXPECT_EQ(Form2->WebBrowser1, shown);
    EXPECT_EQ(shownTitle(), "Онлайн-синонимайзер");

    ASSERT_EQ(load([] { lookUp(QStringLiteral("Кошка")); }), true);
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->pos(), place);
    EXPECT_EQ(Form2->WebBrowser1, shown);
    // The synonymizer and the article. Closing the panel between them neither drops an entry nor
    // adds one.
    EXPECT_EQ(shown->history()->count(), 2);

    // the title bar's close button hides it the same way; the history is there after it
    Form2->close();
    EXPECT_FALSE(Form2->isVisible());
    ASSERT_EQ(load([] { pickChecker(1); }), true);
    EXPECT_EQ(Form2->pos(), place);
    EXPECT_EQ(shown->history()->count(), 3);
    // Going back is no command of the main window, so load() is not used. From the third entry it
    // leads to the second, the article.
    QSignalSpy finished(shown, &QWebEngineView::loadFinished);
    shown->back();
    ASSERT_TRUE(finished.wait(kLoadLimitMs));
    EXPECT_EQ(shownTitle(), text(LocalSite::articleTitle(QStringLiteral("Кошка"))));
}

TEST_F(WebPanel, ACommandReplacesTheShownPageAndBringsThePanelToTheFront)
{
    ASSERT_EQ(load([] { lookUp(QStringLiteral("Кошка")); }), true);
    ASSERT_TRUE(waitUntilActive(Form2, kLoadLimitMs));
    // The main window is made active first; otherwise the panel would still be in front from the
    // first load and the last check would prove nothing.
    Form1->activateWindow();
    ASSERT_TRUE(waitUntilActive(Form1, kLoadLimitMs));

    ASSERT_EQ(load(clickSynonymizer), true);
    EXPECT_EQ(shownTitle(), "Онлайн-синонимайзер");
    EXPECT_TRUE(waitUntilActive(Form2, kLoadLimitMs));
}

TEST_F(WebPanel, PickingACheckerTwiceInARowLoadsItsPageTwice)
{
    ASSERT_EQ(load([] { pickChecker(1); }), true);
    // The item is already the chosen one here, so a handler that reacted only to a changed choice
    // would load nothing and this would time out.
    ASSERT_EQ(load([] { pickChecker(1); }), true);
    // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(checker1.requests(), (QList<QByteArray>{"/", "/"}));
    EXPECT_TRUE(checker2.requests().isEmpty());
}

TEST_F(WebPanel, ThePanelsViewAndSignalFollowTheBrowserOfTheModule)
{
    // The panel's own signal can be watched before any browser exists; the size check below
    // expects it to be passed on once for the one load.
    QSignalSpy panelFinished(Form2, &TForm2::loadFinished);
    ASSERT_EQ(load([] { lookUp(QStringLiteral("Кошка")); }), true);
    ASSERT_NE(Form2->webView(), nullptr);
    EXPECT_EQ(Form2->webView()->widget(), Form2->WebBrowser1);
    EXPECT_EQ(Form2->webView()->url(), browser()->url());
    EXPECT_EQ(text(Form2->webView()->title()), text(LocalSite::articleTitle(QStringLiteral("Кошка"))));
    ASSERT_EQ(panelFinished.size(), 1);
    EXPECT_EQ(panelFinished.first().first().toBool(), true);
}

TEST_F(WebPanel, WithoutItsModuleACommandShowsTheFailureAndALaterOneTriesAgain)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    {
        // The empty folder is in force only within this block, so the later command looks in the
        // usual place again. The click is made without load(), as no browser comes into being
        // whose finish could be awaited.
        const ModuleFolderForTest modules(empty.path());
        clickSynonymizer();
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(
        text(failures.first()),
        text(QStringLiteral("Cannot load the web browser: verbalon-webview.so not found in ") + empty.path() + u'.'));
    // The failed attempt must leave nothing half done: no browser, no empty panel on the screen
    // and no request sent.
    EXPECT_EQ(Form2->WebBrowser1, nullptr);
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(synonymizer.requests().isEmpty());

    // Cleared so that the last check speaks for the second command alone.
    failures.clear();
    EXPECT_EQ(load(clickSynonymizer), true);
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(shownTitle(), "Онлайн-синонимайзер");
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

} // namespace
