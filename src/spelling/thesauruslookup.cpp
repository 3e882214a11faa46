// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/thesauruslookup.h"

#include "base/failure.h"
#include "base/module.h"
#include "morphology/wordforms.h"
#include "spelling/speller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBoundaryFinder>

#include <mythes.hxx>

namespace vb::spell {

namespace {

// Picks the word at a caret or selection and finds its synonyms in MyThes files. The script of a
// word selects a row of kLanguages, and the row's index also selects the Book in books_, opened on
// demand. Cyrillic words go through their dictionary forms first; the plain keys and stems follow
// only if that gave nothing. One Thesaurus serves the run until the testing setter drops it, and
// the next programThesaurus call then builds another.
struct Language {
    QChar::Script script;
    const char* file;
    const char* name;
    const char* package;
};

// A row's position is its language number in bookFor and synonyms, and the constructor sizes
// books_ from this table, so the two stay in step.
constexpr Language kLanguages[] = {
    {QChar::Script_Cyrillic, "th_ru_RU_v2", "Russian", "mythes-ru"},
    {QChar::Script_Latin, "th_en_US_v2", "English", "mythes-en-us"},
};

// The word with "е" for "ё": the thesaurus mostly writes the dots out.
QString withoutDots(QString word)
{
    return word.replace(u'ё', u'е').replace(u'Ё', u'Е');
}

bool isAntonym(const QString& note)
{
    // The match is by substring, so callers pass only the note and not the synonym, which could
    // itself contain the term.
    return note.contains(QStringLiteral("антоним"), Qt::CaseInsensitive)
        || note.contains(QStringLiteral("antonym"), Qt::CaseInsensitive);
}

} // namespace

Span wordAt(QStringView text, qsizetype selStart, qsizetype selLength)
{
    // The start is clamped first because the bound of the length depends on it: in a text of 5
    // characters, start 9 and length 3 become 5 and 0.
    selStart = qBound<qsizetype>(0, selStart, text.size());
    selLength = qBound<qsizetype>(0, selLength, text.size() - selStart);
    auto isWordCharacter = [](QChar c) { return c.isLetterOrNumber() || c.isMark(); };
    if (selLength > 0) {
        // Only the ends are trimmed. With "(old house)" selected whole, 0 to 11 shrinks to 1 to
        // 10, giving {1, 9} with the inner space kept.
        qsizetype start = selStart;
        qsizetype end = selStart + selLength;
        while (start < end && !isWordCharacter(text[start]))
            ++start;
        while (end > start && !isWordCharacter(text[end - 1]))
            --end;
        return {start, end - start};
    }
    // The words of the run between spaces that holds the caret, by Unicode word boundaries.
    qsizetype runStart = selStart;
    while (runStart > 0 && !text[runStart - 1].isSpace())
        --runStart;
    qsizetype runEnd = selStart;
    while (runEnd < text.size() && !text[runEnd].isSpace())
        ++runEnd;
    // The finder sees the run alone, so its positions count from runStart, which is added back
    // below.
    const QStringView run = text.sliced(runStart, runEnd - runStart);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, run);
    qsizetype start = -1;
    for (qsizetype at = finder.position(); at >= 0; at = finder.toNextBoundary()) {
        const auto reasons = finder.boundaryReasons();
        // One position can end a word and start the next, so the end is handled before start is
        // overwritten.
        if (start >= 0 && (reasons & QTextBoundaryFinder::EndOfItem)) {
            // Both ends count as inside: in "cat,dog" caret 3 gives {0, 3} and caret 4 gives {4,
            // 3}. Where two words touch at the caret, the earlier one wins.
            if (runStart + start <= selStart && selStart <= runStart + at)
                return {runStart + start, at - start};
            start = -1;
        }
        if (reasons & QTextBoundaryFinder::StartOfItem)
            start = at;
    }
    return {};
}

QString inCaseOf(QStringView word, const QString& synonym)
{
    // The empty checks must come before front(). Only the first letter is adapted, so "HOUSE" with
    // "home" gives "Home".
    if (word.isEmpty() || synonym.isEmpty() || !word.front().isUpper() || !synonym.front().isLower())
        return synonym;
    return synonym.front().toUpper() + synonym.mid(1);
}

