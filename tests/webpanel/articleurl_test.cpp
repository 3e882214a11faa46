// SPDX-License-Identifier: GPL-3.0-or-later
#include "webpanel/articleurl.h"
#include "webpanel/webengineprocess.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks two things: how a term is turned into an article's address after a prefix, and for which
// user the process turns the browser's sandbox off. The address cases are a table that one loop
// runs through, comparing the escaped address and then reading the term back out of it. The
// sandbox answer depends on the user id and on an environment variable, so it is asked in a forked
// child, which hands it back as its exit status.
const QString kPrefix = QStringLiteral("https://ru.wikipedia.org/wiki/");

struct ArticleCase {
    const char* sentence;
    const char16_t* term;
    const char* address;
};

// The term is one path segment after the prefix, whatever it holds.
const ArticleCase kArticles[] = {
    {"an empty term opens the prefix alone", u"", "https://ru.wikipedia.org/wiki/"},
    {"Latin letters and digits go as typed", u"Qt6", "https://ru.wikipedia.org/wiki/Qt6"},
    {"Cyrillic letters go as their UTF-8 bytes, escaped", u"Кошка",
     "https://ru.wikipedia.org/wiki/%D0%9A%D0%BE%D1%88%D0%BA%D0%B0"},
    {"a space becomes an underscore, as titles are written", u"Война и мир",
     "https://ru.wikipedia.org/wiki/%D0%92%D0%BE%D0%B9%D0%BD%D0%B0_%D0%B8_%D0%BC%D0%B8%D1%80"},
    {"spaces at either end are kept", u"  Qt ", "https://ru.wikipedia.org/wiki/__Qt_"},
    {"a number sign is part of the title, not a fragment", u"C#", "https://ru.wikipedia.org/wiki/C%23"},
    {"a question mark is part of the title, not a query", u"Что?",
     "https://ru.wikipedia.org/wiki/%D0%A7%D1%82%D0%BE%3F"},
    {"a slash stays inside the one segment", u"AC/DC", "https://ru.wikipedia.org/wiki/AC%2FDC"},
    {"a term that looks like a path stays one segment", u"../w/index.php?action=edit",
     "https://ru.wikipedia.org/wiki/..%2Fw%2Findex.php%3Faction%3Dedit"},
    {"a percent sign is escaped itself, so a term never carries escapes of its own", u"100%25",
     "https://ru.wikipedia.org/wiki/100%2525"},
    {"ampersand, equals and plus are title characters", u"a&b=c+d", "https://ru.wikipedia.org/wiki/a%26b%3Dc%2Bd"},
    {"dots, hyphens, underscores and tildes stay", u"a.b-c_d~e", "https://ru.wikipedia.org/wiki/a.b-c_d~e"},
    {"a backslash, a colon and a tab are escaped", u"C:\\\t", "https://ru.wikipedia.org/wiki/C%3A%5C%09"},
    {"a letter beyond the basic plane goes as its four UTF-8 bytes", u"\U0001D11E",
     "https://ru.wikipedia.org/wiki/%F0%9D%84%9E"},
};

TEST(ArticleUrl, TheTermIsOnePathSegmentAfterThePrefix)
{
    for (const ArticleCase& c : kArticles) {
        SCOPED_TRACE(c.sentence);
        // fromUtf16 gets no length, so each term must end in a null and cannot hold one.
        const QUrl url = vb::articleUrl(kPrefix, QString::fromUtf16(c.term));
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(), c.address);
        EXPECT_EQ(url.host(), QStringLiteral("ru.wikipedia.org"));
        EXPECT_FALSE(url.hasQuery());
        EXPECT_FALSE(url.hasFragment());
        // What the encyclopedia reads back is the term, with its spaces written as "_".
        const QString segment = url.path(QUrl::FullyDecoded).mid(QStringLiteral("/wiki/").size());
        // The full round trip: "C#" goes out as "C%23", the decoded path is "/wiki/C#", and
        // cutting the six characters of "/wiki/" leaves "C#".
        EXPECT_EQ(segment, QString::fromUtf16(c.term).replace(QLatin1Char(' '), QLatin1Char('_')));
    }
}

TEST(ArticleUrl, AnyPrefixEndingInASlashIsKept)
{
    const QUrl url = vb::articleUrl(QStringLiteral("http://127.0.0.1:8080/wiki/"), QStringLiteral("C#"));
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), QStringLiteral("http://127.0.0.1:8080/wiki/C%23"));
}

// Whether the process turns the browser's sandbox off, asked in a child process run as the
// given user, so that a run as root tests both answers.
bool sandboxOffFor(uid_t user)
{
    const pid_t child = fork();
    if (child == 0) {
        // The user is changed before the question is asked; setuid is skipped when the child
        // already runs as that user. Status 2 is kept for a failed change, apart from the answers
        // 0 and 1.
        if (getuid() != user && setuid(user) != 0)
            _exit(2);
        // A value inherited from the caller's environment would be taken for the function's
        // answer.
        unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        vb::disableWebSandboxForRoot();
        // _exit ends the child here, so it never returns into the test runner and runs the
        // remaining tests a second time.
        _exit(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 2) << "could not run as user " << user;
    return WEXITSTATUS(status) == 1;
}

TEST(WebSandbox, IsTurnedOffForRootOnlyNeverForANormalUser)
{
    if (geteuid() == 0) {
        EXPECT_TRUE(sandboxOffFor(0));
        EXPECT_FALSE(sandboxOffFor(65534)); // nobody
    } else {
        // Without root the child cannot become another user, so the question is asked for the
        // current one.
        EXPECT_FALSE(sandboxOffFor(getuid()));
    }
}

} // namespace
