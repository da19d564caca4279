/*
 * Puts an AutoHeightTextView into a resizable scroll area, changes one thing at a time that moves
 * its height, and checks that the view has grown or shrunk to fit its document. The steps share
 * one view and run in order, so each starts from the text, font and width the earlier ones left.
 * The same geometry check runs after the first layout and after each step.
 */
#include "shared/theme/theme.h"
#include "shared/widgets/auto_height_text_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace qm::ui {
namespace {

// The text area of the view holds the whole document: as tall as it, at the
// width it is laid out at.
void expectWhole(const AutoHeightTextView& view)
{
    // Rounded up, because the document's height can be fractional: 51.2 needs 52 pixels, and 51
    // would cut the last line.
    EXPECT_GE(view.viewport()->height(), int(std::ceil(view.document()->size().height())));
    EXPECT_NEAR(view.document()->textWidth(), view.viewport()->width(), 1.0);
}

TEST(AutoHeightTextView, FollowsItsDocumentWidthAndFontUnderTheAppsFieldStyle)
{
    // The app's style sheet gives text edits a field's border and padding.
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(theme::appTheme().styleSheet());

    QScrollArea area;
    area.setWidgetResizable(true);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* view = new AutoHeightTextView;
    column->addWidget(view);
    column->addStretch();
    area.setWidget(page);
    area.resize(400, 600);
    view->setHtml(QStringLiteral("<p>Perfecto, quedo atenta.</p>"));
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QCoreApplication::processEvents();
    expectWhole(*view);
    const int oneLine = view->height();
    EXPECT_GT(oneLine, 10);

    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Step> steps = {
        {"five paragraphs", [&] { view->setHtml(QStringLiteral("<p>uno</p><p>dos</p><p>tres</p><p>cuatro</p><p>cinco</p>")); }},
        {"narrower", [&] {
             // Sixty words of 8 characters, 480 in all, wrap onto several lines, so this step and
             // the next change the number of lines by width alone.
             view->setHtml(QString(QStringLiteral("palabra ")).repeated(60));
             area.resize(250, 600);
         }},
        {"wider", [&] { area.resize(700, 600); }},
        {"larger font", [&] {
             QFont f = view->font();
             f.setPixelSize(30);
             view->setFont(f);
         }},
        {"another document", [&] {
             auto* doc = new QTextDocument(view);
             doc->setPlainText(QStringLiteral("a\nb\nc"));
             view->setDocument(doc);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // Handling one layout request can post another, so the queue is run twice before anything
        // is measured.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        expectWhole(*view);
        EXPECT_EQ(view->heightForWidth(view->width()), view->height());
    }
    EXPECT_GT(view->height(), oneLine);
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    qApp->setStyleSheet(before);
}

} // namespace
} // namespace qm::ui
