#pragma once

// A report (the error log RelLog, a consistency report) in the print preview: maximised,
// at 100 %, on A4 with 6.35 mm margins, printable from its toolbar.

#include <QPageLayout>
#include <QPrintPreviewDialog>

#include "generation/ReportDocument.h"

class QPrintPreviewWidget;

namespace kumba {

class RelatorioPreview : public QPrintPreviewDialog {
  public:
    RelatorioPreview(ReportDocument report, QWidget* parent = nullptr);
    ~RelatorioPreview() override;

    QPrintPreviewWidget* previewWidget() const;
    int pageCount() const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void desenha(QPrinter* printer);

    ReportDocument report_;
    bool mostrado_ = false;
};

// The page of every report: A4, portrait, 6.35 mm margins.
QPageLayout paginaDeRelatorio();

}  // namespace kumba
