// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/speller.h"

#include "base/failure.h"
#include "tinydictionary.h"

#include <QFile>

namespace {

using vb::spell::Speller;

// Checks the speller against small dictionaries written to a temporary folder, so the accepted
// words and the suggestions are known exactly. The fixture writes a Russian and an English
// dictionary before each test; a test then builds a Speller on that folder, or first removes or
// replaces files to see how loading copes. The tests after the fixture's own use the one speller
// shared by the whole program, whose folder setting and load counter outlive a single test. The
// last of them needs the installed Russian dictionary.
class TinySpeller : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        tiny::writeBoth(dir_.path());
    }
    // Cuts each error out of the text by its start and length, so wrong offsets show up as wrong
    // words. For "дом дон кот кто" it gives "дон|кто"; no errors give an empty string.
    QString errorsOf(const Speller& speller, const QString& text)
    {
        QStringList found;
        for (const auto& e : speller.errors(text))
            found.append(text.mid(e.start, e.length));
        return found.join(u'|');
    }
    QTemporaryDir dir_;
};

// An empty errors field means that the whole text is accepted.
struct ErrorsCase {
    const char* sentence;
    QString text;
    QString errors; // the errors' texts, joined by '|'
};

// The dictionary words sit next to near misses: "дом" and "кот" are accepted, "дон" and "кто" are
// not. In "don't dont" the apostrophe has to stay inside the word; split there, the first word
// would be checked in pieces.
const ErrorsCase kErrors[] = {
    {"a text of dictionary words has no error", QStringLiteral("Привет, мир! Как дела?"), QString()},
    {"a word no dictionary holds is an error", QStringLiteral("привет превет"), QStringLiteral("превет")},
    {"every error is listed, in order", QStringLiteral("дом дон кот кто"), QStringLiteral("дон|кто")},
    {"capitals are accepted as Hunspell accepts them", QStringLiteral("ПРИВЕТ Мир"), QString()},
    {"English words are checked by the English dictionary", QStringLiteral("hello wrold"), QStringLiteral("wrold")},
    {"a text of two languages is checked word by word", QStringLiteral("hello мир house дом"), QString()},
    {"a Latin word is no Russian word", QStringLiteral("privet"), QStringLiteral("privet")},
    {"numbers, e-mail and web addresses are not errors",
     QStringLiteral("дом 12 ivan@mail.ru https://x.org/abc www.xyz.net"), QString()},
    {"punctuation is no error", QStringLiteral("— «дом», (кот)…"), QString()},
    {"an apostrophe inside an English word is checked with it", QStringLiteral("don't dont"), QStringLiteral("dont")},
};

TEST_F(TinySpeller, FindsTheWordsNoDictionaryAccepts)
{
    const Speller speller(dir_.path());
    // The order is part of the check: Russian comes before English.
    EXPECT_EQ(speller.loaded(), (QStringList{QStringLiteral("ru_RU"), QStringLiteral("en_US")}));
    for (const ErrorsCase& c : kErrors)
        EXPECT_EQ(errorsOf(speller, c.text), c.errors) << c.sentence;
}

// The word comes back without the marks around it. "дом-дон-кто" is checked part by part: "дом"
// passes, "дон" is returned, and "кто", also wrong, is not reached. Without an error the result is
// empty, which is also the answer for an empty text.
TEST_F(TinySpeller, TheFirstErrorIsTheTextOfTheFirstWordNotAccepted)
{
    const Speller speller(dir_.path());
    EXPECT_EQ(speller.firstError(QStringLiteral("«превет»,")), QStringLiteral("превет"));
    EXPECT_EQ(speller.firstError(QStringLiteral("дом-дон-кто")), QStringLiteral("дон"));
    EXPECT_EQ(speller.firstError(QStringLiteral("дом.")), QString());
    EXPECT_EQ(speller.firstError(QString()), QString());
}

