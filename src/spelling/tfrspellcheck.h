#pragma once

#include <QDialog>

#include "ui_tfrspellcheck.h"

// Its controls are its fields, as laid out in its .ui file.
class TfrSpellCheck : public QDialog, public Ui::TfrSpellCheck {
    Q_OBJECT
public:
    explicit TfrSpellCheck(QWidget* parent = nullptr);
};
