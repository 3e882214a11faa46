#include "meter/figures.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vb::meter {

namespace {

struct StemTally {
    qsizetype count = 0;
    std::size_t firstUse = 0;
    QHash<std::int32_t, qsizetype> forms; // spelling -> words with it
};

// The spelling used most often, ties to the one used first (the lowest form index, as forms
// are numbered in order of first use).
std::int32_t mostFrequentForm(const QHash<std::int32_t, qsizetype>& forms)
{
    std::int32_t best = -1;
    qsizetype bestCount = 0;
    for (auto it = forms.cbegin(); it != forms.cend(); ++it) {
        if (it.value() > bestCount || (it.value() == bestCount && it.key() < best)) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

} // namespace

Figures figures(const TextWords& text)
{
    Figures f;
    f.words = qsizetype(text.words.size());
    QHash<std::uint64_t, StemTally> stems;
    for (std::size_t i = 0; i < text.words.size(); ++i) {
        const Word& w = text.words[i];
        if (w.function) {
            ++f.functionWords;
            continue;
        }
        auto it = stems.find(w.stem);
        if (it == stems.end()) {
            it = stems.insert(w.stem, StemTally{});
            it->firstUse = i;
        }
        ++it->count;
        ++it->forms[w.form];
    }
    f.distinctStems = stems.size();
    if (f.words == 0)
        return f;
    f.water = 100.0 * double(f.functionWords) / double(f.words);

    std::vector<const StemTally*> order;
    order.reserve(stems.size());
    for (const StemTally& t : std::as_const(stems))
        order.push_back(&t);
    const std::size_t shown = std::min<std::size_t>(order.size(), kTopStems);
    std::partial_sort(order.begin(), order.begin() + shown, order.end(), [](const StemTally* a, const StemTally* b) {
        return a->count != b->count ? a->count > b->count : a->firstUse < b->firstUse;
    });
    qsizetype topWords = 0;
    for (std::size_t i = 0; i < shown; ++i) {
        f.top.push_back(StemCount{text.forms[std::size_t(mostFrequentForm(order[i]->forms))], order[i]->count});
        topWords += order[i]->count;
    }
    if (!f.top.empty()) {
        f.classicNausea = std::sqrt(double(f.top.front().count));
        f.academicNausea = 100.0 * double(topWords) / double(f.words);
    }
    return f;
}

} // namespace vb::meter
