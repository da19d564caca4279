#include "features/email/widgets/mail_components.h"
#include "shared/widgets/view_helpers.h"

#include <gtest/gtest.h>

#include <QLabel>

using namespace qm;
using namespace qm::mail;

// Names, labels and headings come from the server: text that looks like
// markup shows as it is, never as rich text (which would also load the
// pictures it names).
TEST(ServerText, LabelsAndTooltipsShowMarkupAsText)
{
    const QString hostile = QStringLiteral("<b>VIP</b><img src=\"file:///etc/hostname\">");
    QWidget parent;
    QLabel* chip = makeMailLabelChip(EmailLabel{QStringLiteral("l1"), hostile, QStringLiteral("red")}, &parent);
    EXPECT_EQ(chip->textFormat(), Qt::PlainText);
    EXPECT_EQ(chip->text(), hostile);
    EXPECT_EQ(makeLabelChip(hostile, false, &parent)->textFormat(), Qt::PlainText);
    const EmptyFolder empty(ui::Icon::inbox, hostile);
    EXPECT_EQ(empty.findChild<QLabel*>()->textFormat(), Qt::PlainText);

    ElidedLabel name(hostile, 13, Qt::black);
    EXPECT_EQ(name.textFormat(), Qt::PlainText);
    EXPECT_FALSE(name.toolTip().contains(QStringLiteral("<img"))) << "the tooltip escapes it";
    EXPECT_TRUE(name.toolTip().contains(QStringLiteral("&lt;img")));
    EXPECT_EQ(ui::plainToolTip(QStringLiteral("Ana & Bruno")), QStringLiteral("Ana & Bruno")) << "plain text as it is";
}
