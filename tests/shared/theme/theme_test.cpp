/*
 * Checks the look of the app and the ways to leave or refresh a page, in many places by drawing
 * real widgets and reading pixels back. Theme tests take the two built schemes, switch between
 * them through a ThemeController, and compare the application palette, widget palettes and style
 * sheets with the scheme expected. Colour tests measure contrast ratio and hue distance. The
 * application palette and the desktop reader are shared by the whole process, so what one test
 * leaves there is seen by the next. Shortcut tests send key and mouse events to a window and count
 * the callbacks.
 */
#include "shared/navigation/back_shortcut.h"
#include "shared/theme/theme_controller.h"
#include "shared/widgets/bottom_sheet.h"
#include "shared/widgets/snack_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QShortcut>
#include <QStyleOptionComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionButton>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace qm;
using namespace qm::theme;

TEST(AppThemeMode, TextForm)
{
    EXPECT_EQ(toString(AppThemeMode::system), "AppThemeMode.system");
    EXPECT_EQ(toString(AppThemeMode::light), "AppThemeMode.light");
    EXPECT_EQ(toString(AppThemeMode::dark), "AppThemeMode.dark");
}

TEST(AppTheme, LightAndDarkComeFromTheSameSeed)
{
    const ColorScheme& light = appTheme().colors;
    const ColorScheme& dark = appDarkTheme().colors;
    EXPECT_FALSE(light.dark);
    EXPECT_TRUE(dark.dark);
    // Both primaries are blue; the light one is darker than the dark one.
    for (const QColor& c : {light.primary, dark.primary}) {
        // Both bounds are strict, so hues from 191 to 224 degrees pass as blue.
        EXPECT_GT(c.hue(), 190);
        EXPECT_LT(c.hue(), 225);
    }
    EXPECT_LT(relativeLuminance(light.primary), relativeLuminance(dark.primary));
    // Relative luminance runs from 0 for black to 1 for white, so the light page must be almost
    // white and the dark one almost black.
    EXPECT_GT(relativeLuminance(light.surface), 0.9);
    EXPECT_LT(relativeLuminance(dark.surface), 0.02);
    // Text on every main role stays readable (contrast of 4.5 or more).
    const auto contrast = contrastRatio;
    for (const ColorScheme* s : {&light, &dark}) {
        EXPECT_GE(contrast(s->primary, s->onPrimary), 4.5);
        EXPECT_GE(contrast(s->surface, s->onSurface), 4.5);
        EXPECT_GE(contrast(s->surface, s->onSurfaceVariant), 4.5);
        EXPECT_GE(contrast(s->error, s->onError), 4.5);
    }
}

// The app's schemes are written down when the program is built; they are
// those the seed gives, colour for colour, in both looks.
TEST(AppTheme, BothSchemesAreTheSeedsColourForColour)
{
    for (const bool dark : {false, true}) {
        const ColorScheme& built = (dark ? appDarkTheme() : appTheme()).colors;
        const ColorScheme computed = ColorScheme::fromSeed(QColor::fromRgba(named::seed), dark);
        EXPECT_EQ(built.dark, dark);
        for (size_t i = 0; i < std::size(kSchemeColors); ++i) {
            // kSchemeColors holds pointers to ColorScheme members, so one index reads the same
            // colour from both schemes.
            const QColor& b = built.*kSchemeColors[i];
            const QColor& c = computed.*kSchemeColors[i];
            // The failure text prints 16 bits per channel, because colours that differ only in the
            // lower bits would look alike as ordinary 8-bit hex.
            EXPECT_EQ(b, c) << (dark ? "dark" : "light") << " scheme, colour " << i << ": " << std::hex
                            << quint64(b.rgba64()) << " against " << quint64(c.rgba64());
        }
    }
}

TEST(ThemeController, FollowsTheModeAndTheDesktopAndFadesTheChange)
{
    ThemeController controller;
    // Fixes the desktop's side to light, so the result does not depend on the machine that runs
    // the test.
    controller.setSystemDark(false);
    controller.apply();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), appTheme().colors.surface);

    // The window is shown before the switch, as the fade is looked for among its children.
    QWidget window;
    window.resize(200, 100);
    window.show();

    controller.setMode(AppThemeMode::dark);
    EXPECT_TRUE(controller.dark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), appDarkTheme().colors.surface);
    EXPECT_TRUE(currentTheme().dark());
    auto* fade = window.findChild<QPropertyAnimation*>("crossFadeAnimation");
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->duration(), 200);
    // Jumps to the end of the 200 ms instead of waiting for them to pass.
    fade->setCurrentTime(200);

    // In system mode the desktop's last known value decides: light from the start, then dark as
    // soon as setSystemDark(true) comes, without another setMode. Choosing light afterwards
    // overrides that dark desktop.
    controller.setMode(AppThemeMode::system);
    EXPECT_FALSE(controller.dark());
    controller.setSystemDark(true);
    EXPECT_TRUE(controller.dark());
    controller.setMode(AppThemeMode::light);
    EXPECT_FALSE(controller.dark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), appTheme().colors.surface);
}

