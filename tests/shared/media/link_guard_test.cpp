/*
 * Checks the guard against links whose visible text names one web host while the target leads to
 * another, and the lookup that collects a link's visible text from a rich-text document.
 */
#include "shared/media/link_guard.h"

#include <gtest/gtest.h>

#include <QTextDocument>

using namespace qm;

TEST(LinkGuard, TextNamingAnotherHostMisleads)
{
    const struct {
        const char* shown;
        const char* target;
        bool misleads;
    } cases[] = {
        {"https://bank.test/login", "https://evil.test/login", true},
        {"www.bank.test", "https://evil.test/", true},
        {"bank.test/clientes", "http://evil.test/", true},
        {"https://bank.test.evil.test/", "https://bank.test/", true},
        {"  https://BANK.test/a). ", "https://www.bank.test./b", false},
        {"https://bank.test", "https://bank.test/login?x=1", false},
        {"Ver propuesta", "https://evil.test/", false},
        {"haz clic en bank.test", "https://evil.test/", false},
        {"ana@bank.test", "https://evil.test/", false},
        {"https://bank.test", "mailto:ana@evil.test", false},
        {"", "https://evil.test/", false},
        {"https://xn--bnk-qla.test/", "https://bänk.test/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linkTextMisleads(QString::fromUtf8(c.shown), QUrl(QString::fromUtf8(c.target))), c.misleads)
            << c.shown << " -> " << c.target;
}

TEST(LinkGuard, AnchorTextJoinsTheLinksPieces)
{
    QTextDocument doc;
    // The bold tag splits the link's text into three pieces, yet a position inside the middle one
    // must yield all of them.
    doc.setHtml(QStringLiteral("<p>Entra en <a href=\"https://evil.test\">https://<b>bank</b>.test</a> hoy</p>"));
    const int inside = doc.toPlainText().indexOf(QStringLiteral("bank"));
    EXPECT_EQ(anchorTextAt(&doc, inside + 1), QStringLiteral("https://bank.test"));
    EXPECT_EQ(anchorTextAt(&doc, 2), QString()) << "no link there";
}
