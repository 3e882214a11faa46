// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "session/sessionkeeper.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TForm1;

namespace vb {

// The kept session of the main window's panes (session/sessionfile.h): filled from it at
// start-up, kept up to date while the program runs, written when it ends.
class PanesSession : public QObject {
    Q_OBJECT
public:
    // The session file of the working folder; a child of `form`, so that it can be found
    // from the window.
    PanesSession(TForm1& form, const QString& workingFolder);
    ~PanesSession() override;

    // Start-up, before the main window is shown: a file named on the command line fills its
    // pane, the session the others; with `newSession` the panes without a file stay empty and
    // the old session file is kept as it is until the first change. A session file that cannot
    // be read as one is reported and set aside. Undo starts from the restored text.
    void restore(const QStringList& files, bool newSession);
    // The program ends (or the desktop session does): the panes are written now.
    void end();

    session::SessionKeeper& keeper() { return *keeper_; }

private:
    session::Session snapshot() const;
    std::optional<session::Session> readKept();

    TForm1& form_;
    QString names_[2];
    std::unique_ptr<session::SessionKeeper> keeper_;
};

} // namespace vb
