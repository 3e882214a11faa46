// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/module.h"

#include <QString>
#include <QStringList>

// Looks for the program's modules in `folder` alone while it lives, then restores the search
// as it was (the test programs' own folder of modules), whatever way the test leaves the scope.
class ModuleFolderForTest {
public:
    explicit ModuleFolderForTest(const QString& folder) : previous_(vb::moduleFolders())
    {
        vb::setModuleFolderForTest(folder);
    }
    ~ModuleFolderForTest() { vb::setModuleFolderForTest(previous_.size() == 1 ? previous_.first() : QString()); }
    ModuleFolderForTest(const ModuleFolderForTest&) = delete;
    ModuleFolderForTest& operator=(const ModuleFolderForTest&) = delete;

private:
    const QStringList previous_;
};
