// sicapto log: the error log of the last run, as "Log de Erros" shows it, or the last kept
// log of a reference and entity; each problem marked against the previous run of the same
// reference and entity when the history has one.

#include <QFile>
#include <QFileInfo>

#include "app/Settings.h"
#include "cli/Commands.h"
#include "cli/RunJson.h"
#include "cli/TerminalFrontEnd.h"
#include "generation/ErrorLog.h"
#include "generation/ErrorLogHeader.h"
#include "generation/Referencia.h"
#include "generation/RunHistory.h"

namespace kumba::cli {

namespace {

const QString kUsage = QStringLiteral("Uso: sicapto log [-r REF -e N] [--pdf ARQUIVO] [--json]");

Outcome usage() {
    err() << kUsage << Qt::endl;
    return Outcome::Refused;
}

// The kept log of the last run that LOG_TCEAL.XML is (the newest with the same bytes).
const HistoryEntry* twinOf(const QString& logPath, const std::vector<HistoryEntry>& all) {
    QFile file(logPath);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = file.readAll();
    for (const HistoryEntry& entry : all) {
        QFile kept(entry.path);
        if (kept.open(QIODevice::ReadOnly) && kept.readAll() == bytes) return &entry;
    }
    return nullptr;
}

}  // namespace

Outcome runLog(const QStringList& args) {
    QString pdf;
    QString referencia;
    QString entidade;
    bool json = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--pdf" && i + 1 < args.size()) {
            pdf = args[++i];
        } else if (a.startsWith("--pdf=")) {
            pdf = a.mid(6);
        } else if ((a == "-r" || a == "--referencia") && i + 1 < args.size()) {
            referencia = args[++i];
        } else if ((a == "-e" || a == "--entidade") && i + 1 < args.size()) {
            entidade = args[++i];
        } else if (a == "--json") {
            json = true;
        } else {
            return usage();
        }
    }
    if (referencia.isEmpty() != entidade.isEmpty()) return usage();
    if (!referencia.isEmpty()) {
        bool number = false;
        const qint64 n = entidade.toLongLong(&number);
        if (!isReferenceCode(referencia) || !number || n < 0 || entidade.size() > 9) return usage();
        entidade = QString::number(n);
    }
    if (!pdf.isEmpty() && !canWritePdf()) {
        err() << "Não é possível gerar PDF nesta sessão." << Qt::endl;
        return Outcome::Refused;
    }

    // Which log: the last run's, or the newest kept one of the reference and entity.
    QString path = ErrorLog::filePath();
    const HistoryEntry* shown = nullptr;
    std::vector<HistoryEntry> history;
    if (!referencia.isEmpty()) {
        history = RunHistory::entries(referencia, entidade);
        if (!history.empty()) {
            shown = &history.front();
            path = shown->path;
        } else {
            path.clear();
        }
    } else if (QFileInfo::exists(path)) {
        history = RunHistory::allEntries();
        shown = twinOf(path, history);
        if (shown) {
            const HistoryEntry twin = *shown;
            history = RunHistory::entries(twin.referencia, twin.entidade);
            shown = nullptr;
            for (const HistoryEntry& e : history)
                if (e.path == twin.path) shown = &e;
        }
    }

    const bool exists = !path.isEmpty() && QFileInfo::exists(path);
    ErrorLog log;
    if (exists) {
        if (const Result loaded = log.load(path); !loaded) {
            err() << loaded.error << Qt::endl;
            return Outcome::Failed;
        }
    }
    const std::vector<LoggedProblem> problems = problemsOf(log);
    // The previous run of the same reference and entity: the kept log after the shown one.
    LogComparison comparison = compareLogs(problems, nullptr);
    if (shown) {
        const auto after = history.begin() + (shown - history.data()) + 1;
        comparison = RunHistory::compareWithPrevious(
            problems, std::vector<HistoryEntry>(after, history.end()));
    }

    if (json) {
        QJsonObject document{{"comando", "log"},
                             {"arquivoLog", exists ? QJsonValue(path) : QJsonValue()},
                             {"existe", exists},
                             {"referencia", shown ? QJsonValue(shown->referencia) : QJsonValue()},
                             {"entidade", shown ? QJsonValue(shown->entidade) : QJsonValue()},
                             {"saida", 0}};
        const QJsonObject entries = logJson(problems, comparison);
        for (auto it = entries.begin(); it != entries.end(); ++it)
            document.insert(it.key(), it.value());
        printJson(document);
    }

    if (!exists) {
        if (!json) out() << "[Atenção] Não há registros de Log!" << Qt::endl;
        return Outcome::Success;
    }
    // Each printed page says which run it is the log of, as far as the history tells.
    ReportPageHeader header;
    if (shown) header = {shown->entidade, shown->referencia, {}, shown->time};
    header.ano = suiteSettings().read("ZEFRA", "Ano").trimmed();
    const ReportDocument report = withErrorLogHeader(markedReport(problems, comparison), header);
    if (!json) out() << report.toPlainText() << Qt::flush;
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
