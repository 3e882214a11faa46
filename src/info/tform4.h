// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "ui_tform4.h"

// The author window: the author's note, greyed, and "Закрыть".
class TForm4 : public QWidget, private Ui::TForm4 {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);

    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;
};
