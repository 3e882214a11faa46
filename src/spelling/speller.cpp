// SPDX-License-Identifier: GPL-3.0-or-later
#include "spelling/speller.h"

#include "base/failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell.hxx>

#include <string>

namespace vb::spell {

namespace {

// Checks words against Hunspell dictionaries and asks them for suggestions and stems. A word is
// matched to a dictionary by the script of its first letter, converted to that dictionary's
// encoding in a reused buffer, and handed to Hunspell; lists of words that come back are decoded
// to QString. The converters and the buffer change even in const methods, so calls on one Speller
// must not overlap. connectSpeller() creates the program's single instance on demand and keeps it
// until the test folder is set.
struct DictionaryKind {
    const char* name;
    QChar::Script script;
    const char* package;
};

constexpr DictionaryKind kDictionaries[] = {
    {"ru_RU", QChar::Script_Cyrillic, "hunspell-ru"},
    {"en_US", QChar::Script_Latin, "hunspell-en-us"},
};

// Hunspell names some encodings its own way ("microsoft-cp1251").
QByteArray qtEncodingName(const std::string& hunspellName)
{
    QByteArray name = QByteArray::fromStdString(hunspellName).trimmed();
    // The prefix is 12 characters long, so "microsoft-cp1251" becomes "windows-1251".
    if (name.startsWith("microsoft-cp"))
        return "windows-" + name.mid(12);
    if (name.compare("TIS620-2533", Qt::CaseInsensitive) == 0)
        return "TIS-620";
    return name;
}

QString joinedWithAnd(const QStringList& items)
{
    // Covers the empty list too, for which last() below would have no item to return.
    if (items.size() < 2)
        return items.join(QString());
    // Three items a, b, c give "a, b and c"; two give "a and b".
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ")
        + items.last();
}

} // namespace

class Speller::Dictionary {
public:
    Dictionary(QString name, QChar::Script script, std::unique_ptr<Hunspell> hunspell, const QByteArray& encoding)
        : name_(std::move(name)), script_(script), hunspell_(std::move(hunspell)),
          utf8_(encoding.compare("UTF-8", Qt::CaseInsensitive) == 0), encoder_(encoding.constData()),
          decoder_(encoding.constData())
    {
    }

    const QString& name() const { return name_; }
    QChar::Script script() const { return script_; }
    // The Speller constructor keeps a dictionary only when this holds, so the other methods use
    // the converters without testing them again.
    bool valid() const { return encoder_.isValid() && decoder_.isValid(); }

    // A word that cannot be encoded counts as misspelled, and Hunspell is not asked.
    bool spell(QStringView word) const { return encode(word) && hunspell_->spell(buffer_); }

    QStringList suggest(QStringView word) const
    {
        return decoded(encode(word) ? hunspell_->suggest(buffer_) : std::vector<std::string>());
    }
    QStringList stem(QStringView word) const
    {
        return decoded(encode(word) ? hunspell_->stem(buffer_) : std::vector<std::string>());
    }

private:
    // The word in the dictionary's encoding, in buffer_; false when the encoding lacks one of
    // its characters, so that the dictionary cannot hold it.
    bool encode(QStringView word) const
    {
        // requiredSpace() is an upper bound; the buffer is cut to the bytes really written once
        // the end is known.
        buffer_.resize(std::size_t(encoder_.requiredSpace(word.size())));
        char* end;
        // UTF-8 has a form for every Unicode character, so only the other encodings need the test
        // for a missing one.
        if (utf8_) {
            end = encoder_.appendToBuffer(buffer_.data(), word);
        } else {
            // The error mark stays set until a reset. Without this, one word the encoding cannot
            // hold would make every later word fail as well.
            encoder_.resetState();
            end = encoder_.appendToBuffer(buffer_.data(), word);
            if (encoder_.hasError())
                return false;
        }
        // Hunspell takes the whole string as the word, so unused bytes at the end would become
        // part of it.
        buffer_.resize(std::size_t(end - buffer_.data()));
        return true;
    }

    QStringList decoded(const std::vector<std::string>& words) const
    {
        QStringList out;
        out.reserve(qsizetype(words.size()));
        for (const std::string& w : words) {
            // Each word is decoded on its own; nothing left from the one before may affect it.
            decoder_.resetState();
            out.append(decoder_.decode(QByteArrayView(w.data(), qsizetype(w.size()))));
        }
        return out;
    }

