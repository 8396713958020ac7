// Draws the desktop program's pictures (banner, button glyphs, state icons, wait-window
// background) into desktop/images/. Run by scripts/draw-images; the PNG files are
// kept in the repository, so the build never runs this.

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <cstdio>
#include <functional>

namespace {

// Draws every picture of the desktop program into its own transparent PNG, always in the same
// order. main sets g_folder and creates the folder, then calls save once per picture. save gives
// each drawing lambda a fresh antialiased painter and writes the result under g_folder. The
// lambdas build glyphs from the shared shape helpers and the three palette colours, so changing a
// helper or colour alters every picture that uses it.
const QColor kTeal(0, 128, 128);
const QColor kDeepBlue(16, 58, 104);
const QColor kGold(232, 182, 48);

// Set in main before the first save; every output path is this folder, a slash and the picture
// name.
QString g_folder;

// Each picture starts fully transparent, so any pixel the lambda leaves unpainted stays
// see-through. A failed write only prints a message: the remaining pictures are still drawn, and
// the exit code stays 0.
void save(const QString& name, int w, int h, const std::function<void(QPainter&)>& draw) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p);
    // The painter is ended before the image is saved, so the saved file holds every stroke and the
    // image is no longer in use by an active painter.
    p.end();
    const QString path = g_folder + "/" + name;
    if (!image.save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// Sizes are in pixels, not points, so text keeps the same size in the image whatever the screen's
// resolution. Bold is the default, and the subtitles pass false.
QFont font(int pixels, bool bold = true) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// A sheet of paper with a folded corner, the base of several glyphs.
void sheet(QPainter& p, const QRectF& r, const QColor& fill = Qt::white) {
    // The cut corner is 30% of the width. For the 20-wide sheets, fold is 6, so the edge runs from
    // (right-6, top) to (right, top+6).
    const qreal fold = r.width() * 0.3;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(QPen(QColor(70, 70, 70), 1.2));
    p.setBrush(fill);
    p.drawPath(path);
    // A triangle closing the cut, painted grey over the page with the page's pen, so it looks like
    // the folded-back flap.
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(215, 215, 215));
    p.drawPath(corner);
}

// Spreads count lines evenly inside r, leaving a gap above the first and below the last. For a
// height of 12 and a count of 2, the lines sit at top+4 and top+8. Every odd-indexed line stops
// 30% of the width short, so the text looks ragged.
void lines(QPainter& p, const QRectF& r, int count, const QColor& color) {
    p.setPen(QPen(color, 1.6));
    for (int i = 0; i < count; ++i) {
        const qreal y = r.top() + (i + 1) * r.height() / (count + 1);
        p.drawLine(QPointF(r.left(), y), QPointF(r.right() - (i % 2) * r.width() * 0.3, y));
    }
}

// The outline is the fill darkened (factor 140), so one colour argument gives both the disc and
// its rim.
void badge(QPainter& p, const QPointF& c, qreal radius, const QColor& color) {
    p.setPen(QPen(color.darker(140), 1));
    p.setBrush(color);
    p.drawEllipse(c, radius, radius);
}

// The three points scale with s around c. The stroke is white, so the mark is meant to sit on a
// coloured badge.
void check(QPainter& p, const QPointF& c, qreal s, qreal width = 2.4) {
    p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    QPolygonF mark;
    mark << QPointF(c.x() - s * 0.45, c.y()) << QPointF(c.x() - s * 0.1, c.y() + s * 0.35)
         << QPointF(c.x() + s * 0.5, c.y() - s * 0.35);
    p.drawPolyline(mark);
}

// Two diagonals of a square of side s centred on c. With s 8 at (12,12), they run between (8,8)
// and (16,16).
void cross(QPainter& p, const QPointF& c, qreal s, qreal width = 2.4) {
    p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-s / 2, -s / 2), c + QPointF(s / 2, s / 2));
    p.drawLine(c + QPointF(s / 2, -s / 2), c + QPointF(-s / 2, s / 2));
}

