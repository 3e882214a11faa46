#pragma once

#include <QMainWindow>

#include "ui_tform1.h"

class QFileDialog;
class QLabel;
class QUrl;

namespace vb {
class FindDialog;
class FontDialog;
class ReplaceDialog;
}

// The main window: two panes with their counters and "В буфер" buttons, the top row, the
// menu. Its controls are its fields, as laid out in tform1.ui; its handlers only route each
// event to the code that serves it.
class TForm1 : public QMainWindow, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // Handlers, named after the control and the event they serve.
    void N4Click();
    void Memo1KeyPress();
    void Memo2KeyPress();
    void Memo1Click();
    void Memo2Click();
    void Button1Click();
    void Button2Click();
    void ComboBox1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void Button4Click();
    void N5Click();
    void N2Click();
    void N14Click();
    void N15Click();
    void N16Click();
    void N17Click();
    void N19Click();
    void FindDialog1Find();
    void ReplaceDialog1Find();
    void ReplaceDialog1Replace();
    void N21Click();
    void N20Click();
    void N23Click();
    void N24Click();
    void N12Click();
    void N13Click();
    void N9Click();
    void N10Click();
    void N25Click();

    // Dialogs of the window, built at their first use (building them costs more than the
    // rest of start-up); each keeps its settings and last choice between uses.
    vb::FontDialog* FontDialog1();
    QFileDialog* OpenDialog1();
    QFileDialog* SaveDialog1();
    vb::FindDialog* FindDialog1();
    vb::ReplaceDialog* ReplaceDialog1();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void refreshCounter(vb::PaneEdit* pane, QLabel* label);
    // Shows the web panel and hands its browser the address.
    void showWebPanelOn(const QUrl& address);
    // The focused-pane rule: the left pane is tested and acted on, then, independently, the
    // right pane; with the focus elsewhere nothing happens. The test asks which control of
    // this window holds the focus: right after a modal dialog closes, the window may not be
    // active again yet, but the focus goes back to that control.
    template <class Action>
    void forFocusedPanes(Action action)
    {
        if (focusWidget() == Memo1)
            action(Memo1);
        if (focusWidget() == Memo2)
            action(Memo2);
    }
    vb::FontDialog* fontDialog_ = nullptr;
    QFileDialog* openDialog_ = nullptr;
    QFileDialog* saveDialog_ = nullptr;
    vb::FindDialog* findDialog_ = nullptr;
    vb::ReplaceDialog* replaceDialog_ = nullptr;
};