// A widget that took a role's colour once, in a palette or a style sheet,
// shows the role's colour of each new theme after a switch, both ways; a
// colour of its own (white, a brand colour) stays.
TEST(ThemeController, ColoursWidgetsKeptOfTheOldThemeFollowASwitch)
{
    ThemeController controller;
    controller.setMode(AppThemeMode::light);
    controller.apply();
    const ColorScheme& light = appTheme().colors;
    const ColorScheme& dark = appDarkTheme().colors;
    struct Case {
        ColorRole role;
        qreal alpha;
    };
    // Roles at full and at half opacity: a colour made from a role with an alpha of 0.5 has to
    // follow the switch as well, and keep that alpha.
    const Case cases[] = {{&ColorScheme::onSurfaceVariant, 1},     {&ColorScheme::surfaceContainerHighest, 1},
                          {&ColorScheme::outline, 1},              {&ColorScheme::primary, 0.5},
                          {&ColorScheme::surfaceContainer, 0.5},   {&ColorScheme::primaryContainer, 1},
                          {&ColorScheme::onPrimaryContainer, 1},   {&ColorScheme::error, 1}};
    QWidget window;
    std::vector<std::pair<QLabel*, QLabel*>> labels; // palette, style sheet
    for (const Case& c : cases) {
        auto* byPalette = new QLabel(QStringLiteral("a"), &window);
        QPalette p = byPalette->palette();
        // Takes the light colour as a plain value, as a widget does that sets itself up once;
        // nothing in the palette ties it to the role.
        p.setColor(QPalette::WindowText, withAlpha(light.*c.role, c.alpha));
        byPalette->setPalette(p);
        auto* bySheet = new QLabel(QStringLiteral("b"), &window);
        const QColor sheetColour = withAlpha(light.*c.role, c.alpha);
        // HexArgb writes the alpha too, as #AARRGGBB, which is the form searched for in the sheet
        // after the switch.
        bySheet->setStyleSheet(QStringLiteral("QLabel { background: %1; }").arg(sheetColour.name(QColor::HexArgb)));
        labels.emplace_back(byPalette, bySheet);
    }
    auto* fixed = new QLabel(QStringLiteral("c"), &window);
    // Neither of these colours may be replaced, so the sheet has to stay the same character for
    // character.
    fixed->setStyleSheet(QStringLiteral("QLabel { color: #ffffff; background: rgba(37,211,102,255); }"));
    // The way back to light is a separate case: it starts from colours that the first switch put
    // in, not from those set above.
    for (const bool toDark : {true, false}) {
        controller.setMode(toDark ? AppThemeMode::dark : AppThemeMode::light);
        const ColorScheme& now = toDark ? dark : light;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const QColor want = withAlpha(now.*cases[i].role, cases[i].alpha);
            EXPECT_EQ(labels[i].first->palette().color(QPalette::WindowText), want) << "case " << i << ", dark " << toDark;
            EXPECT_TRUE(labels[i].second->styleSheet().contains(want.name(QColor::HexArgb)))
                << "case " << i << ", dark " << toDark << ": " << labels[i].second->styleSheet().toStdString();
        }
        EXPECT_EQ(fixed->styleSheet(), "QLabel { color: #ffffff; background: rgba(37,211,102,255); }");
    }
}

