// SPDX-License-Identifier: GPL-3.0-or-later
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
// menu. Its controls, laid out in tform1.ui, are its own (the generated form is a private base,
// so other code reaches only the two panes); its handlers only route each event to the code that
// serves it.
class TForm1 : public QMainWindow, private Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    // The two panes: the source on the left, the rewrite on the right.
    vb::PaneEdit* memo1() const { return Memo1; }
    vb::PaneEdit* memo2() const { return Memo2; }

    // Handlers, named after the control and the event they serve; each comment names the
    // menu item or control as the user sees it.
    void N4Click();               // menu "Файл", item "Сохранить как..."
    void Memo1KeyPress();         // a key typed in the left pane
    void Memo2KeyPress();         // a key typed in the right pane
    void Memo1Click();            // a click in the left pane
    void Memo2Click();            // a click in the right pane
    void Button1Click();          // button "Синонимайзер"
    void Button2Click();          // button "Синонимизация текстов "
    void ComboBox1Click();        // a pick in the checker list ("Проверка орфографии")
    void BitBtn1Click();          // button "В буфер" above the left pane
    void BitBtn2Click();          // button "В буфер" above the right pane
    void Button4Click();          // button "Wikipedia"
    void N5Click();               // menu "Файл", item "Выход"
    void N2Click();               // menu "Файл", item "Открыть"
    void N14Click();              // menu "Правка", item "Вырезать"
    void N15Click();              // menu "Правка", item "Копировать"
    void N16Click();              // menu "Правка", item "Вставить"
    void N17Click();              // menu "Правка", item "Выделить всё"
    void N19Click();              // menu "Правка", item "Шрифт..."
    void FindDialog1Find();       // find in the find dialog
    void ReplaceDialog1Find();    // find in the replace dialog
    void ReplaceDialog1Replace(); // replace or replace all in the replace dialog
    void N21Click();              // menu "Правка", item "Отменить"
    void N20Click();              // menu "Правка", item "Найти..."
    void N23Click();              // menu "Правка", item "Найти далее"
    void N24Click();              // menu "Правка", item "Заменить..."
    void N12Click();              // menu "О программе", item "Обновление"
    void N13Click();              // menu "О программе", item "Сайт программы"
    void N9Click();               // menu "О программе", item "Автор"
    void N10Click();              // menu "О программе", item "Справка"
    void N25Click();              // menu bar command "Анализ рерайта"

    // Dialogs of the window, built at their first use (building them costs more than the
    // rest of start-up); each keeps its settings and last choice between uses.
    vb::FontDialog* FontDialog1();
    QFileDialog* OpenDialog1();
    QFileDialog* SaveDialog1();
    vb::FindDialog* FindDialog1();
    vb::ReplaceDialog* ReplaceDialog1();

Q_SIGNALS:
    // A pane's text was opened from, or saved to, the file (the kept session notes the name).
    void paneFileNamed(vb::PaneEdit* pane, const QString& fileName);

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void connectCommands();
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
