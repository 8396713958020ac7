// sicapto log: the error log of the last run, as "Log de Erros" shows it.

#include <QFileInfo>

#include "cli/Commands.h"
#include "cli/TerminalFrontEnd.h"
#include "generation/ErrorLog.h"

namespace kumba::cli {

Outcome runLog(const QStringList& args) {
    QString pdf;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == "--pdf" && i + 1 < args.size()) {
            pdf = args[++i];
        } else if (args[i].startsWith("--pdf=")) {
            pdf = args[i].mid(6);
        } else {
            err() << "Uso: sicapto log [--pdf ARQUIVO]" << Qt::endl;
            return Outcome::Refused;
        }
    }
    if (!pdf.isEmpty() && !canWritePdf()) {
        err() << "Não é possível gerar PDF nesta sessão." << Qt::endl;
        return Outcome::Refused;
    }

    const QString path = ErrorLog::filePath();
    if (!QFileInfo::exists(path)) {
        out() << "[Atenção] Não há registros de Log!" << Qt::endl;
        return Outcome::Success;
    }
    ErrorLog log;
    const Result loaded = log.load(path);
    if (!loaded) {
        err() << loaded.error << Qt::endl;
        return Outcome::Failed;
    }
    const ReportDocument report = log.report();
    out() << report.toPlainText() << Qt::flush;
    if (!pdf.isEmpty()) {
        const Result written = report.writePdf(pdf);
        if (!written) {
            err() << written.error << Qt::endl;
            return Outcome::Failed;
        }
    }
    return Outcome::Success;
}

}  // namespace kumba::cli
