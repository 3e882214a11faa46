#pragma once

#include <QWidget>

#include "ui_tform2.h"

// Its controls are its fields, as laid out in its .ui file.
class TForm2 : public QWidget, public Ui::TForm2 {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
};