// Check boxes and radio buttons stand out from the page in both themes
// (3:1), ticked and unticked, as the app's style draws them.
TEST(AppStyle, IndicatorsStandOutInBothThemes)
{
    ThemeController controller;
    for (const bool dark : {false, true}) {
        controller.setMode(dark ? AppThemeMode::dark : AppThemeMode::light);
        controller.apply();
        const QColor page = currentTheme().colors.surface;
        for (const auto element : {QStyle::PE_IndicatorCheckBox, QStyle::PE_IndicatorRadioButton})
            for (const bool on : {false, true}) {
                // Leaves one pixel of page on each side of the 18 by 18 indicator.
                QImage image(20, 20, QImage::Format_RGB32);
                image.fill(page);
                QStyleOptionButton option;
                option.rect = QRect(1, 1, 18, 18);
                option.palette = QApplication::palette();
                option.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
                {
                    // The inner block ends the painter before the pixels are read.
                    QPainter painter(&image);
                    QApplication::style()->drawPrimitive(element, &option, &painter);
                }
                // The strongest pixel counts, as outlines are thin and their edges blend into the
                // page. A colour has a ratio of 1 with itself, so an indicator that draws nothing
                // stays at 1 and fails.
                double strongest = 1;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x)
                        strongest = std::max(strongest, contrastRatio(QColor::fromRgb(image.pixel(x, y)), page));
                EXPECT_GE(strongest, 3.0) << "dark " << dark << ", element " << int(element) << ", ticked " << on;
            }
    }
}

// Theme "system" follows the desktop while the program runs: each theme change
// the platform reports (to the windows) makes the controller read the desktop.
TEST(ThemeController, FollowsTheDesktopsChangeWhileRunning)
{
    bool desktopDark = false;
    // The reader belongs to the class, not to one controller, and refers to a local variable, so
    // it must be replaced before this test returns; the last line does so with an empty function.
    ThemeController::setSystemSchemeReader([&desktopDark] { return desktopDark; });
    ThemeController controller;
    controller.apply();
    QWidget window;
    window.resize(200, 100);
    window.show();
    // The event below is sent to the window's handle, which exists once the window has been shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto platformReports = [&] {
        QEvent change(QEvent::ThemeChange);
        QCoreApplication::sendEvent(window.windowHandle(), &change);
    };

    desktopDark = true;
    platformReports();
    // Waits up to two seconds, since the controller need not act while the event is being
    // delivered.
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.dark(); }, 2000));
    EXPECT_TRUE(currentTheme().dark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), appDarkTheme().colors.surface);

    // A chosen mode wins; the desktop is still followed for when "system" returns.
    controller.setMode(AppThemeMode::light);
    desktopDark = false;
    platformReports();
    // The chosen mode hides the change from the palette, so this gives the report a moment to be
    // handled before the stored value is read.
    QTest::qWait(50);
    EXPECT_FALSE(controller.systemDark());
    EXPECT_FALSE(controller.dark());
    desktopDark = true;
    platformReports();
    // The desktop's value and the look are checked apart: systemDark turns true while dark stays
    // false, until system mode is chosen again and takes the value over at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.systemDark(); }, 2000));
    EXPECT_FALSE(controller.dark());
    controller.setMode(AppThemeMode::system);
    EXPECT_TRUE(controller.dark());
    ThemeController::setSystemSchemeReader({});
}

// Reading the desktop's own scheme leaves the application's palette as it was.
TEST(ThemeController, ReadingTheDesktopKeepsTheThemesPalette)
{
    ThemeController controller;
    controller.setMode(AppThemeMode::dark);
    controller.apply();
    // Kept before the read, which must not leave the platform's light palette in place of the dark
    // one.
    const QColor ours = QApplication::palette().color(QPalette::Window);
    // The offscreen platform's palette is a light one.
    EXPECT_FALSE(ThemeController::readSystemDark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ours);
    // Puts the shared palette back to the light theme for the tests that follow.
    controller.setMode(AppThemeMode::light);
}

