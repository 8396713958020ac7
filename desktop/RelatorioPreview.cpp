#include "desktop/RelatorioPreview.h"

#include <QComboBox>
#include <QDir>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QTimer>

namespace kumba {

namespace {
constexpr double kMargemMm = 6.35;
}

QPageLayout paginaDeRelatorio() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kMargemMm, kMargemMm, kMargemMm, kMargemMm),
                       QPageLayout::Millimeter);
}

RelatorioPreview::RelatorioPreview(ReportDocument report, QWidget* parent)
    : QPrintPreviewDialog(parent), report_(std::move(report)) {
    // The dialog's own printer takes the report's page; the pages are drawn on request.
    printer()->setPageLayout(paginaDeRelatorio());
    // The print dialog offers "<document name>.pdf" as the file of "Imprimir em arquivo":
    // a name without "/" (the title's "TCE/TO" would name a folder that does not exist).
    printer()->setDocName(report_.fileName());
    printer()->setCreator(ReportDocument::creator());
    // Without printers the preview exports straight to PDF, offering the printer's file.
    if (printer()->outputFormat() == QPrinter::PdfFormat)
        printer()->setOutputFileName(QDir::home().filePath(report_.fileName() + ".pdf"));
    setWindowTitle(report_.title().isEmpty() ? QStringLiteral("Visualização de Impressão")
                                             : report_.title());
    connect(this, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { desenha(target); });
    setWindowState(windowState() | Qt::WindowMaximized);
}

RelatorioPreview::~RelatorioPreview() = default;

QPrintPreviewWidget* RelatorioPreview::previewWidget() const {
    return findChild<QPrintPreviewWidget*>();
}

int RelatorioPreview::pageCount() const {
    const QPrintPreviewWidget* preview = previewWidget();
    return preview ? preview->pageCount() : 0;
}

void RelatorioPreview::showEvent(QShowEvent* event) {
    QPrintPreviewDialog::showEvent(event);
    if (mostrado_) return;
    mostrado_ = true;
    // 100 %, through the dialog's own zoom box so its toolbar says so too.
    if (auto* zoom = findChild<QComboBox*>(); zoom && zoom->lineEdit()) {
        zoom->setEditText(QStringLiteral("100%"));
        emit zoom->lineEdit()->editingFinished();
    } else if (QPrintPreviewWidget* preview = previewWidget()) {
        preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview->setZoomFactor(1.0);
    }
    // The top of the first page in view.
    QTimer::singleShot(0, this, [this] {
        if (auto* view = findChild<QGraphicsView*>()) {
            view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
        }
    });
}

void RelatorioPreview::desenha(QPrinter* printer) { report_.print(*printer); }

}  // namespace kumba
