#pragma once

#include <QWidget>

#include "ui_tform5.h"

// Its controls are its fields, as laid out in its .ui file.
class TForm5 : public QWidget, public Ui::TForm5 {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
};
