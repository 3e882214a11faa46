#include "meter/words.h"

#include "base/failure.h"

#include <QFile>
#include <QHash>
#include <QTextBoundaryFinder>

#include <libstemmer.h>

namespace vb::meter {

namespace {

// The lists are compiled into the program, so it finds them in any working folder.
const char* const kFunctionWordLists[] = {":/meter/function_words_ru.txt", ":/meter/function_words_en.txt"};

QSet<QString> loadFunctionWords()
{
    QSet<QString> words;
    for (const char* name : kFunctionWordLists) {
        QFile file(QString::fromLatin1(name));
        if (!file.open(QIODevice::ReadOnly))
            throw Failure(QStringLiteral("Cannot open file \"%1\". %2").arg(file.fileName(), file.errorString()));
        const QString text = QString::fromUtf8(file.readAll());
        for (QStringView line : QStringView(text).split(u'\n')) {
            line = line.trimmed();
            if (!line.isEmpty() && !line.startsWith(u'#'))
                words.insert(Lexicon::fold(line));
        }
    }
    return words;
}

const QSet<QString>& functionWords()
{
    static const QSet<QString> words = loadFunctionWords();
    return words;
}

// Calls `f` with each code point of `s` until it returns true; whether one did.
template <typename F>
bool anyCodePoint(QStringView s, F f)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && s[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), s[++i].unicode());
        if (f(c))
            return true;
    }
    return false;
}

bool holdsLetterOrDigit(QStringView segment)
{
    return anyCodePoint(segment, [](char32_t c) { return QChar::isLetter(c) || QChar::isDigit(c); });
}

// The lower-cased spelling of a segment, code point by code point, into `out`.
void lowerInto(QStringView segment, QString& out)
{
    out.resize(0);
    const qsizetype n = segment.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = segment[i];
        if (c.isHighSurrogate() && i + 1 < n && segment[i + 1].isLowSurrogate()) {
            const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(c, segment[i + 1]));
            out += QStringView(QChar::fromUcs4(lower));
            ++i;
        } else {
            out += c.toLower();
        }
    }
}

enum class Script { Cyrillic, Latin, Other };

// The script of the word's first letter decides its stemmer.
Script scriptOf(QStringView word)
{
    Script script = Script::Other;
    anyCodePoint(word, [&script](char32_t c) {
        if (!QChar::isLetter(c))
            return false;
        const QChar::Script s = QChar::script(c);
        script = s == QChar::Script_Cyrillic ? Script::Cyrillic
               : s == QChar::Script_Latin    ? Script::Latin
                                             : Script::Other;
        return true;
    });
    return script;
}

sb_stemmer* newStemmer(const char* language)
{
    sb_stemmer* s = sb_stemmer_new(language, "UTF_8");
    if (!s)
        throw Failure(QStringLiteral("Cannot start the %1 stemmer").arg(QLatin1StringView(language)));
    return s;
}

struct Entry {
    std::uint64_t stem = 0;
    std::int32_t form = 0;
    bool function = false;
};

} // namespace

struct Lexicon::Stemmers {
    sb_stemmer* russian = newStemmer("russian");
    sb_stemmer* english = nullptr;
    Stemmers()
    {
        try {
            english = newStemmer("english");
        } catch (...) {
            sb_stemmer_delete(russian);
            throw;
        }
    }
    ~Stemmers()
    {
        sb_stemmer_delete(russian);
        sb_stemmer_delete(english);
    }

    std::uint64_t stemId(const QString& folded)
    {
        const QByteArray utf8 = folded.toUtf8();
        sb_stemmer* s = nullptr;
        switch (scriptOf(folded)) {
        case Script::Cyrillic:
            s = russian;
            break;
        case Script::Latin:
            s = english;
            break;
        case Script::Other:
            return qHash(QByteArrayView(utf8), 0);
        }
        const sb_symbol* stem = sb_stemmer_stem(s, reinterpret_cast<const sb_symbol*>(utf8.constData()),
                                                int(utf8.size()));
        if (!stem) // out of memory inside the stemmer: the word stands for itself
            return qHash(QByteArrayView(utf8), 0);
        return qHash(QByteArrayView(reinterpret_cast<const char*>(stem), sb_stemmer_length(s)), 0);
    }
};

Lexicon::Lexicon() : stemmers_(std::make_unique<Stemmers>()), functionWords_(functionWords()) {}

Lexicon::~Lexicon() = default;

QString Lexicon::fold(QStringView word)
{
    QString folded;
    lowerInto(word, folded);
    folded.replace(u'ё', u'е');
    return folded;
}

TextWords Lexicon::words(QStringView text)
{
    TextWords out;
    // Each spelling is folded, looked up and stemmed once a text.
    QHash<QString, Entry> seen;
    QString lower;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text.data(), text.size());
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end >= 0; end = finder.toNextBoundary()) {
        const QStringView segment = text.sliced(start, end - start);
        const qsizetype segmentStart = start;
        start = end;
        if (!holdsLetterOrDigit(segment))
            continue;
        lowerInto(segment, lower);
        auto it = seen.constFind(lower);
        if (it == seen.cend()) {
            Entry e;
            QString folded = lower;
            folded.replace(u'ё', u'е');
            e.function = isFunctionWord(folded);
            if (!e.function)
                e.stem = stemmers_->stemId(folded);
            e.form = std::int32_t(out.forms.size());
            out.forms.push_back(lower);
            it = seen.insert(lower, e);
        }
        out.words.push_back(Word{segmentStart, end, it->stem, it->form, it->function});
    }
    return out;
}

} // namespace vb::meter