TEST_F(TinySpeller, SuggestsFromTheDictionaryOfTheWordsScript)
{
    const Speller speller(dir_.path());
    EXPECT_EQ(speller.suggestions(QStringLiteral("превет")), QStringList{QStringLiteral("привет")});
    EXPECT_EQ(speller.suggestions(QStringLiteral("wrold")), QStringList{QStringLiteral("world")});
    // "mir" is the Russian "мир" typed on a Latin layout: the English dictionary has nothing
    // like it, and the Russian one is not asked.
    EXPECT_EQ(speller.suggestions(QStringLiteral("mir")), QStringList());
    // Greek is the script of neither dictionary, so the list is empty rather than a guess from one
    // of them.
    EXPECT_EQ(speller.suggestions(QStringLiteral("ψωμί")), QStringList());
}

TEST_F(TinySpeller, KeepsHunspellsOrderOfSuggestions)
{
    // Hunspell tries the letters of the dictionary's TRY line in order, and "о" comes before
    // "а" there: its order is not the alphabet's.
    const Speller speller(dir_.path());
    // Changing the middle letter of "кат" gives "кот", changing the last gives "как". Sorted by
    // alphabet "как" would come first, so this fails if the suggestions are ever sorted.
    EXPECT_EQ(speller.suggestions(QStringLiteral("кат")), (QStringList{QStringLiteral("кот"), QStringLiteral("как")}));
}

// One usable dictionary is enough to construct a Speller; the absent one shows in loaded() and not
// as a failure.
TEST_F(TinySpeller, WorksWithOnlyOneDictionary)
{
    // Its .aff file stays behind, so this also shows that half a pair does not count as a
    // dictionary.
    QFile::remove(dir_.filePath(QStringLiteral("en_US.dic")));
    const Speller speller(dir_.path());
    EXPECT_EQ(speller.loaded(), QStringList{QStringLiteral("ru_RU")});
    // With English gone, a correct English word has no dictionary to accept it and becomes an
    // error.
    EXPECT_EQ(errorsOf(speller, QStringLiteral("дом hello")), QStringLiteral("hello"));
    EXPECT_EQ(speller.suggestions(QStringLiteral("helo")), QStringList());
}

// Words have to be converted to the dictionary's encoding before the check, and suggestions
// converted back. If either step were missed, "привет" would be refused or the suggestion would
// come back garbled.
TEST_F(TinySpeller, ReadsADictionaryInItsDeclaredEncoding)
{
    // A folder of its own, since the fixture's already holds dictionaries under the same names.
    QTemporaryDir koi;
    tiny::writeDictionary(koi.path(), QStringLiteral("ru_RU"), tiny::kRussianWords, "KOI8-R");
    tiny::writeDictionary(koi.path(), QStringLiteral("en_US"), tiny::kEnglishWords, "ISO8859-1");
    const Speller speller(koi.path());
    EXPECT_EQ(errorsOf(speller, QStringLiteral("Привет, мир превет hello wrold")), QStringLiteral("превет|wrold"));
    EXPECT_EQ(speller.suggestions(QStringLiteral("превет")), QStringList{QStringLiteral("привет")});
    // A Cyrillic word cannot be put in Latin-1: the English dictionary is not asked about it.
    EXPECT_EQ(errorsOf(speller, QStringLiteral("дон")), QStringLiteral("дон"));
}

// An inflected form is accepted and leads back to its base word: "домами" is no error and its stem
// is "дом".
TEST_F(TinySpeller, GivesTheStemsOfAWord)
{
    QTemporaryDir dir;
    tiny::writeInflectingDictionary(dir.path());
    const Speller speller(dir.path());
    EXPECT_EQ(speller.stems(QStringLiteral("домами")), QStringList{QStringLiteral("дом")});
    EXPECT_EQ(speller.firstError(QStringLiteral("домами")), QString());
}

struct MissingCase {
    const char* sentence;
    QStringList removed; // files removed from the folder
    QString failure;     // with %1 for the folder
};