TEST(AppTheme, AScrollBarsHandleStandsOutFromItsTrackInBothSchemesAndOrientations)
{
    const auto contrast = contrastRatio;
    for (const AppTheme* t : {&appTheme(), &appDarkTheme()}) {
        for (Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
            SCOPED_TRACE(std::string(t->dark() ? "dark " : "light ") + (orientation == Qt::Horizontal ? "horizontal" : "vertical"));
            QWidget page;
            // The theme is put on the page itself, not on the application, so both schemes can be
            // drawn without a controller.
            page.setPalette(t->palette());
            page.setAutoFillBackground(true);
            page.setStyleSheet(t->styleSheet());
            page.resize(240, 240);
            auto* bar = new QScrollBar(orientation, &page);
            // The handle's share of the track is the page step over range plus page step: 100 /
            // (300 + 100) = 1/4, which is 50 of the 200 pixels.
            bar->setRange(0, 300);
            bar->setPageStep(100);
            bar->setValue(0);
            const int thickness = AppTheme::scrollBarThickness;
            bar->setGeometry(orientation == Qt::Horizontal ? QRect(0, 0, 200, thickness) : QRect(0, 0, thickness, 200));
            // Scrolled to the start: the handle fills the first quarter, the rest is track.
            const auto along = [&](int at) {
                // The sample lies on the bar's centre line, at the given distance from its start.
                const QPoint p = orientation == Qt::Horizontal ? QPoint(at, thickness / 2) : QPoint(thickness / 2, at);
                return page.grab().toImage().pixelColor(p);
            };
            // At value 0 the handle covers about 0 to 50, so 20 hits it and 180 hits the track; at
            // the maximum it covers about 150 to 200 and the two swap.
            const QColor handle = along(20), track = along(180);
            EXPECT_GE(contrast(handle, track), 1.7) << handle.name().toStdString() << " on " << track.name().toStdString();
            if (t->dark())
                EXPECT_GT(relativeLuminance(handle), relativeLuminance(track));
            else
                EXPECT_LT(relativeLuminance(handle), relativeLuminance(track));
            // Scrolled to the end, the handle is drawn there instead.
            bar->setValue(bar->maximum());
            EXPECT_EQ(along(180), handle);
            EXPECT_EQ(along(20), track);
        }
    }
}

TEST(AppTheme, ACompactedStyleSheetReadsTheSame)
{
    // Each pair gives a loose sheet and its compact form. Blanks go around braces, commas and
    // semicolons and after a property's colon, but one between the parts of a value, as in 1px
    // solid, has to stay or the value would change.
    const std::pair<const char*, const char*> cases[] = {
        {"QLabel { color: red; }", "QLabel{color:red;}"},
        {"A , B { border: 1px solid #fff ; }", "A,B{border:1px solid #fff;}"},
        {"QPushButton[qmButton=\"text\"]:focus { padding: 0 10px; }", "QPushButton[qmButton=\"text\"]:focus{padding:0 10px;}"},
        {"QScrollBar::add-line, QScrollBar::sub-line { width: 0; }", "QScrollBar::add-line,QScrollBar::sub-line{width:0;}"},
        // A descendant and a descendant's pseudo-state keep their blank.
        {"QWidget QLabel {x:y}", "QWidget QLabel{x:y}"},
        {"QWidget :hover {x:y}", "QWidget :hover{x:y}"},
        // Quoted text is kept as it is.
        {"QLabel { font-family: \"A , B\"; }", "QLabel{font-family:\"A , B\";}"},
        {"QLabel[t='a : b'] { x: y; }", "QLabel[t='a : b']{x:y;}"},
        {"", ""},
    };
    for (const auto& [loose, compact] : cases)
        EXPECT_EQ(compactStyleSheet(QString::fromUtf8(loose)), QString::fromUtf8(compact)) << loose;

    // The application's sheet, loosened again, draws its widgets to the same
    // pixel as the compacted one.
    for (const AppTheme* t : {&appTheme(), &appDarkTheme()}) {
        SCOPED_TRACE(t->dark() ? "dark" : "light");
        const QString sheet = t->styleSheet();
        QString loose = sheet;
        // Blanks are added only where compacting takes them away. The assertion below makes sure
        // that the text did change, or the comparison would prove nothing.
        loose.replace(u'{', QStringLiteral(" { ")).replace(u';', QStringLiteral("; ")).replace(u',', QStringLiteral(", "));
        loose.replace(u'}', QStringLiteral(" } "));
        ASSERT_NE(loose, sheet);
        // Getting the exact sheet back also shows that the application's sheet is already in
        // compact form.
        EXPECT_EQ(compactStyleSheet(loose), sheet);
        // Builds the same column afresh for each sheet, so only the text of the sheet differs
        // between the two images.
        const auto draw = [&](const QString& s) {
            QWidget page;
            page.setPalette(t->palette());
            page.setAutoFillBackground(true);
            page.setStyleSheet(s);
            auto* column = new QVBoxLayout(&page);
            for (const auto kind : {ButtonKind::filled, ButtonKind::outlined, ButtonKind::text, ButtonKind::destructive}) {
                auto* button = new QPushButton(QStringLiteral("Send"), &page);
                styleButton(button, kind);
                column->addWidget(button);
            }
            column->addWidget(new QLineEdit(QStringLiteral("ana@demo.test"), &page));
            auto* combo = new QComboBox(&page);
            combo->addItem(QStringLiteral("Uno"));
            column->addWidget(combo);
            auto* progress = new QProgressBar(&page);
            progress->setValue(40);
            column->addWidget(progress);
            auto* bar = new QScrollBar(Qt::Horizontal, &page);
            bar->setRange(0, 300);
            column->addWidget(bar);
            page.resize(320, 480);
            return page.grab().toImage();
        };
        // The image comparison covers what the text comparison cannot: that the added blanks mean
        // nothing to Qt's own parser.
        EXPECT_EQ(draw(loose), draw(sheet));
    }
}