// One MyThes thesaurus, with the encoding its index declares.
class Thesaurus::Book {
public:
    Book(const QString& idx, const QString& dat)
        : mythes_(QFile::encodeName(idx).constData(), QFile::encodeName(dat).constData())
    {
        // A UTF-8 byte order mark at the start of the index would otherwise become part of the
        // encoding name, and no converter would be found for it.
        QByteArray encoding(mythes_.get_th_encoding());
        if (encoding.startsWith("\xEF\xBB\xBF"))
            encoding = encoding.mid(3);
        encoding = encoding.trimmed();
        encoder_ = QStringEncoder(encoding.constData());
        decoder_ = QStringDecoder(encoding.constData());
        if (!encoder_.isValid() || !decoder_.isValid())
            throw Failure(QStringLiteral("The thesaurus %1 declares the encoding %2, which cannot be read")
                              .arg(idx, QString::fromLatin1(encoding)));
    }

    // The synonyms the thesaurus gives for `key`, empty when it lacks the word.
    QStringList lookUp(const QString& key)
    {
        // The encoder is kept between lookups; without the reset, an error from an earlier key
        // would make this one fail too.
        encoder_.resetState();
        const QByteArray bytes = encoder_.encode(key);
        // A key that the encoding cannot express counts as a word the thesaurus lacks, not as a
        // failure.
        if (encoder_.hasError() || bytes.isEmpty())
            return {};
        mentry* meanings = nullptr;
        const int count = mythes_.Lookup(bytes.constData(), int(bytes.size()), &meanings);
        QStringList words;
        for (int m = 0; m < count; ++m) {
            const QString kind = decode(meanings[m].defn);
            // Only the text up to the first closing bracket is tested. Without a bracket indexOf
            // gives -1, left(0) is empty, and the meaning is kept.
            if (isAntonym(kind.left(kind.indexOf(u')') + 1)))
                continue;
            for (int s = 0; s < meanings[m].count; ++s) {
                QString word = decode(meanings[m].psyns[s]);
                // English entries note a kind after a synonym: "swift (similar term)".
                const qsizetype note = word.indexOf(QStringLiteral(" ("));
                if (note > 0 && word.endsWith(u')')) {
                    // The note has to be tested before it is cut off: "swift (similar term)" is
                    // cut at 5 to "swift", while a synonym noted as an antonym is dropped whole.
                    if (isAntonym(word.mid(note)))
                        continue;
                    word.truncate(note);
                }
                words.append(word.trimmed());
            }
        }
        // The entries can be released now because decode has copied their text into QStrings.
        if (count > 0)
            mythes_.CleanUpAfterLookup(&meanings, count);
        return words;
    }

private:
    QString decode(const char* bytes)
    {
        // Each string is decoded on its own; an incomplete character left from the one before must
        // not run into it.
        decoder_.resetState();
        return decoder_.decode(QByteArrayView(bytes));
    }

    MyThes mythes_;
    QStringEncoder encoder_;
    QStringDecoder decoder_;
};

Thesaurus::Thesaurus(QString folder, FormsMaker forms) : folder_(std::move(folder)), makeForms_(std::move(forms))
{
    books_.resize(std::size(kLanguages));
}

// Defined here, where Book and WordForms are complete types, as the unique_ptr members need for
// deletion.
Thesaurus::~Thesaurus() = default;

Thesaurus::Book& Thesaurus::bookFor(int language)
{
    std::unique_ptr<Book>& book = books_[std::size_t(language)];
    if (!book) {
        const Language& lang = kLanguages[language];
        const QString base = QDir(folder_).filePath(QLatin1String(lang.file));
        const QString idx = base + QStringLiteral(".idx");
        const QString dat = base + QStringLiteral(".dat");
        // Both paths are checked before throwing, so one message can name both files.
        QStringList missing;
        for (const QString& path : {idx, dat}) {
            if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable())
                missing.append(path);
        }
        if (!missing.isEmpty())
            throw Failure(QStringLiteral("No %1 thesaurus is installed: %2 %3 (Debian package %4)")
                              .arg(QLatin1String(lang.name), missing.join(QStringLiteral(" and ")),
                                   missing.size() == 1 ? QStringLiteral("is missing or cannot be read")
                                                       : QStringLiteral("are missing or cannot be read"),
                                   QLatin1String(lang.package)));
        // If the constructor throws, the slot stays empty and the next lookup tries again.
        book = std::make_unique<Book>(idx, dat);
    }
    return *book;
}

