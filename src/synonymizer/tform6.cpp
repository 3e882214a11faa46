#include "synonymizer/tform6.h"

#include "frame/failurebox.h"
#include "frame/windowset.h"

TForm6::TForm6(QWidget* parent) : QWidget(parent)
{
    setupUi(this);
    vb::WindowLook look;
    look.caption = QStringLiteral("Сининимайзер");
    look.size = QSize(801, 561);
    look.systemMenu = false;
    look.stayOnTop = true;
    look.icon = false;
    look.placement = vb::WindowLook::Placement::OverMainWindow;
    vb::applyWindowLook(this, look);

    QPalette red = Button2->palette();
    red.setColor(QPalette::ButtonText, QColor(255, 0, 0));
    Button2->setPalette(red);
    QPalette green = Button3->palette();
    green.setColor(QPalette::ButtonText, QColor(0, 128, 0));
    green.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0, 128, 0).lighter(170));
    Button3->setPalette(green);

    ComboBox1->addItems({QStringLiteral("Левое окно"), QStringLiteral("Правое окно")});
    ComboBox1->setText(QString());

    using vb::guarded;
    connect(ComboBox1, &QComboBox::editTextChanged, this, guarded([this] { ComboBox1Change(); }));
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, guarded([this] { Button3Click(); }));
}

void TForm6::FormCreate() {}

void TForm6::ComboBox1Change()
{
    if (!ComboBox1->text().isEmpty()) {
        Button1->setEnabled(true);
        Button3->setEnabled(true);
    }
}

void TForm6::Button1Click() {}
void TForm6::Button2Click() { hide(); }
void TForm6::Button3Click() {}
