// Writes the header of the app's two colour schemes, light and dark, as
// ColorScheme::fromSeed makes them from the theme's seed: the seed is fixed,
// so the program takes them from the header instead of working them out again
// at every start. Run by the build: write_theme_schemes <header>.
#include "shared/theme/color_scheme.h"
#include "shared/theme/theme.h"

#include <QSaveFile>
#include <QString>

#include <cstdio>

namespace {

QByteArray schemeTable(const char* name, const qm::theme::ColorScheme& scheme)
{
    QByteArray out = "inline constexpr QRgba64 " + QByteArray(name) + "[] = {\n";
    for (const auto role : qm::theme::kSchemeColors) {
        const QRgba64 c = (scheme.*role).rgba64();
        out += QStringLiteral("    QRgba64::fromRgba64(0x%1, 0x%2, 0x%3, 0x%4),\n")
                   .arg(c.red(), 4, 16, QLatin1Char('0'))
                   .arg(c.green(), 4, 16, QLatin1Char('0'))
                   .arg(c.blue(), 4, 16, QLatin1Char('0'))
                   .arg(c.alpha(), 4, 16, QLatin1Char('0'))
                   .toLatin1();
    }
    return out + "};\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <header to write>\n", argv[0]);
        return 2;
    }
    using qm::theme::ColorScheme;
    const QColor seed = QColor::fromRgba(qm::theme::named::seed);
    QByteArray header =
        "// Written by the build (tools/theme-schemes): ColorScheme::fromSeed of the\n"
        "// theme's seed, light and dark, colour for colour in the order of kSchemeColors.\n"
        "#pragma once\n\n#include <QRgba64>\n\nnamespace qm::theme::built {\n\n";
    header += schemeTable("lightScheme", ColorScheme::fromSeed(seed, false));
    header += "\n";
    header += schemeTable("darkScheme", ColorScheme::fromSeed(seed, true));
    header += "\n} // namespace qm::theme::built\n";
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size() || !file.commit()) {
        std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[1], qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}
