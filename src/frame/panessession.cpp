// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/panessession.h"

#include "base/failure.h"
#include "frame/tform1.h"
#include "panes/textfile.h"
#include "widgets/failurebox.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScrollBar>

namespace vb {

namespace {

// Carries the panes' text, file names, selection and scroll position to and from the session file.
// restore() fills the panes first and only then connects their signals to the keeper, which calls
// snapshot() for the current state; end() has it written at once.
void apply(PaneEdit& pane, session::PaneState state)
{
    const qsizetype start = state.selStart;
    const qsizetype length = state.selLength;
    // Nothing to undo afterwards: the restored text is where undo starts.
    pane.takeWholeText(std::move(state.text));
    // Kept offsets may lie beyond the text, so they are cut to it: with 10 characters, start 8 and
    // length 5 give 8 and 2, start 12 gives 10 and 0.
    const qsizetype size = pane.textLength();
    pane.setSelStart(std::min(start, size));
    pane.setSelLength(std::min(length, size - std::min(start, size)));
    pane.verticalScrollBar()->setValue(state.scroll);
}

} // namespace

PanesSession::PanesSession(TForm1& form, const QString& workingFolder) : QObject(&form), form_(form)
{
    // The callback reads form_ and names_; keeper_ is declared after both, so it is destroyed
    // while they still exist.
    keeper_ = std::make_unique<session::SessionKeeper>(
        session::sessionFileIn(workingFolder), [this] { return snapshot(); },
        [](const QString& text) { reportFailure(text); });
    // The desktop session is ending (logout, shutdown): the program may be killed next.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::commitDataRequest, this, [this] { end(); });
}

PanesSession::~PanesSession() = default;

session::Session PanesSession::snapshot() const
{
    session::Session s;
    const PaneEdit* panes[2] = {form_.memo1(), form_.memo2()};
    for (int i = 0; i < 2; ++i) {
        session::PaneState& p = s.panes[i];
        p.text = panes[i]->text();
        p.fileName = names_[i];
        p.selStart = panes[i]->selStart();
        p.selLength = panes[i]->selLength();
        p.scroll = panes[i]->verticalScrollBar()->value();
    }
    return s;
}

std::optional<session::Session> PanesSession::readKept()
{
    const QString file = QFileInfo(keeper_->file()).absoluteFilePath();
    // No file is the ordinary first run, so nothing is reported.
    if (!QFileInfo::exists(file))
        return std::nullopt;
    QByteArray bytes;
    // A file that cannot be read is reported but stays where it is; only one that was read and
    // found malformed is set aside below.
    try {
        bytes = textfile::readBytes(file);
    } catch (const Failure& f) {
        reportFailure(f.text());
        return std::nullopt;
    }
    try {
        return session::decode(bytes);
    } catch (const session::FormatError& e) {
        // Never deleted: set aside under another name, where the user can still look at it.
        const QString aside = session::setAside(file);
        QString text = QStringLiteral("The session in \"%1\" cannot be restored: %2").arg(file, e.reason);
        if (!aside.isEmpty())
            text += QStringLiteral(". It is kept as \"%1\"").arg(aside);
        reportFailure(text);
        return std::nullopt;
    }
}

void PanesSession::restore(const QStringList& files, bool newSession)
{
    PaneEdit* panes[2] = {form_.memo1(), form_.memo2()};
    std::optional<session::Session> kept;
    // Two files fill both panes, so the session is not even read, and a damaged one is neither
    // reported nor moved.
    if (!newSession && files.size() < 2)
        kept = readKept();
    for (int i = 0; i < 2; ++i) {
        if (i < files.size()) {
            // Each pane is guarded by itself: if the first file fails to load, its name stays
            // empty and the second pane is still filled.
            runGuarded([&] {
                paneLoad(*panes[i], files[i]);
                names_[i] = files[i];
            });
        } else if (kept) {
            names_[i] = kept->panes[i].fileName;
            apply(*panes[i], std::move(kept->panes[i]));
        }
    }
    // Connected only now, so that filling the panes above does not count as a change by the user.
    for (PaneEdit* p : panes)
        connect(p, &QPlainTextEdit::textChanged, this, [this] { keeper_->changed(); });
    // Saving under another name leaves the text as it was, so textChanged would not tell the
    // keeper.
    connect(&form_, &TForm1::paneFileNamed, this, [this, panes](PaneEdit* pane, const QString& name) {
        names_[pane == panes[0] ? 0 : 1] = name;
        keeper_->changed();
    });
    // The order matters: newSession wins even when files are named. One file beside a kept session
    // gives a mix that differs from the session file, hence changed(); noteUnchanged() is for
    // panes filled from the session alone.
    if (newSession)
        keeper_->holdUntilChange();
    else if (!files.isEmpty())
        keeper_->changed();
    else if (kept)
        keeper_->noteUnchanged();
}

void PanesSession::end()
{
    keeper_->writeNow();
}

} // namespace vb
