#pragma once

#include <QWidget>

#include "ui_tform4.h"

// Its controls are its fields, as laid out in its .ui file.
class TForm4 : public QWidget, public Ui::TForm4 {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);
};