// The stroke width of the exclamation mark is a ninth of the triangle's width. For the 16 by 15
// box at (15,15), the pen is about 1.8 px, the bar runs from y≈20.7 to 25.2, and the dot sits at
// y≈27.6.
void warningTriangle(QPainter& p, const QRectF& r) {
    QPolygonF t;
    t << QPointF(r.center().x(), r.top()) << r.bottomRight() << r.bottomLeft();
    p.setPen(QPen(QColor(150, 100, 0), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kGold);
    p.drawPolygon(t);
    p.setPen(QPen(QColor(60, 40, 0), r.width() / 9.0, Qt::SolidLine, Qt::RoundCap));
    const qreal x = r.center().x();
    p.drawLine(QPointF(x, r.top() + r.height() * 0.38), QPointF(x, r.top() + r.height() * 0.68));
    p.drawPoint(QPointF(x, r.top() + r.height() * 0.84));
}

// The back outline rises into a tab on the left of its top edge. A lighter front panel covers the
// lower 58%, hiding the middle of the back.
void folder(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(150, 110, 20), 1.2));
    p.setBrush(QColor(240, 200, 90));
    QPainterPath back;
    back.moveTo(r.left(), r.top() + r.height() * 0.15);
    back.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.15);
    back.lineTo(r.left() + r.width() * 0.5, r.top() + r.height() * 0.3);
    back.lineTo(r.right(), r.top() + r.height() * 0.3);
    back.lineTo(r.bottomRight());
    back.lineTo(r.bottomLeft());
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(250, 220, 120));
    p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.42, r.width(), r.height() * 0.58));
}

}  // namespace

