// Asks Qt for an icon of the hicolor theme below ICON_DIR at the sizes a desktop draws it,
// once by its theme name and once from its SVG file, and prints the size of each pixmap:
//   icon_probe ICON_DIR NAME
// The theme's description (hicolor/index.theme) comes from the system's /usr/share/icons,
// as on a desktop.
// Exit status 0 if every pixmap has the size asked for, 1 otherwise. Without an SVG icon
// engine Qt falls back to the largest PNG of the theme and scales nothing up.
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdio>

namespace {

constexpr std::array Sizes = {16, 24, 32, 48, 64, 128, 256};

QString SizeText(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// Prints one line for the icon and tells whether every pixmap came out at its size.
bool ReportSizes(const char* label, const QIcon& icon)
{
    bool allSharp = true;
    QStringList sizes;
    for (const int side : Sizes) {
        const QSize asked(side, side);
        const QSize got = icon.pixmap(asked).size();
        sizes << QStringLiteral("%1 -> %2").arg(SizeText(asked), SizeText(got));
        allSharp = allSharp && got == asked;
    }
    std::printf("%s: %s\n", label, qPrintable(sizes.join(QStringLiteral(", "))));
    return allSharp;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_probe ICON_DIR NAME\n");
        return 2;
    }
    const QGuiApplication app(argc, argv);
    const QString iconDir = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    QIcon::setThemeSearchPaths({iconDir, QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    const QString svgFile = iconDir + QStringLiteral("/hicolor/scalable/apps/") + name + QStringLiteral(".svg");
    const bool themeSharp = ReportSizes("theme icon", QIcon::fromTheme(name));
    const bool svgSharp = ReportSizes("svg file", QIcon(svgFile));
    return themeSharp && svgSharp ? 0 : 1;
}
