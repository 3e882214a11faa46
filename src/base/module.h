// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QtGlobal>
#include <QString>

namespace vb {

// The program's loadable modules hold the parts that link large libraries (the web engine,
// libcurl), so that start-up loads none of them: a part loads its module at its first use.
// A module is the file "<name>.so" next to the program (the build tree) or in the program's
// folder of the library folder under the installation prefix (lib/<architecture>/verbalon
// beside bin/, as Debian places private modules), both found from the program's own folder,
// wherever it was installed.
//
// The address of the function `symbol` of module `name`, loaded at the first call and kept
// loaded to exit. Throws vb::Failure naming `what` (the part that needs the module), the module
// and why it cannot be used.
QFunctionPointer moduleFunction(const QString& what, const QString& name, const char* symbol);

// The folders a module is looked for in, in order.
QStringList moduleFolders();

// Test only: modules are looked for in `folder` alone; an empty folder restores the search
// from the program's folder.
void setModuleFolderForTest(const QString& folder);

} // namespace vb