TEST(AppTheme, FieldsOfAFormLineUp)
{
    for (const AppTheme* t : {&appTheme(), &appDarkTheme()}) {
        SCOPED_TRACE(t->dark() ? "dark" : "light");
        QWidget page;
        page.setPalette(t->palette());
        page.setAutoFillBackground(true);
        page.setStyleSheet(t->styleSheet());
        auto* layout = new QVBoxLayout(&page);
        auto* text = new QLineEdit(QStringLiteral("Bogotá"), &page);
        auto* combo = new QComboBox(&page);
        // Longer than the field, so the text would run into the arrow if its slot were not kept
        // free.
        combo->addItem(QStringLiteral("Una opción de nombre largo que no cabe entera en el campo"));
        auto* plainLine = new QLineEdit(QStringLiteral("Asunto"), &page);
        // This field and the body below drop their frame through the widget's own property; the
        // theme's sheet has to respect that although it frames other fields.
        plainLine->setFrame(false);
        auto* plainBody = new QPlainTextEdit(QStringLiteral("Cuerpo"), &page);
        plainBody->setFrameShape(QFrame::NoFrame);
        for (QWidget* w : {static_cast<QWidget*>(text), static_cast<QWidget*>(combo), static_cast<QWidget*>(plainLine),
                           static_cast<QWidget*>(plainBody)})
            layout->addWidget(w);
        page.resize(320, 400);
        page.show();
        // Lets the layout give the widgets their sizes before heights and pixels are read.
        QCoreApplication::processEvents();

        // A drop-down stands as tall as the text field beside it, and its text
        // ends before the arrow's slot.
        EXPECT_NEAR(combo->height(), text->height(), 2);
        EXPECT_GE(combo->height(), AppTheme::fieldHeight);
        QStyleOptionComboBox option;
        // Asks the style where the parts of the combo box lie, with an option that carries the
        // real widget's rectangle and state.
        option.initFrom(combo);
        option.editable = false;
        const QRect textRect = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
        EXPECT_LE(textRect.right(), arrow.left());
        EXPECT_GE(arrow.width(), 16);

        // A field asked to have no frame draws none (no line at its edges).
        const QImage shot = page.grab().toImage();
        // Two pixels in from the bottom right corner lies in the layout's margin, so this is the
        // plain page colour.
        const QColor ground = shot.pixelColor(page.width() - 2, page.height() - 2);
        for (QWidget* w : {static_cast<QWidget*>(plainLine), static_cast<QWidget*>(plainBody)}) {
            // The middle of the left edge, and after it the middle of the top edge, are points
            // that a frame would cross.
            const QPoint mid = w->geometry().topLeft() + QPoint(0, w->height() / 2);
            EXPECT_EQ(shot.pixelColor(mid), ground) << w->metaObject()->className();
            EXPECT_EQ(shot.pixelColor(w->geometry().topLeft() + QPoint(w->width() / 2, 0)), ground)
                << w->metaObject()->className();
        }
        // The framed field does draw its frame.
        EXPECT_NE(shot.pixelColor(text->geometry().topLeft() + QPoint(0, text->height() / 2)), ground);
    }
}

namespace {

// Hue in degrees on the colour wheel, or none for a grey. Colours keep their
// CIELAB hue, which drifts a little on the HSV wheel as they darken or lighten.
std::optional<double> hueOf(const QColor& c)
{
    // hsvHueF gives -1 for a colour without hue and otherwise a fraction of the full circle: 0.5
    // becomes 180 degrees.
    return c.hsvHueF() < 0 ? std::nullopt : std::optional<double>(c.hsvHueF() * 360.0);
}

// Takes the shorter way round the wheel, for angles within one turn: 350 and 10 differ by 340, and
// 360 - 340 = 20 is returned. Without this, reds on either side of 0 would count as far apart.
double hueDistance(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::min(d, 360.0 - d);
}

} // namespace

