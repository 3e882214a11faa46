// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include "info/modulehttpclient.h"
#include "ui_tform3.h"

// The update check window: "Проверить" fetches the update file from the program's website
// into memo3, "Скачать" opens the download address of its second line in the browser.
class TForm3 : public QWidget, private Ui::TForm3 {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    void Button2Click();
    void Button1Click();
    // Creation-time handler, run once at start-up.
    void FormCreate();

    // The HTTP client: its connection and cookies last from the first check to exit.
    vb::info::ModuleHttpClient IdHTTP1;

protected:
    void showEvent(QShowEvent* event) override;
};
