#include "widgets/appearance.h"
#include "widgets/programstyle.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QDeadlineTimer>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QSemaphore>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QThread>
#include <QThreadPool>
#include <QTranslator>

#include <atomic>
#include <memory>

namespace {

QString cancelButtonText()
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text().remove(u'&');
}

// A vertical scroll bar as the panes have, in a state the mouse and the text give it.
struct ScrollBarCase {
    const char* what;
    int height;
    int maximum; // 0: nothing to scroll
    int value;
    QStyle::State state;
    QStyle::SubControls active; // under the mouse or pressed
    double pixelRatio;
    double opacity = 1.0; // of the painter
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver; // of the painter
};

class ScrollBar : public QScrollBar {
public:
    using QScrollBar::initStyleOption;
};

// The scroll bar of `c` painted by `style` over a ground of another colour, as it is painted
// within a window.
QImage paintedScrollBar(QStyle* style, const ScrollBarCase& c)
{
    ScrollBar bar;
    bar.setRange(0, c.maximum);
    bar.setPageStep(40);
    bar.setValue(c.value);
    bar.resize(bar.sizeHint().width(), c.height);
    QStyleOptionSlider option;
    bar.initStyleOption(&option);
    option.state = (option.state & ~(QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken)) | c.state;
    option.subControls = QStyle::SC_All;
    option.activeSubControls = c.active;
    QImage image(bar.size() * c.pixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(c.pixelRatio);
    image.fill(QColor(200, 40, 90));
    QPainter painter(&image);
    painter.setOpacity(c.opacity);
    painter.setCompositionMode(c.composition);
    style->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
    return image;
}

constexpr QStyle::State kEnabled = QStyle::State_Enabled;
const ScrollBarCase kScrollBars[] = {
    {"a pane's scroll bar with nothing to scroll", 545, 0, 0, kEnabled, {}, 1.0},
    {"a pane's scroll bar with its slider a third of the way down", 521, 300, 100, kEnabled, {}, 1.0},
    {"a scroll bar at the end of a long text", 545, 5000, 5000, kEnabled, {}, 1.0},
    {"a scroll bar with the mouse over its slider", 400, 100, 40, kEnabled | QStyle::State_MouseOver,
     QStyle::SC_ScrollBarSlider, 1.0},
    {"a scroll bar with its slider dragged", 400, 100, 60, kEnabled | QStyle::State_Sunken | QStyle::State_MouseOver,
     QStyle::SC_ScrollBarSlider, 1.0},
    {"a scroll bar with its lower arrow pressed", 400, 100, 60, kEnabled | QStyle::State_Sunken,
     QStyle::SC_ScrollBarAddLine, 1.0},
    {"a disabled scroll bar", 273, 100, 20, {}, {}, 1.0},
    {"a scroll bar one row taller than a band", vb::ProgramStyle::kBandRows + 1, 100, 50, kEnabled, {}, 1.0},
    {"a scroll bar shorter than a band", 60, 100, 0, kEnabled, {}, 1.0},
    {"a scroll bar on a screen of twice the pixel density", 301, 100, 30, kEnabled, {}, 2.0},
    {"a scroll bar on a screen of one and a half times the pixel density", 301, 100, 70, kEnabled, {}, 1.5},
    {"a scroll bar painted half transparent", 400, 100, 60, kEnabled, {}, 1.0, 0.5},
    {"a scroll bar multiplied into what is under it", 400, 100, 60, kEnabled, {}, 1.0, 1.0,
     QPainter::CompositionMode_Multiply},
};

} // namespace

TEST(ProgramStyle, IsTheStyleOfEveryWindow)
{
    // The test main sets the application up as the program does.
    EXPECT_NE(dynamic_cast<vb::ProgramStyle*>(QApplication::style()), nullptr);
}

TEST(ProgramStyle, PaintsEveryScrollBarInTheSamePixelsAsFusion)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    vb::ProgramStyle program;
    for (const ScrollBarCase& c : kScrollBars) {
        const QImage expected = paintedScrollBar(fusion.get(), c);
        const QImage painted = paintedScrollBar(&program, c);
        EXPECT_EQ(painted, expected) << c.what;
        // Fusion painted something, so the comparison means something.
        EXPECT_NE(expected.pixel(expected.width() / 2, expected.height() / 2), QColor(200, 40, 90).rgb()) << c.what;
    }
}

TEST(ProgramStyle, PaintsATallScrollBarWithoutWaitingForQtsThreadPool)
{
    // The pool's only thread is kept busy until the scroll bar has been painted: a fill handed to
    // the pool would wait for it, and the busy thread would give up after its deadline.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    std::atomic<bool> painted = false;
    std::atomic<bool> gaveUp = false;
    QSemaphore busy;
    pool->start([&] {
        busy.release();
        const QDeadlineTimer deadline(5000);
        while (!painted && !deadline.hasExpired())
            QThread::msleep(1);
        gaveUp = !painted;
    });
    busy.acquire();
    vb::ProgramStyle program;
    paintedScrollBar(&program, kScrollBars[1]);
    painted = true;
    pool->waitForDone();
    pool->setMaxThreadCount(threads);
    EXPECT_FALSE(gaveUp) << "a fill of the scroll bar went to the thread pool";
}

TEST(ProgramIcon, HasTheTwoSizesWindowsShowDrawnFromTheProgramsOwnImages)
{
    const QIcon icon = vb::programIcon();
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    // The blue of the icon's ground, not a blank image.
    const QImage small = icon.pixmap(16, 16).toImage();
    const QColor ground = small.pixelColor(8, 1);
    EXPECT_TRUE(ground.blue() > 120 && ground.red() < 80) << ground.name().toStdString();
}

TEST(QtTranslations, StandardDialogsSpeakRussianOnARussianDesktop)
{
    ASSERT_EQ(cancelButtonText(), QStringLiteral("Cancel")) << "the test runs with an English locale";
    QTranslator* russian = vb::installQtTranslations(*qApp, QLocale(QLocale::Russian, QLocale::Russia));
    ASSERT_NE(russian, nullptr) << "Qt's Russian translations (qt6-translations-l10n) are missing";
    EXPECT_EQ(cancelButtonText(), QStringLiteral("Отмена"));
    QCoreApplication::removeTranslator(russian);
    delete russian;
    EXPECT_EQ(cancelButtonText(), QStringLiteral("Cancel"));
}

TEST(QtTranslations, ALanguageQtHasNoTranslationForInstallsNothing)
{
    EXPECT_EQ(vb::installQtTranslations(*qApp, QLocale(QLocale::Yoruba)), nullptr);
    EXPECT_EQ(cancelButtonText(), QStringLiteral("Cancel"));
}
