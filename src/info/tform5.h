// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui_tform5.h"

// The help window: the help text in an editable memo that keeps its place and size when the
// window is resized.
class TForm5 : public QWidget, private Ui::TForm5 {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
};
