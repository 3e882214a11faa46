// SPDX-License-Identifier: GPL-3.0-or-later
#include "monkey/exerciser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using vb::monkey::Exerciser;

// The sanitized build runs several times slower; see scripts/test-sanitized.sh.
vb::monkey::Options options()
{
    vb::monkey::Options o;
#ifdef VB_MONKEY_ANSWER_LIMIT_MS
    o.answerLimitMs = VB_MONKEY_ANSWER_LIMIT_MS;
#endif
    return o;
}

// Every list of actions kept in cases/: each once made the program fail, and each must now
// run through with every check holding.
class KeptCase : public ::testing::TestWithParam<QString> {};

TEST_P(KeptCase, ReplaysWithEveryCheckHolding)
{
    QString error;
    const auto actions = vb::monkey::readActions(GetParam(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_FALSE(actions.empty());
    Exerciser exerciser(options());
    const vb::monkey::Outcome outcome = exerciser.replay(actions);
    EXPECT_TRUE(outcome.ok) << outcome.failure.toStdString() << "\n"
                            << vb::monkey::lastActions(outcome.performed).toStdString();
}

QStringList keptCases()
{
    QStringList paths;
    const QDir dir(QStringLiteral(VB_MONKEY_CASES));
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptCase, ::testing::ValuesIn(keptCases()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             std::string name = QFileInfo(info.param).completeBaseName().toStdString();
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(KeptCase);

// A short random run with a fixed seed: the checks hold, and the actions it performed replay
// to the same end.
TEST(RandomActions, AShortRunHoldsAndReplaysAsItRan)
{
    vb::monkey::Outcome first;
    {
        Exerciser exerciser(options());
        first = exerciser.runRandom(20261218, 300);
        ASSERT_TRUE(first.ok) << first.failure.toStdString() << "\n"
                              << vb::monkey::lastActions(first.performed).toStdString();
    }
    EXPECT_EQ(first.performed.size(), 300u);
    Exerciser again(options());
    const vb::monkey::Outcome second = again.replay(first.performed);
    EXPECT_TRUE(second.ok) << second.failure.toStdString();
}

// An action list reads back as written, and a line that is no action is refused.
TEST(ActionLines, ReadBackAsWrittenAndRefuseWhatIsNoAction)
{
    const std::vector<vb::monkey::Action> actions{{QStringLiteral("type"), 1},
                                                  {QStringLiteral("menu-undo"), 18446744073709551615ull}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    vb::monkey::writeActions(path, actions, QStringLiteral("a header"));
    QString error;
    const auto back = vb::monkey::readActions(path, &error);
    ASSERT_EQ(back.size(), 2u) << error.toStdString();
    EXPECT_EQ(back[1].line(), QStringLiteral("menu-undo 18446744073709551615"));
    EXPECT_FALSE(vb::monkey::Action::parse(QStringLiteral("fly-away 3")));
    EXPECT_FALSE(vb::monkey::Action::parse(QStringLiteral("type x")));
}

} // namespace
