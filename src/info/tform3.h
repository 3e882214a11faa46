#pragma once

#include <QWidget>

#include "ui_tform3.h"

// Its controls are its fields, as laid out in its .ui file.
class TForm3 : public QWidget, public Ui::TForm3 {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);
    // Creation-time handler, run once at start-up.
    void FormCreate();
};
