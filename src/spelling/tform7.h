#pragma once

#include <QWidget>

#include "ui_tform7.h"

// Its controls are its fields, as laid out in its .ui file.
class TForm7 : public QWidget, public Ui::TForm7 {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);
    // Creation-time handler, run once at start-up.
    void FormCreate();
};