morph::WordForms* Thesaurus::forms()
{
    if (!formsTried_ && makeForms_) {
        // Set before the call, so a maker that throws or returns null is not called again.
        formsTried_ = true;
        try {
            forms_ = makeForms_();
        } catch (const Failure&) {
            // Without word forms the synonyms come in their dictionary forms, as they are
            // in the thesaurus.
        }
    }
    return forms_.get();
}

// The synonyms of the dictionary forms that `word` is a form of, each in the word's form.
QStringList Thesaurus::synonymsInForm(Book& book, const QString& word)
{
    morph::WordForms* wordForms = forms();
    // An empty result sends synonyms() on to the plain keys.
    if (!wordForms)
        return {};
    const QString small = word.toLower();
    QStringList found;
    for (const QString& lemma : wordForms->lemmasOf(small)) {
        QStringList synonyms = book.lookUp(lemma);
        if (synonyms.isEmpty())
            synonyms = book.lookUp(withoutDots(lemma));
        // A word in its dictionary form gets the synonyms in theirs, as the thesaurus has them.
        if (withoutDots(lemma) == withoutDots(small)) {
            // Both sides were compared without dots, so "елка" counts as the dictionary form
            // "ёлка" and its synonyms are not inflected.
            found += synonyms;
            continue;
        }
        for (const QString& synonym : synonyms) {
            const QStringList inForm = wordForms->inFormOf(synonym, small, lemma);
            found += inForm.isEmpty() ? QStringList{synonym} : inForm;
        }
    }
    return found;
}

QStringList Thesaurus::synonyms(const QString& word, const Speller* speller)
{
    const QChar::Script script = scriptOf(word);
    int language = -1;
    for (int i = 0; i < int(std::size(kLanguages)); ++i) {
        if (kLanguages[i].script == script)
            language = i;
    }
    // Returning before bookFor keeps a word of another script from raising a Failure about missing
    // files.
    if (language < 0)
        return {};
    Book& book = bookFor(language);

    QStringList found;
    if (kLanguages[language].script == QChar::Script_Cyrillic)
        found = synonymsInForm(book, word);
    QStringList keys{word.toLower(), word};
    if (speller) {
        for (const QString& stem : speller->stems(word))
            keys.append(stem.toLower());
    }
    for (const QString& key : keys) {
        // The first source with an answer wins, and results of different keys are not mixed.
        if (!found.isEmpty())
            break;
        found = book.lookUp(key);
    }
    QStringList synonyms;
    for (const QString& s : found) {
        // The word itself is matched in any case, but repeats only exactly: for "Fast", "fast" is
        // dropped, while "Polish" and "polish" would both stay.
        if (s.isEmpty() || s.compare(word, Qt::CaseInsensitive) == 0 || synonyms.contains(s))
            continue;
        synonyms.append(s);
    }
    return synonyms;
}

namespace {

QString& thesaurusFolderOverride()
{
    static QString folder;
    return folder;
}

// Returns the pointer itself by reference, so that callers can fill it or reset it.
std::unique_ptr<Thesaurus>& thesaurusOfRun()
{
    static std::unique_ptr<Thesaurus> thesaurus;
    return thesaurus;
}

// The word forms of the morphology module, over Debian's Russian generator.
std::unique_ptr<morph::WordForms> moduleWordForms()
{
    const auto create = reinterpret_cast<morph::CreateWordForms>(
        moduleFunction(QStringLiteral("the Russian word forms"), morph::kMorphologyModule, morph::kCreateWordForms));
    // The caller owns what create returns; a null result works like having no word forms.
    return std::unique_ptr<morph::WordForms>(create(QString::fromLatin1(morph::kRussianGenerator)));
}

} // namespace

Thesaurus& programThesaurus()
{
    std::unique_ptr<Thesaurus>& thesaurus = thesaurusOfRun();
    if (!thesaurus) {
        const QString& folder = thesaurusFolderOverride();
        thesaurus = std::make_unique<Thesaurus>(folder.isEmpty() ? kMythesFolder : folder, moduleWordForms);
    }
    return *thesaurus;
}

void setThesaurusFolderForTesting(const QString& folder)
{
    thesaurusFolderOverride() = folder;
    // The folder is read only when a Thesaurus is made, so the old one has to go. References
    // obtained from programThesaurus earlier are invalid afterwards.
    thesaurusOfRun().reset();
}

} // namespace vb::spell