TEST(ProductColours, ReadAsTextOnEverySurfaceOfBothThemesKeepingTheirHue)
{
    // The fixed colours text is drawn in: brand, WhatsApp, status greens,
    // reds and ambers (the sales views' own among them).
    const QRgb colours[] = {named::seed,  named::whatsappGreen, named::green, named::green800, named::red,
                            named::amber, named::amber800,      named::offlineOrange, named::snackError,
                            named::snackSuccess, 0xFF198754, 0xFFDC3545, 0xFFB7791F, 0xFF0D6EFD};
    for (const AppTheme* t : {&appTheme(), &appDarkTheme()}) {
        const ColorScheme& c = t->colors;
        for (QRgb rgb : colours) {
            const QColor product = QColor::fromRgba(rgb);
            const QColor text = readableText(product, *t);
            SCOPED_TRACE((t->dark() ? "dark " : "light ") + product.name().toStdString() + " as " + text.name().toStdString());
            // Starts at 21, the highest contrast there is (black on white), and falls to that of
            // the worst surface.
            double least = 21;
            for (const QColor& surface : {c.surface, c.surfaceContainerLowest, c.surfaceContainerLow, c.surfaceContainer,
                                          c.surfaceContainerHigh, c.surfaceContainerHighest})
                least = std::min(least, contrastRatio(text, surface));
            EXPECT_GE(least, textContrast);
            // A colour that came back unchanged has no adjustment to measure, and may lie well
            // above the minimum, so the limits below do not apply to it.
            if (text == product)
                continue;
            // Changed only as far as needed: darker on the light theme, lighter on the dark one.
            EXPECT_LT(least, textContrast + 0.6);
            if (t->dark())
                EXPECT_GT(relativeLuminance(text), relativeLuminance(product));
            else
                EXPECT_LT(relativeLuminance(text), relativeLuminance(product));
            // Asserted first, because the next line reads the optional, which a grey would leave
            // empty.
            ASSERT_TRUE(hueOf(text));
            // The 18 degrees leave room for the hue drift described at hueOf, while a change to
            // another colour family would exceed them.
            EXPECT_LT(hueDistance(*hueOf(text), *hueOf(product)), 18.0);
        }
    }
    // A colour that reads already is kept as it is.
    EXPECT_EQ(readableText(QColor(0xFF0D47A1), appTheme()), QColor(0xFF0D47A1));
    // The constructor that takes such a number ignores the alpha byte and gives an opaque colour.
    EXPECT_EQ(readableText(QColor(0xFF81C784), appDarkTheme()), QColor(0xFF81C784));
}

TEST(ProductColours, FillsUnderWhiteAndTranslucentInk)
{
    // WhatsApp's green under white text: darkened, still green.
    const QColor green = QColor::fromRgba(named::whatsappGreen);
    // Here the background is the fixed side: white stays and the green is moved until it reads.
    const QColor fill = readableOn(green, QColor(Qt::white));
    EXPECT_GE(contrastRatio(Qt::white, fill), textContrast);
    // The ceiling matters as much as the floor: plain black would pass the first check but be far
    // darker than needed.
    EXPECT_LT(contrastRatio(Qt::white, fill), textContrast + 0.6);
    EXPECT_LT(hueDistance(*hueOf(fill), *hueOf(green)), 18.0);
    // A translucent ink is judged as it shows over its background, and comes back opaque.
    const QColor soft = readableOn(withAlpha(Qt::white, 0.7), QColor(0xFF0079BF));
    // Without an opaque result the ink would be blended a second time when drawn, and its contrast
    // would no longer be the one measured.
    EXPECT_EQ(soft.alpha(), 255);
    EXPECT_GE(contrastRatio(soft, QColor(0xFF0079BF)), textContrast);
    // Black at 153 / 255 = 0.6 over white leaves 0.4 of 255, which is 102 in each channel.
    EXPECT_EQ(composited(QColor(0, 0, 0, 153), Qt::white), QColor(102, 102, 102));
    // No tone of the hue reads on a mid grey at 21:1: the end of the scale.
    EXPECT_EQ(readableOn(QColor(0xFF336699), QColor(Qt::white), 21.0), QColor(Qt::black));
}

