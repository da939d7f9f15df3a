// Draws the glyph sheet of tests/conversion/glyphs.txt as a picture of lamps: each '#' a lit
// red lamp, each '.' a dark (silver) one, every glyph under its label, in the sheet's bands.
//   glyph_sheet_picture SHEET.txt OUT.png
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

#include "panel/colors.h"

namespace {

constexpr int GlyphRows = 7;
constexpr int Dots = 5;
constexpr int CellStride = 8;  // characters from one glyph to the next in a band line
constexpr int Lamp = 12;       // pixels from one lamp to the next
constexpr int Diameter = 10;
constexpr int GlyphGap = 18;  // pixels between two glyphs of a band
constexpr int LabelHeight = 20;
constexpr int BandGap = 14;
constexpr int Border = 16;

struct Band {
    QStringList labels;
    QStringList rows;  // seven lines, the glyphs side by side
};

// The bands of the sheet: after the heading, each band is a label line and seven dot lines,
// bands separated by a blank line.
QList<Band> ReadBands(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    QList<Band> bands;
    int i = static_cast<int>(lines.indexOf(QString())) + 1;
    while (i + GlyphRows < lines.size() && !lines[i].isEmpty()) {
        Band band;
        const QString& labels = lines[i];
        for (int at = 0; at < labels.size(); at += CellStride) band.labels << labels.mid(at, Dots).trimmed();
        band.rows = lines.mid(i + 1, GlyphRows);
        bands << band;
        i += GlyphRows + 2;
    }
    return bands;
}

int GlyphWidth()
{
    return Dots * Lamp;
}

int BandHeight()
{
    return LabelHeight + GlyphRows * Lamp;
}

void DrawBand(QPainter& painter, const Band& band, int top)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    painter.setFont(font);
    for (int g = 0; g < band.labels.size(); ++g) {
        const int left = Border + g * (GlyphWidth() + GlyphGap);
        painter.setPen(QColor(led::clBlack));
        painter.drawText(QRect(left, top, GlyphWidth(), LabelHeight), Qt::AlignLeft | Qt::AlignVCenter, band.labels[g]);
        painter.setPen(Qt::NoPen);
        for (int r = 0; r < GlyphRows; ++r) {
            const QString dots = band.rows.value(r).mid(g * CellStride, Dots);
            for (int c = 0; c < Dots; ++c) {
                const bool lit = c < dots.size() && dots[c] == QLatin1Char('#');
                painter.setBrush(QColor(lit ? led::clRed : led::LampOffColor));
                painter.drawEllipse(left + c * Lamp, top + LabelHeight + r * Lamp, Diameter, Diameter);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SHEET.txt OUT.png\n", argv[0]);
        return 2;
    }
    const QList<Band> bands = ReadBands(QString::fromLocal8Bit(argv[1]));
    if (bands.isEmpty()) {
        std::fprintf(stderr, "%s: no glyph bands in %s\n", argv[0], argv[1]);
        return 1;
    }
    int most = 0;
    for (const Band& band : bands) most = std::max(most, static_cast<int>(band.labels.size()));
    const int width = 2 * Border + most * GlyphWidth() + (most - 1) * GlyphGap;
    const int height = 2 * Border + static_cast<int>(bands.size()) * (BandHeight() + BandGap) - BandGap;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(led::clWhite));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int b = 0; b < bands.size(); ++b) DrawBand(painter, bands[b], Border + b * (BandHeight() + BandGap));
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
