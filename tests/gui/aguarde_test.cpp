// The wait window: its size and frame, the tag-99 progress rules, the hourglass and
// the global reference.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

#include "desktop/TfrmAguardeVista.h"

using namespace kumba;

// Only tag 99 replaces the caption with "Aguarde...". Only tag 99 with a maximum above 1 shows the
// bar: maximum 10 shows it, 1 or 0 hide it.
TEST(Aguarde, Tag99ProgressRules) {
    const struct {
        const char* name;
        int tag;
        const char* captionBefore;
        int maximum;
        const char* captionShown;
        bool bar;
    } cases[] = {
        {"marked, maximum above 1", 99, "Importando", 10, "Aguarde...", true},
        {"marked, maximum 1", 99, "Importando", 1, "Aguarde...", false},
        {"marked, no maximum", 99, "", 0, "Aguarde...", false},
        {"unmarked keeps its caption", 0, "Importando", 10, "Importando", false},
        {"other tag", 7, "Gravando", 50, "Gravando", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh window. Its tag and caption cannot carry into the next row, and it
        // is destroyed at the end of the iteration.
        TfrmAguardeVista janela;
        janela.setTag(c.tag);
        // An empty captionBefore skips setCaption, so the "no maximum" row starts from the default
        // caption.
        if (*c.captionBefore) janela.setCaption(QString::fromUtf8(c.captionBefore));
        janela.setMaximo(c.maximum);
        janela.show();
        EXPECT_EQ(janela.caption(), QString::fromUtf8(c.captionShown));
        EXPECT_EQ(janela.barra()->isVisible(), c.bar);
        // A caption set after showing stays.
        janela.setCaption("Lendo arquivos");
        janela.setTexto("Grupo 3 de 10");
        EXPECT_EQ(janela.caption(), "Lendo arquivos");
        EXPECT_EQ(janela.texto(), "Grupo 3 de 10");
    }
}

TEST(Aguarde, ACarriageReturnInTheCaptionStartsASecondLine) {
    TfrmAguardeVista janela;
    // The caption is kept exactly as given, with \r. Only the label shows the \r as a line break.
    janela.setCaption("Aguarde\rPode Demorar!");
    janela.show();
    const auto* legenda = janela.findChild<QLabel*>("lblCaption");
    ASSERT_NE(legenda, nullptr);
    EXPECT_EQ(legenda->text(), "Aguarde\nPode Demorar!");
    EXPECT_EQ(janela.caption(), "Aguarde\rPode Demorar!");
    // A size hint of at least two font lines proves the label lays out two lines, not one.
    EXPECT_GE(legenda->sizeHint().height(), 2 * legenda->fontMetrics().height());
}

TEST(Aguarde, BorderlessBoxWithHourglassAndGlobalReference) {
    // This requires that no earlier test leaves a wait window alive.
    EXPECT_EQ(TfrmAguardeVista::atual(), nullptr);
    {
        TfrmAguardeVista janela;
        EXPECT_EQ(TfrmAguardeVista::atual(), &janela);
        EXPECT_EQ(janela.size(), QSize(400, 100));
        EXPECT_TRUE(janela.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(janela.caption(), "Aguarde...");
        // The wait cursor is pushed on show and popped on hide, so construction alone sets none.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        janela.show();
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        janela.hide();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The window is shown again, so leaving the scope tests destroying a shown window.
        janela.show();
    }
    // Destroyed while shown: the pointer and the reference are back to normal.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(TfrmAguardeVista::atual(), nullptr);
}