TEST(ProductColours, ColumnTintsHaveDarkTintsUnderTheDarkCards)
{
    // The palette of column colours: light tints.
    const QRgb tints[] = {0xFFD4EDDA, 0xFFFFF3CD, 0xFFFFE5D0, 0xFFF8D7DA, 0xFFE2D4F0,
                          0xFFD4E7F5, 0xFFD1ECF1, 0xFFE8F5D8, 0xFFF8D7E8, 0xFFE2E3E5};
    const QColor card = appDarkTheme().colors.surfaceContainerHigh;
    for (QRgb rgb : tints) {
        const QColor tint = QColor::fromRgba(rgb);
        const QColor dark = darkTint(tint);
        SCOPED_TRACE(tint.name().toStdString() + " as " + dark.name().toStdString());
        // The dark tint is held between two limits: dark enough for white text at 7:1, yet 1.3:1
        // away from the card colour, which is dark as well.
        EXPECT_GE(contrastRatio(Qt::white, dark), 7.0);
        EXPECT_GE(contrastRatio(dark, card), 1.3) << "the cards stand out from the column";
        // Near-greys are left out, as their hue hardly means anything. 0xFFE2E3E5 is one: its
        // channels span 3 of at most 229, a saturation of about 0.013, below the 0.05 asked for.
        if (const auto hue = hueOf(tint); hue && tint.hsvSaturationF() > 0.05) {
            EXPECT_LT(hueDistance(*hueOf(dark), *hue), 18.0);
        }
    }
}

TEST(BackShortcut, OnlyMetaEnterPressedGoesBack)
{
    struct Row {
        int key;
        Qt::KeyboardModifiers mods;
        bool autoRepeat;
        QEvent::Type type;
        bool back;
    };
    // Meta has to stand alone with Return or Enter. The keypad's Enter brings KeypadModifier
    // along, which must not count as an extra modifier, while Shift, Control and Alt do.
    // Auto-repeat and key release are refused too, or one long press could go back more than once.
    const Row rows[] = {
        {Qt::Key_Return, Qt::MetaModifier, false, QEvent::KeyPress, true},
        {Qt::Key_Enter, Qt::MetaModifier | Qt::KeypadModifier, false, QEvent::KeyPress, true},
        {Qt::Key_Return, Qt::MetaModifier | Qt::ShiftModifier, false, QEvent::KeyPress, false},
        {Qt::Key_Return, Qt::MetaModifier | Qt::ControlModifier, false, QEvent::KeyPress, false},
        {Qt::Key_Return, Qt::MetaModifier | Qt::AltModifier, false, QEvent::KeyPress, false},
        {Qt::Key_Return, Qt::NoModifier, false, QEvent::KeyPress, false},
        {Qt::Key_Return, Qt::MetaModifier, true, QEvent::KeyPress, false},
        {Qt::Key_Return, Qt::MetaModifier, false, QEvent::KeyRelease, false},
        {Qt::Key_Space, Qt::MetaModifier, false, QEvent::KeyPress, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // The event is built by hand because auto-repeat and the release type have to be set for
        // single rows.
        QKeyEvent event(row.type, row.key, row.mods, QString(), row.autoRepeat);
        EXPECT_EQ(isBackShortcut(event), row.back);
    }
}

TEST(BackShortcut, CatchesTheShortcutAnywhereInItsWindow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    int backs = 0;
    // Held by pointer so that the test can destroy it while the window lives on.
    auto shortcut = std::make_unique<BackShortcut>(&window, [&backs] { ++backs; });

    QTest::keyClick(field, Qt::Key_Return, Qt::MetaModifier);
    EXPECT_EQ(backs, 1);
    // A plain letter still reaches the field, and Return without Meta does not go back.
    QTest::keyClick(field, Qt::Key_A);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(field->text(), "a");

    QWidget other;
    QTest::keyClick(&other, Qt::Key_Return, Qt::MetaModifier);
    EXPECT_EQ(backs, 1) << "another window is not watched";

    shortcut.reset();
    QTest::keyClick(field, Qt::Key_Return, Qt::MetaModifier);
    // Still 1, although the keys that counted at first are sent again: destroying the shortcut
    // ends the watching.
    EXPECT_EQ(backs, 1);
}

// A widget that takes Escape itself (a search that closes).
class TakesEscape : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Counts the Escapes that reached this widget, to prove that the key was delivered here and
    // not swallowed on the way.
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            ++escapes;
            // Accepting marks the key as used, and the back shortcut must then leave it alone.
            event->accept();
            return;
        }
        // Other keys keep the line edit's own handling.
        QLineEdit::keyPressEvent(event);
    }
};

