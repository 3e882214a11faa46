#pragma once

#include <QWidget>

#include "ui_tform6.h"

namespace vb {
class Pane;
}

// The synonymizer window: the dictionary on the left, the target choice, the pass and its
// result, and "ПРИМЕНИТЬ" to put the result into a pane of the main window.
class TForm6 : public QWidget, public Ui::TForm6 {
    Q_OBJECT
public:
    explicit TForm6(QWidget* parent = nullptr);
    // The main window's two panes, which the target choice names.
    void setPanes(vb::Pane* left, vb::Pane* right);

    void FormCreate();
    void ComboBox1Change();
    void Button1Click();
    void Button2Click();
    void Button3Click();

private:
    vb::Pane* leftPane_ = nullptr;
    vb::Pane* rightPane_ = nullptr;
};
