#pragma once

#include <QWidget>

#include "ui_tform6.h"

// The synonymizer window: the dictionary on the left, the target choice, the pass and its
// result, and "ПРИМЕНИТЬ" to put the result into a pane of the main window.
class TForm6 : public QWidget, public Ui::TForm6 {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);

    void FormCreate();
    void ComboBox1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();
};