TEST(BackShortcut, EscapeAltLeftAndTheMouseBackButtonLeaveWhenNothingElseTakesThem)
{
    QWidget window;
    window.resize(400, 300);
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* list = new QListWidget(&window);
    list->addItems({"uno", "dos"});
    auto* search = new TakesEscape(&window);
    layout->addWidget(field);
    layout->addWidget(list);
    layout->addWidget(search);
    window.show();
    int backs = 0;
    BackShortcut shortcut(&window, [&backs] { ++backs; });

    // The field and the list have no use for Escape, so it goes back from either; the count then
    // rises by one for each way of leaving, up to 5.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(backs, 1);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(backs, 2);
    QTest::keyClick(&window, Qt::Key_Escape); // nothing has the focus
    EXPECT_EQ(backs, 3);
    QTest::keyClick(field, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(backs, 4);
    // Mouse input on a list lands on its viewport, the child that covers the item area, not on the
    // list widget itself.
    QTest::mouseClick(list->viewport(), Qt::BackButton);
    EXPECT_EQ(backs, 5);

    // None of these four goes back: the search uses its Escape, plain Left belongs to the field,
    // Shift makes Escape another key, and a left click is for the list. The count therefore stays
    // at 5.
    QTest::keyClick(search, Qt::Key_Escape);
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Escape, Qt::ShiftModifier);
    QTest::mouseClick(list->viewport(), Qt::LeftButton);
    EXPECT_EQ(search->escapes, 1);
    EXPECT_EQ(backs, 5);

    // A message goes first, then the page.
    SnackBar::show(&window, "Guardado");
    // The first Escape removes the message and is used up by that; the second one goes back.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(SnackBar::current(&window), nullptr);
    EXPECT_EQ(backs, 5);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(backs, 6);

    // An open sheet closes on Escape and keeps the page.
    auto* sheet = new ui::BottomSheet(&window, new QLabel("Etiquetas"));
    // A QPointer turns null if the sheet is deleted on closing, so the last check holds for a
    // deleted sheet as well as for a hidden one.
    QPointer<ui::BottomSheet> open(sheet);
    // The mouse's back button over the sheet must not leave the page beneath it either; the count
    // of 6 below covers both this click and the Escape.
    QTest::mouseClick(sheet, Qt::BackButton, {}, QPoint(200, 10));
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(backs, 6);
    EXPECT_TRUE(!open || open->isHidden());
}

TEST(BackShortcut, F5WithTheFocusInNoPageRefreshesThePageUnderThePointer)
{
    QWidget window;
    window.resize(400, 300);
    auto* layout = new QHBoxLayout(&window);
    int refreshed[2] = {0, 0};
    QWidget* pages[2];
    for (int i = 0; i < 2; ++i) {
        pages[i] = new QWidget(&window);
        auto* inside = new QVBoxLayout(pages[i]);
        auto* list = new QListWidget(pages[i]);
        inside->addWidget(list);
        layout->addWidget(pages[i]);
        auto* reload = new QShortcut(QKeySequence::Refresh, pages[i]);
        // Limits each refresh to its own page, so an F5 sent to the window, which is outside both,
        // would by itself trigger neither.
        reload->setContext(Qt::WidgetWithChildrenShortcut);
        // The index is captured by value, since the loop variable is gone by the time the shortcut
        // fires.
        QObject::connect(reload, &QShortcut::activated, [&refreshed, i] { ++refreshed[i]; });
    }
    window.show();
    QApplication::setActiveWindow(&window);
    // Qt runs shortcuts only in the active window, so the test cannot go on before the activation
    // has happened.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    BackShortcut shortcut(&window, [] {});
    window.setFocus(); // as after going back: no widget of a page has the focus
    // Points at the second page, so that simply taking the first page found would be noticed.
    QCursor::setPos(pages[1]->mapToGlobal(pages[1]->rect().center()));
    // Makes sure that the position really hits this window; if another one covered it, the counts
    // below would say nothing about the pointer.
    ASSERT_EQ(QApplication::widgetAt(QCursor::pos())->window(), &window);

    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(refreshed[0], 0);
    EXPECT_EQ(refreshed[1], 1);
    // Sent to whichever widget holds the focus after the first F5. The count goes from 1 to 2, not
    // 3, so the page's own shortcut and the choice by pointer do not both act on one key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5); // now as usual, from the page
    EXPECT_EQ(refreshed[1], 2);
}