    QString name_;
    QChar::Script script_;
    std::unique_ptr<Hunspell> hunspell_;
    bool utf8_;
    mutable QStringEncoder encoder_;
    mutable QStringDecoder decoder_;
    // Holds the last encoded word, and the next encode() overwrites it. After a failed encode()
    // its content is not a usable word.
    mutable std::string buffer_;
};

// Tries each kind in turn and gathers the reasons for those that fail. The reasons reach the
// caller only if no dictionary loads; with one loaded, a missing other one shows only in loaded().
Speller::Speller(const QString& folder)
{
    QStringList problems;
    for (const DictionaryKind& kind : kDictionaries) {
        const QString name = QString::fromLatin1(kind.name);
        const QString aff = QDir(folder).filePath(name + QStringLiteral(".aff"));
        const QString dic = QDir(folder).filePath(name + QStringLiteral(".dic"));
        QStringList missing;
        QStringList unreadable;
        for (const QString& path : {aff, dic}) {
            const QFileInfo info(path);
            if (!info.isFile())
                missing.append(path);
            else if (!info.isReadable())
                unreadable.append(path);
        }
        QStringList reasons;
        if (!missing.isEmpty())
            reasons.append(joinedWithAnd(missing)
                           + (missing.size() == 1 ? QStringLiteral(" is missing") : QStringLiteral(" are missing")));
        if (!unreadable.isEmpty())
            reasons.append(joinedWithAnd(unreadable) + QStringLiteral(" cannot be read"));
        // No reason so far means that both files exist and are readable, so Hunspell is given only
        // such paths.
        if (reasons.isEmpty()) {
            auto hunspell =
                std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
            // Taken as a copy before the Hunspell object moves into the dictionary, because the
            // message below needs the name again when Qt has no converter for it.
            const std::string declared = hunspell->get_dict_encoding();
            auto dictionary =
                std::make_unique<Dictionary>(name, kind.script, std::move(hunspell), qtEncodingName(declared));
            if (dictionary->valid()) {
                dictionaries_.push_back(std::move(dictionary));
                continue;
            }
            reasons.append(QStringLiteral("%1 declares the encoding %2, which cannot be read")
                               .arg(aff, QString::fromStdString(declared)));
        }
        problems.append(reasons.join(QStringLiteral(", "))
                        + QStringLiteral(" (Debian package %1)").arg(QLatin1String(kind.package)));
    }
    if (dictionaries_.empty())
        throw Failure(QStringLiteral("No spelling dictionary could be loaded: ") + problems.join(QStringLiteral("; ")));
}

// Defined here, where Dictionary is a complete type, as the unique_ptr members need to delete it.
Speller::~Speller() = default;

// Gives null for a word without letters, for a script that has no dictionary, such as Greek, and
// when the dictionary of the script was not loaded. The Speller keeps ownership.
const Speller::Dictionary* Speller::dictionaryFor(QStringView word) const
{
    const QChar::Script script = scriptOf(word);
    for (const auto& d : dictionaries_) {
        if (d->script() == script)
            return d.get();
    }
    return nullptr;
}

bool Speller::accepts(QStringView word) const
{
    const Dictionary* own = dictionaryFor(word);
    if (own && own->spell(word))
        return true;
    // The dictionary already asked is skipped. When the word's script has none, `own` is null and
    // all loaded ones are asked.
    for (const auto& d : dictionaries_) {
        if (d.get() != own && d->spell(word))
            return true;
    }
    return false;
}

bool Speller::acceptsInItsScript(QStringView word) const
{
    const Dictionary* own = dictionaryFor(word);
    return own && own->spell(word);
}

std::vector<Span> Speller::errors(QStringView text) const
{
    std::vector<Span> found;
    forEachCheckedWord(text, [&](Span w) {
        if (!accepts(text.sliced(w.start, w.length)))
            found.push_back(w);
        // True keeps the walk going after an error, so that all of them are collected.
        return true;
    });
    return found;
}

QString Speller::firstError(QStringView text) const
{
    QString first;
    forEachCheckedWord(text, [&](Span w) {
        const QStringView word = text.sliced(w.start, w.length);
        if (accepts(word))
            return true;
        first = word.toString();
        // Stops the walk, so the words after the first error are not looked up.
        return false;
    });
    return first;
}

QStringList Speller::suggestions(const QString& word) const
{
    const Dictionary* d = dictionaryFor(word);
    return d ? d->suggest(word) : QStringList();
}

QStringList Speller::stems(const QString& word) const
{
    const Dictionary* d = dictionaryFor(word);
    return d ? d->stem(word) : QStringList();
}

QStringList Speller::loaded() const
{
    QStringList names;
    for (const auto& d : dictionaries_)
        names.append(d->name());
    return names;
}

QChar::Script scriptOf(QStringView word)
{
    // Leading characters that are not letters are passed over: "'tis" is Latin because of its t.
    for (qsizetype i = 0; i < word.size(); ++i) {
        char32_t c = word[i].unicode();
        // Half of a surrogate pair is not a letter by itself, so the pair is joined before the
        // test. If the joined character is no letter, the next step meets the low half alone and
        // passes it over.
        if (word[i].isHighSurrogate() && i + 1 < word.size() && word[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(word[i], word[i + 1]);
        if (QChar::isLetter(c))
            return QChar::script(c);
    }
    return QChar::Script_Unknown;
}

namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

std::unique_ptr<Speller>& programSpeller()
{
    static std::unique_ptr<Speller> speller;
    return speller;
}

// Counts successful loads only, since a constructor that throws never reaches the increment.
int loads = 0;

} // namespace

Speller& connectSpeller()
{
    std::unique_ptr<Speller>& speller = programSpeller();
    if (!speller) {
        const QString& folder = folderOverride();
        // If this throws, `speller` stays empty, which is what makes the next call try again.
        speller = std::make_unique<Speller>(folder.isEmpty() ? kHunspellFolder : folder);
        ++loads;
    }
    return *speller;
}

int dictionaryLoads()
{
    return loads;
}

// Destroys the current Speller, so references obtained earlier from connectSpeller() must not be
// used afterwards. The next connectSpeller() loads from the new folder.
void setDictionaryFolderForTesting(const QString& folder)
{
    folderOverride() = folder;
    programSpeller().reset();
}

} // namespace vb::spell
