// SPDX-License-Identifier: GPL-3.0-or-later
#include "meter/figures.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vb::meter {

namespace {

// Works out a text's word figures in one pass that tallies stems and their spellings, then ranks
// the stems. Function words count towards the total and the water but get no tally. The ranked
// tallies give the top list and both nausea figures.
struct FormTally {
    std::int32_t form = 0;
    qsizetype count = 0; // first use: the order of the tallies
};

struct StemTally {
    qsizetype count = 0;
    std::size_t firstUse = 0;
    std::vector<FormTally> forms; // in order of first use; a stem has a few spellings
};

// The spelling used most often, ties to the one used first.
std::int32_t mostFrequentForm(const std::vector<FormTally>& forms)
{
    const FormTally* best = &forms.front();
    for (const FormTally& f : forms) {
        // Strictly greater, so the earliest spelling wins a tie: counts 2, 3, 3 give the second.
        if (f.count > best->count)
            best = &f;
    }
    return best->form;
}

} // namespace

Figures figures(const TextWords& text, const Lexicon& lexicon)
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
        auto form =
            std::find_if(it->forms.begin(), it->forms.end(), [&w](const FormTally& f) { return f.form == w.form; });
        // insert() may move the vector's storage, so the search's iterator is replaced by the one
        // it returns.
        if (form == it->forms.end())
            form = it->forms.insert(form, FormTally{w.form, 0});
        ++form->count;
    }
    f.distinctStems = stems.size();
    // With no words the three optional figures stay unset, and nothing is divided by zero.
    if (f.words == 0)
        return f;
    f.water = 100.0 * double(f.functionWords) / double(f.words);

    std::vector<const StemTally*> order;
    order.reserve(stems.size());
    for (const StemTally& t : std::as_const(stems))
        order.push_back(&t);
    const std::size_t shown = std::min<std::size_t>(order.size(), kTopStems);
    // QHash has no fixed order, so equal counts are settled by first use to give the same list
    // each time.
    std::partial_sort(order.begin(), order.begin() + shown, order.end(), [](const StemTally* a, const StemTally* b) {
        return a->count != b->count ? a->count > b->count : a->firstUse < b->firstUse;
    });
    qsizetype topWords = 0;
    for (std::size_t i = 0; i < shown; ++i) {
        f.top.push_back(StemCount{lexicon.spelling(mostFrequentForm(order[i]->forms)).toString(), order[i]->count});
        topWords += order[i]->count;
    }
    if (!f.top.empty()) {
        // Top counts of 9, 4 and 2 in 50 words give a classic figure of 3 and an academic one of
        // 30.
        f.classicNausea = std::sqrt(double(f.top.front().count));
        f.academicNausea = 100.0 * double(topWords) / double(f.words);
    }
    return f;
}

} // namespace vb::meter