// In the second row each dictionary keeps one of its two files. Neither can be loaded, yet the
// message must name just the file that is gone, with "is" instead of "are".
const MissingCase kMissing[] = {
    {"an empty folder names all four files and both packages",
     {"ru_RU.aff", "ru_RU.dic", "en_US.aff", "en_US.dic"},
     QStringLiteral("No spelling dictionary could be loaded: %1/ru_RU.aff and %1/ru_RU.dic are missing (Debian "
                    "package hunspell-ru); %1/en_US.aff and %1/en_US.dic are missing (Debian package hunspell-en-us)")},
    {"one missing file of each dictionary is named alone",
     {"ru_RU.dic", "en_US.aff"},
     QStringLiteral("No spelling dictionary could be loaded: %1/ru_RU.dic is missing (Debian package hunspell-ru); "
                    "%1/en_US.aff is missing (Debian package hunspell-en-us)")},
};

TEST_F(TinySpeller, WithNoDictionaryFailsNamingWhatIsMissing)
{
    for (const MissingCase& c : kMissing) {
        // A new folder for each row, because the row deletes files from it.
        QTemporaryDir dir;
        tiny::writeBoth(dir.path());
        for (const QString& f : c.removed)
            QFile::remove(dir.filePath(f));
        try {
            Speller speller(dir.path());
            ADD_FAILURE() << c.sentence << ": loaded " << speller.loaded().join(u',').toStdString();
        } catch (const vb::Failure& f) {
            // One arg() call is enough: it puts the folder in place of every %1 in the message.
            EXPECT_EQ(f.text(), c.failure.arg(dir.path())) << c.sentence;
        }
    }
}

// A failed load must not be remembered: once the files appear, the next call succeeds. A
// successful load is kept, and later calls return the same object.
TEST(ProgramSpeller, IsLoadedOnceAndAFailedLoadIsTriedAgain)
{
    QTemporaryDir dir;
    vb::spell::setDictionaryFolderForTesting(dir.path());
    // The counter belongs to the whole process and other tests may have raised it, so the checks
    // compare with this starting value.
    const int before = vb::spell::dictionaryLoads();
    EXPECT_THROW(vb::spell::connectSpeller(), vb::Failure);
    EXPECT_THROW(vb::spell::connectSpeller(), vb::Failure);
    // Failed attempts do not count as loads.
    EXPECT_EQ(vb::spell::dictionaryLoads(), before);

    tiny::writeBoth(dir.path());
    Speller& first = vb::spell::connectSpeller();
    // Both dictionaries together count as one load.
    EXPECT_EQ(vb::spell::dictionaryLoads(), before + 1);
    // Gone from the disk, still loaded: the files are not read again.
    QFile::remove(dir.filePath(QStringLiteral("ru_RU.dic")));
    Speller& second = vb::spell::connectSpeller();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.firstError(QStringLiteral("привет превет")), QStringLiteral("превет"));
    EXPECT_EQ(vb::spell::dictionaryLoads(), before + 1);
    // The setting outlives this test while the temporary folder does not, so it is put back before
    // the folder is removed.
    vb::spell::setDictionaryFolderForTesting(QString());
}

// The installed Russian dictionary (Debian's hunspell-ru).
TEST(InstalledSpeller, ChecksAndSuggestsRussian)
{
    vb::spell::setDictionaryFolderForTesting(QString());
    const Speller& speller = vb::spell::connectSpeller();
    // Fatal, because the checks below mean nothing without the Russian dictionary. English is not
    // required here.
    ASSERT_TRUE(speller.loaded().contains(QStringLiteral("ru_RU")));
    EXPECT_EQ(speller.firstError(QStringLiteral("Съешь же ещё этих мягких французских булок")), QString());
    EXPECT_EQ(speller.firstError(QStringLiteral("«Превет,")), QStringLiteral("Превет"));
    const QStringList suggestions = speller.suggestions(QStringLiteral("Превет"));
    // Looks for the word among the suggestions instead of comparing the whole list, since the
    // other entries depend on the installed dictionary. The capital of the misspelt word is kept
    // in the suggestion.
    EXPECT_TRUE(suggestions.contains(QStringLiteral("Привет"))) << suggestions.join(u',').toStdString();
    EXPECT_EQ(speller.firstError(QStringLiteral("домами")), QString());
    EXPECT_TRUE(speller.stems(QStringLiteral("домами")).contains(QStringLiteral("дом")));
}

} // namespace