// The application object comes first, because fonts and text drawing on a QImage need a GUI
// application.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // An optional first argument replaces the output folder. The default is relative, so it is
    // resolved against the working directory.
    g_folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("desktop/images");
    // Creates missing parent folders too. Its result is not checked, and a folder that cannot be
    // made shows up as write errors from save.
    QDir().mkpath(g_folder);

    // Banner: a band across the top of the main window (stretched to its width).
    save("banner.png", 1024, 64, [](QPainter& p) {
        // The gradient runs horizontally across the whole 1024-pixel band, so the teal end lands
        // wherever the band is stretched.
        QLinearGradient g(0, 0, 1024, 0);
        g.setColorAt(0, kDeepBlue);
        g.setColorAt(0.65, kTeal);
        g.setColorAt(1, QColor(0, 150, 140));
        p.fillRect(0, 0, 1024, 64, g);
        p.setPen(QColor(255, 255, 255, 40));
        // The faint diagonals start at x=-64, because each one rises 64 px to the right; starting
        // there fills the left edge. The lines are 22 px apart.
        for (int x = -64; x < 1024; x += 22) p.drawLine(x, 64, x + 64, 0);
        // The seal: a gold disc with the check of a remittance accepted.
        badge(p, QPointF(36, 32), 22, kGold);
        p.setPen(QPen(kDeepBlue, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPolygonF mark;
        mark << QPointF(25, 32) << QPointF(33, 41) << QPointF(48, 22);
        p.drawPolyline(mark);
        p.setPen(Qt::white);
        p.setFont(font(24));
        // Text starts at x=72, clear of the seal, whose disc reaches x=58 (36+22).
        p.drawText(QRectF(72, 6, 700, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("ZEFRA 8.0 · MÓDULO TCE-TO"));
        p.setFont(font(13, false));
        p.setPen(QColor(220, 240, 240));
        p.drawText(QRectF(72, 36, 700, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("SICAP · Tribunal de Contas do Estado do Tocantins"));
    });

    // Wait window background, 400 x 100.
    save("aguarde.png", 400, 100, [](QPainter& p) {
        // A vertical gradient, from light at the top to darker at the bottom.
        QLinearGradient g(0, 0, 0, 100);
        g.setColorAt(0, QColor(236, 246, 246));
        g.setColorAt(1, QColor(196, 226, 226));
        p.setPen(QPen(kTeal, 2));
        p.setBrush(g);
        // Inset by 1 px so the 2 px border stays inside the 400 by 100 image.
        p.drawRect(QRectF(1, 1, 398, 98));
        // An hourglass at the left.
        p.setPen(QPen(kDeepBlue, 2));
        p.setBrush(QColor(255, 255, 255, 160));
        QPolygonF glass;
        // Six points, two trapezoids meeting at the waist (y=50). The sand triangles below are
        // drawn inside the lower and upper bulbs.
        glass << QPointF(22, 22) << QPointF(50, 22) << QPointF(38, 50) << QPointF(50, 78)
              << QPointF(22, 78) << QPointF(34, 50);
        p.drawPolygon(glass);
        p.setPen(Qt::NoPen);
        p.setBrush(kGold);
        QPolygonF sand;
        sand << QPointF(27, 76) << QPointF(45, 76) << QPointF(36, 62);
        p.drawPolygon(sand);
        p.drawPolygon(QPolygonF() << QPointF(30, 30) << QPointF(42, 30) << QPointF(36, 44));
        p.setPen(QPen(kDeepBlue, 4, Qt::SolidLine, Qt::RoundCap));
        // The caps at y=21 and y=79 sit just outside the glass's top (22) and bottom (78).
        p.drawLine(18, 21, 54, 21);
        p.drawLine(18, 79, 54, 79);
    });

    // Background of the empty working area.
    save("fundo.png", 360, 200, [](QPainter& p) {
        // A teal alpha of 60, and alpha 90 and 110 below, keep the mark faint behind the empty
        // working area.
        badge(p, QPointF(180, 70), 54, QColor(0, 128, 128, 60));
        p.setPen(QPen(QColor(16, 58, 104, 90), 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPolygonF mark;
        mark << QPointF(152, 72) << QPointF(172, 94) << QPointF(210, 46);
        p.drawPolyline(mark);
        p.setPen(QColor(16, 58, 104, 110));
        p.setFont(font(22));
        p.drawText(QRectF(0, 136, 360, 30), Qt::AlignCenter, QStringLiteral("MÓDULO TCE-TO"));
        p.setFont(font(13, false));
        p.drawText(QRectF(0, 166, 360, 24), Qt::AlignCenter,
                   QStringLiteral("Geração de arquivos do SICAP"));
    });

    // Group bar glyphs, 32 x 32.
    save("gerador.png", 32, 32, [](QPainter& p) {
        sheet(p, QRectF(5, 2, 20, 27));
        p.setPen(kTeal);
        p.setFont(font(8));
        p.drawText(QRectF(5, 8, 18, 10), Qt::AlignCenter, QStringLiteral("XML"));
        lines(p, QRectF(8, 16, 12, 12), 2, QColor(120, 120, 120));
        badge(p, QPointF(24, 24), 7, kTeal);
        check(p, QPointF(24, 24), 7, 1.8);
    });
    save("log.png", 32, 32, [](QPainter& p) {
        sheet(p, QRectF(4, 2, 20, 27));
        lines(p, QRectF(7, 5, 13, 20), 4, QColor(120, 120, 120));
        // The warning triangle overlaps the lower right of the sheet and is drawn last, so it
        // stays on top.
        warningTriangle(p, QRectF(15, 15, 16, 15));
    });
    save("publicacao.png", 32, 32, [](QPainter& p) {
        p.setPen(QPen(QColor(70, 70, 70), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 5, 26, 22));
        p.setBrush(kDeepBlue);
        p.drawRect(QRectF(6, 8, 9, 7));
        lines(p, QRectF(17, 6, 10, 10), 2, QColor(120, 120, 120));
        lines(p, QRectF(6, 15, 21, 11), 3, QColor(120, 120, 120));
    });
    save("orgao.png", 32, 32, [](QPainter& p) {
        p.setPen(QPen(kDeepBlue, 1.2));
        p.setBrush(QColor(220, 230, 240));
        QPolygonF roof;
        roof << QPointF(3, 12) << QPointF(16, 3) << QPointF(29, 12);
        p.drawPolygon(roof);
        // Four columns, at x=6, 12, 18 and 24, between the roof and the base step.
        for (int x = 6; x <= 24; x += 6) p.drawRect(QRectF(x, 13, 3, 12));
        p.drawRect(QRectF(3, 26, 26, 3));
    });
    save("unidade.png", 32, 32, [](QPainter& p) {
        p.setPen(QPen(kDeepBlue, 1.2));
        p.setBrush(QColor(220, 230, 240));
        p.drawRect(QRectF(4, 4, 14, 24));
        p.drawRect(QRectF(18, 12, 10, 16));
        p.setBrush(kTeal);
        // Window rows at y=7, 12, 17 and 22, two per row, only in the taller left block.
        for (int y = 7; y < 24; y += 5) {
            p.drawRect(QRectF(7, y, 3, 3));
            p.drawRect(QRectF(12, y, 3, 3));
        }
    });
    save("conta.png", 32, 32, [](QPainter& p) {
        p.setPen(QPen(QColor(40, 90, 40), 1.2));
        p.setBrush(QColor(200, 235, 200));
        p.drawRoundedRect(QRectF(2, 8, 28, 17), 3, 3);
        p.setBrush(QColor(60, 140, 60));
        p.drawEllipse(QPointF(16, 16.5), 5, 5);
        p.setPen(Qt::white);
        p.setFont(font(8));
        p.drawText(QRectF(11, 11, 10, 11), Qt::AlignCenter, QStringLiteral("$"));
    });
    save("extra.png", 32, 32, [](QPainter& p) {
        sheet(p, QRectF(5, 2, 20, 27));
        p.setPen(QPen(kTeal, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 12), QPointF(20, 12));
        p.drawLine(QPointF(15, 7), QPointF(15, 17));
        p.drawLine(QPointF(10, 23), QPointF(20, 23));
    });
    save("vinculo.png", 32, 32, [](QPainter& p) {
        p.setPen(QPen(kTeal, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 10, 15, 10), 5, 5);
        p.setPen(QPen(kDeepBlue, 3));
        p.drawRoundedRect(QRectF(14, 12, 15, 10), 5, 5);
    });
    save("vinculotce.png", 32, 32, [](QPainter& p) {
        p.setPen(QPen(kTeal, 2.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(2, 4, 13, 9), 4, 4);
        p.setPen(QPen(kDeepBlue, 2.6));
        p.drawRoundedRect(QRectF(11, 6, 13, 9), 4, 4);
        badge(p, QPointF(22, 23), 8, kGold);
        p.setPen(kDeepBlue);
        p.setFont(font(7));
        p.drawText(QRectF(14, 18, 16, 10), Qt::AlignCenter, QStringLiteral("TO"));
    });
    save("deducao.png", 32, 32, [](QPainter& p) {
        sheet(p, QRectF(4, 2, 20, 27));
        lines(p, QRectF(7, 5, 13, 12), 2, QColor(120, 120, 120));
        badge(p, QPointF(23, 23), 7, QColor(190, 40, 40));
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19.5, 23), QPointF(26.5, 23));
    });
    // The remittances of the year: a calendar page with the sent ones ticked.
    save("remessas.png", 32, 32, [](QPainter& p) {
        p.setPen(QPen(QColor(70, 70, 70), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 5, 24, 23));
        p.setBrush(kDeepBlue);
        p.drawRect(QRectF(3, 5, 24, 6));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(150, 150, 150));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) p.drawRect(QRectF(6 + col * 5, 13 + row * 5, 3, 3));
        badge(p, QPointF(24, 24), 7, kTeal);
        check(p, QPointF(24, 24), 7, 1.8);
    });
    save("sair.png", 32, 32, [](QPainter& p) {
        p.setPen(QPen(QColor(90, 60, 30), 1.2));
        p.setBrush(QColor(170, 120, 70));
        p.drawRect(QRectF(5, 3, 14, 26));
        p.setBrush(QColor(250, 220, 120));
        p.drawEllipse(QPointF(16, 16), 1.4, 1.4);
        p.setPen(QPen(QColor(190, 40, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(18, 16), QPointF(29, 16));
        p.drawPolyline(QPolygonF() << QPointF(25, 11) << QPointF(29.5, 16) << QPointF(25, 21));
    });
    save("gerar.png", 24, 24, [](QPainter& p) {
        badge(p, QPointF(12, 12), 10, QColor(40, 150, 70));
        // The check size (11) is a little larger than the disc radius (10), so the mark fills the
        // button.
        check(p, QPointF(12, 12), 11, 2.6);
    });
    save("cancelar.png", 24, 24, [](QPainter& p) {
        badge(p, QPointF(12, 12), 10, QColor(190, 40, 40));
        cross(p, QPointF(12, 12), 8, 2.6);
    });
    save("pasta.png", 20, 20, [](QPainter& p) { folder(p, QRectF(1, 2, 18, 15)); });

    // State icons of the status list, 16 x 16: 0 warnings, 1 success, 2 no records,
    // 4 blocking errors.
    save("status0.png", 16, 16, [](QPainter& p) { warningTriangle(p, QRectF(0.5, 1, 15, 14)); });
    save("status1.png", 16, 16, [](QPainter& p) {
        badge(p, QPointF(8, 8), 7, QColor(40, 150, 70));
        check(p, QPointF(8, 8), 8, 1.8);
    });
    save("status2.png", 16, 16, [](QPainter& p) {
        p.setPen(QPen(QColor(110, 110, 110), 1));
        p.setBrush(QColor(235, 235, 235));
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        p.setPen(QPen(QColor(150, 150, 150), 1.4, Qt::DashLine));
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
    });
    save("status4.png", 16, 16, [](QPainter& p) {
        badge(p, QPointF(8, 8), 7, QColor(190, 40, 40));
        cross(p, QPointF(8, 8), 6, 1.8);
    });
    // The application icon.
    save("kumba.png", 48, 48, [](QPainter& p) {
        badge(p, QPointF(24, 24), 22, kTeal);
        p.setPen(QPen(kGold, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF() << QPointF(13, 25) << QPointF(21, 33) << QPointF(35, 15));
    });
    // Always 0, even when some picture failed to save.
    return 0;
}
