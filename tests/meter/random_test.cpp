// SPDX-License-Identifier: GPL-3.0-or-later
// The fast forms of the measure against their plain references, on random words and texts:
// stems through the stemmers' single-byte forms against their UTF-8 forms, and compare() (the
// Lexicon's tables, stem ids, hashed shingles) against reference::compare().
#include "meter/measure.h"
#include "oracles/meter_reference.h"
#include "common/random.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace vb::meter;

namespace {

using vb::test::Random;

// Letters the stemmers' rules turn on, and some they do not know: Russian and English endings,
// letters beyond KOI8-R and ISO 8859-1 (Ukrainian, a stress mark, Greek, Polish), digits and an
// apostrophe.
const char16_t* const kRussianPieces[] = {
    u"а",     u"б",   u"в",   u"е",      u"и",       u"й",      u"к",      u"л",    u"м",  u"н",   u"о",
    u"р",     u"с",   u"т",   u"у",      u"ы",       u"ь",      u"ъ",      u"э",    u"ю",  u"я",   u"ж",
    u"щ",     u"ё",   u"ами", u"ость",   u"ировать", u"ющийся", u"ейшими", u"ться", u"нн", u"ого", u"ующих",
    u"ением", u"ешь", u"ка",  u"\u0301", u"і",       u"ї",      u"7",      u"z"};
const char16_t* const kEnglishPieces[] = {u"a",       u"e",   u"i",  u"o",  u"u",  u"y",     u"b",   u"c",
                                          u"d",       u"l",   u"n",  u"r",  u"s",  u"t",     u"ing", u"ational",
                                          u"fulness", u"ies", u"'s", u"ly", u"ed", u"ement", u"é",   u"ü",
                                          u"ß",       u"ñ",   u"ø",  u"ł",  u"α",  u"3",     u"ж"};

QString randomWord(Random& random, const char16_t* const* pieces, int count)
{
    QString word;
    for (int n = 1 + random.below(6); n > 0; --n)
        word += QString::fromUtf16(pieces[random.below(count)]);
    return word;
}

// Few words, so that shingles repeat: forms of one stem, case, ё, function words, English,
// numbers, and a word of another script.
const char16_t* const kVocabulary[] = {
    u"кошка", u"кошки", u"Кошкой", u"КОШКУ", u"ёлка",    u"елки",  u"Ёлкой", u"дом",  u"дома", u"домами", u"лес",
    u"лесу",  u"рыбак", u"рыбаки", u"ловит", u"ловят",   u"ловил", u"и",     u"в",    u"на",   u"же",     u"они",
    u"её",    u"The",   u"dogs",   u"dog",   u"running", u"runs",  u"of",    u"2024", u"3.14", u"δέντρο", u"з-за",
};
const char16_t* const kGaps[] = {u" ", u" ", u" ", u", ", u". ", u"\n", u" — ", u"! ", u"«", u"» ", u"  \n\n"};

QString randomText(Random& random, int words)
{
    QString text;
    for (int i = 0; i < words; ++i) {
        text += QString::fromUtf16(random.pick(kVocabulary));
        text += QString::fromUtf16(random.pick(kGaps));
    }
    return text;
}

// The source with some of its words swapped for others and some runs moved.
QString randomRewrite(Random& random, const QString& source)
{
    QStringList pieces = source.split(u' ');
    for (QString& piece : pieces) {
        if (random.chance(15))
            piece = QString::fromUtf16(random.pick(kVocabulary));
    }
    if (pieces.size() > 4 && random.chance(50))
        pieces.move(random.below(int(pieces.size())), random.below(int(pieces.size())));
    return pieces.join(u' ');
}

QString describe(const Comparison& c, QStringView text)
{
    QString out = QStringLiteral("%1 of %2 unique;").arg(c.uniqueShingles).arg(c.shingles);
    for (const Fragment& f : c.fragments)
        out += QStringLiteral(" [%1]").arg(text.sliced(f.start, f.length));
    return out;
}

} // namespace

TEST(RandomMeter, SingleByteStemmersGiveTheStemsOfTheUtf8Ones)
{
    Lexicon lexicon;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Random random(seed);
        for (int i = 0; i < 1000; ++i) {
            const bool russian = random.chance(60);
            const QString word = russian ? randomWord(random, kRussianPieces, int(std::size(kRussianPieces)))
                                         : randomWord(random, kEnglishPieces, int(std::size(kEnglishPieces)));
            const QString folded = Lexicon::fold(word);
            ASSERT_EQ(lexicon.stem(folded), lexicon.stem(folded, Lexicon::StemPath::Utf8))
                << "seed " << seed << ", word " << qPrintable(folded);
        }
    }
}

TEST(RandomMeter, CompareGivesWhatThePlainReferenceGives)
{
    Lexicon lexicon;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        Random random(seed);
        const QString source = randomText(random, random.below(60));
        const QString rewrite =
            random.chance(80) ? randomRewrite(random, source) : randomText(random, random.below(60));
        const int shingle = kMinShingle + random.below(kMaxShingle - kMinShingle + 1);
        const Comparison fast = compare(lexicon, source, rewrite, shingle);
        const Comparison plain = reference::compare(lexicon, source, rewrite, shingle);
        const auto context = [&] {
            return QStringLiteral("seed %1, shingle %2\nsource: %3\nrewrite: %4\nfast: %5\nplain: %6")
                .arg(seed)
                .arg(shingle)
                .arg(source, rewrite, describe(fast, rewrite), describe(plain, rewrite));
        };
        ASSERT_EQ(fast.shingle, plain.shingle) << qPrintable(context());
        ASSERT_EQ(fast.shingles, plain.shingles) << qPrintable(context());
        ASSERT_EQ(fast.uniqueShingles, plain.uniqueShingles) << qPrintable(context());
        ASSERT_EQ(fast.uniqueness, plain.uniqueness) << qPrintable(context());
        ASSERT_EQ(fast.fragments, plain.fragments) << qPrintable(context());
    }
}
