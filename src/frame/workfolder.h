// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vb {

// The program reads its dictionary and writes its scratch files in `data/` under the folder it
// runs in. Started from a terminal that is the current folder; started from the desktop menu
// (option --own-folder) it is a folder of its own under the user's data home.

// The program's own working folder: <dataHome>/verbalon, with its `data` folder. When that
// holds no dictionary (data/Voc.txt, the name in any letter case), the default dictionary is
// copied there; an existing one is never touched. Returns the folder. Throws vb::Failure when
// the folder cannot be made; a missing default dictionary only leaves the folder without one.
QString prepareOwnWorkingFolder(const QString& dataHome, const QString& defaultDictionary);

// The user's data home ($XDG_DATA_HOME, or ~/.local/share).
QString userDataHome();
// The installed default dictionary: share/verbalon/Voc.txt beside the program's bin folder.
QString installedDefaultDictionary();

} // namespace vb
