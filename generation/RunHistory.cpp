/*
 * Keeps each run's error log as a timestamped file in the history folder and compares a run's
 * problems with the previous run of the same reference and entity. keep() writes the log, then
 * re-lists that reference's and entity's files and deletes all but the newest kKept. scan() finds
 * kept logs by parsing their file names and serves entries() and allEntries().
 * compareWithPrevious() reads the earlier logs through load() and problemsOf(), matches problems
 * in compareLogs(), and markedReport() turns the result into pages through groupedProblems() and
 * problemLines().
 */
#include "generation/RunHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "app/RecordSet.h"
#include "app/Settings.h"
#include "generation/ErrorLog.h"

namespace kumba {

namespace {

// Serves both as the document's title and as the heading repeated at the top of every file group.
const QString kTitle = QStringLiteral("Log de Erros da Geração de Arquivos do TCE/TO");
// keep() writes this format into file names and scan() parses it back. The milliseconds let keep()
// tell apart runs made within the same second.
const QString kTimeFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");

using ProblemKey = std::tuple<QString, QString, QString>;
// The correction text is not part of the key, so a problem whose suggested solution changed still
// counts as the same problem.
ProblemKey keyOf(const LoggedProblem& p) { return {p.arquivo, p.tipoErro, p.problema}; }

// An empty referencia or entidade means no filter on that part. Names that do not match the
// pattern, or whose timestamp does not parse, are skipped. The reference is compared as exact
// text, so it must be given as its two digits.
std::vector<HistoryEntry> scan(const QString& referencia, const QString& entidade) {
    static const QRegularExpression name(
        QStringLiteral("^LOG_([0-9]{2})_([0-9]+)_([0-9]{8}-[0-9]{6}-[0-9]{3})\\.xml$"));
    std::vector<HistoryEntry> entries;
    const QDir dir(RunHistory::folder());
    for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch m = name.match(file);
        if (!m.hasMatch()) continue;
        if (!referencia.isEmpty() && m.captured(1) != referencia) continue;
        if (!entidade.isEmpty() && m.captured(2) != entidade) continue;
        const QDateTime time = QDateTime::fromString(m.captured(3), kTimeFormat);
        if (!time.isValid()) continue;
        entries.push_back({dir.filePath(file), m.captured(1), m.captured(2), time});
    }
    // Newest first. Equal times fall back to the path, descending, so the order is always fully
    // determined.
    std::sort(entries.begin(), entries.end(), [](const HistoryEntry& a, const HistoryEntry& b) {
        return a.time != b.time ? a.time > b.time : a.path > b.path;
    });
    return entries;
}

// The lines of one problem, as the error-log report shows them.
void problemLines(ReportDocument& report, const LoggedProblem& p, const QString& mark,
                  bool markRed) {
    // The optional mark goes between the label and the problem text, and markRed is passed as that
    // span's third flag.
    std::vector<ReportSpan> problem{{"Problema: ", true, false}};
    if (!mark.isEmpty()) problem.push_back({"[" + mark + "] ", true, markRed});
    problem.push_back({p.problema, false, false});
    report.line(std::move(problem), 2);
    report.line({{"Solução: ", true, false}, {p.correcao, false, false}}, 2);
    report.rule();
}

// The problems grouped by file (each on a new page) and class, as ErrorLog::report().
void groupedProblems(ReportDocument& report, const std::vector<LoggedProblem>& problems,
                     const std::function<QString(std::size_t)>& mark, bool& firstGroup,
                     QString& summary, const QString& heading = {}) {
    // file and classe hold the previous problem's values. A file that reappears after another file
    // opens a new group with its own page.
    QString file;
    QString classe;
    bool first = true;
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const LoggedProblem& p = problems[i];
        const bool newFile = first || p.arquivo != file;
        if (newFile) {
            // firstGroup is shared across calls, so only the very first group of the whole
            // document starts without a page break.
            if (!firstGroup) report.pageBreak();
            report.line(kTitle, true);
            // The summary is taken by reference and cleared here, so it appears only under the
            // first group's title, even when that group belongs to a later call.
            if (!summary.isEmpty()) report.line(summary);
            summary.clear();
            if (!heading.isEmpty()) report.line(heading, true);
            report.blank();
            report.line({{"Arquivo: ", true, false}, {p.arquivo, true, false}});
            firstGroup = false;
        }
        // The class line is repeated at each new file even when the class did not change.
        if (newFile || p.tipoErro != classe)
            report.line({{"Tipo de Erro: ", false, false}, {p.tipoErro, true, false}}, 1);
        const QString m = mark(i);
        // Only the "novo" mark is drawn red; "persiste" and "corrigido" are not.
        problemLines(report, p, m, m == markText(ProblemMark::Novo));
        file = p.arquivo;
        classe = p.tipoErro;
        first = false;
    }
}

}  // namespace

// Columns 0 to 3 are read as file, class, problem and correction. A log with no record set gives
// an empty list.
std::vector<LoggedProblem> problemsOf(const ErrorLog& log) {
    std::vector<LoggedProblem> problems;
    const RecordSet* records = log.recordsIfAny();
    if (!records) return problems;
    for (const RecordSet::Row& row : records->rows())
        problems.push_back(
            {row[0].toString(), row[1].toString(), row[2].toString(), row[3].toString()});
    return problems;
}

QString markText(ProblemMark mark) {
    return mark == ProblemMark::Novo ? QStringLiteral("novo") : QStringLiteral("persiste");
}

QString correctedText() { return QStringLiteral("corrigido"); }

// The problem keys are counted as multisets. For example, if the previous run had key K once and
// this run has it twice, the first K is marked Persiste and the second Novo. Without a previous
// log, marks stays empty and hasPrevious is false.
LogComparison compareLogs(const std::vector<LoggedProblem>& current,
                          const std::vector<LoggedProblem>* previous) {
    LogComparison comparison;
    comparison.hasPrevious = previous != nullptr;
    if (!previous) return comparison;
    std::map<ProblemKey, int> before;
    for (const LoggedProblem& p : *previous) ++before[keyOf(p)];
    std::map<ProblemKey, int> now;
    for (const LoggedProblem& p : current) {
        const ProblemKey key = keyOf(p);
        const int seen = ++now[key];
        const auto it = before.find(key);
        // seen is the count of this key so far, including this one, so it stays Persiste only
        // while the previous run had at least as many.
        comparison.marks.push_back(it != before.end() && seen <= it->second ? ProblemMark::Persiste
                                                                            : ProblemMark::Novo);
    }
    // The previous run's problems beyond what this run still has, in their order.
    std::map<ProblemKey, int> matched;
    // The same counting runs over the previous list. If the previous run had K twice and this run
    // has it once, the second K of the previous run is the one listed as corrected.
    for (const LoggedProblem& p : *previous) {
        const ProblemKey key = keyOf(p);
        const int seen = ++matched[key];
        const auto it = now.find(key);
        if (it == now.end() || seen > it->second) comparison.corrected.push_back(p);
    }
    return comparison;
}

ReportDocument markedReport(const std::vector<LoggedProblem>& current,
                            const LogComparison& comparison) {
    ReportDocument report(kTitle);
    if (!comparison.hasPrevious) {
        // Exactly the report of a run without history.
        bool firstGroup = true;
        QString none;
        groupedProblems(
            report, current, [](std::size_t) { return QString(); }, firstGroup, none);
        return report;
    }
    // With a previous run and no problems on either side, the report keeps only its title.
    if (current.empty() && comparison.corrected.empty()) return report;
    const auto count = [&](ProblemMark mark) {
        return std::count(comparison.marks.begin(), comparison.marks.end(), mark);
    };
    // Example: 3 current problems, 2 of them matched and 1 previous problem gone, gives "1
    // novo(s), 2 persiste(m), 1 corrigido(s)".
    QString summary = QStringLiteral(
                          "Comparado com a geração anterior da mesma referência e entidade "
                          "(%1): %2 novo(s), %3 persiste(m), %4 corrigido(s).")
                          .arg(comparison.previousTime.toString("dd/MM/yyyy HH:mm:ss"))
                          .arg(count(ProblemMark::Novo))
                          .arg(count(ProblemMark::Persiste))
                          .arg(comparison.corrected.size());
    bool firstGroup = true;
    groupedProblems(
        report, current, [&](std::size_t i) { return markText(comparison.marks[i]); }, firstGroup,
        summary);
    // The corrected problems follow the current ones on new pages. When this run has no problems,
    // the summary lands under the first corrected group.
    groupedProblems(
        report, comparison.corrected, [](std::size_t) { return correctedText(); }, firstGroup,
        summary, QStringLiteral("Corrigidos desde a geração anterior"));
    return report;
}

QString RunHistory::folder() { return programFolder() + "historico/"; }

std::vector<HistoryEntry> RunHistory::entries(const QString& referencia, const QString& entidade) {
    return scan(referencia, entidade);
}

std::vector<HistoryEntry> RunHistory::allEntries() { return scan({}, {}); }

Expected<QString> RunHistory::keep(const ErrorLog& log, const QString& referencia,
                                   const QString& entidade, const QDateTime& when) {
    const QString dir = folder();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(dir))
        return Expected<QString>::failure("Não foi possível criar a pasta do histórico " +
                                          QDir::toNativeSeparators(dir) + ".");
    // Two runs within the same millisecond still get a file each.
    QDateTime time = when;
    QString path;
    // Adds one millisecond at a time until the name is free, so an earlier log is never
    // overwritten.
    for (;; time = time.addMSecs(1)) {
        path =
            dir + "LOG_" + referencia + "_" + entidade + "_" + time.toString(kTimeFormat) + ".xml";
        if (!QFileInfo::exists(path)) break;
    }
    // A log without records is still saved, as an empty set with the log's fields, so a clean run
    // also becomes the previous run.
    const RecordSet empty(ErrorLog::fieldDefs());
    const RecordSet* records = log.recordsIfAny();
    const Result saved = saveDataPacket(records ? *records : empty, path);
    if (!saved) return Expected<QString>::failure(saved.error);
    const std::vector<HistoryEntry> kept = entries(referencia, entidade);
    // kept is newest first, so every index from kKept on is older than the newest kKept. Failed
    // removals are ignored.
    for (std::size_t i = kKept; i < kept.size(); ++i) QFile::remove(kept[i].path);
    return path;
}

Expected<std::vector<LoggedProblem>> RunHistory::load(const HistoryEntry& entry) {
    ErrorLog log;
    const Result loaded = log.load(entry.path);
    if (!loaded) return Expected<std::vector<LoggedProblem>>::failure(loaded.error);
    return problemsOf(log);
}

// `earlier` is expected newest first. A log that fails to load is skipped and the next one is
// tried. previousFile and previousTime are set only when a log is found.
LogComparison RunHistory::compareWithPrevious(const std::vector<LoggedProblem>& current,
                                              const std::vector<HistoryEntry>& earlier) {
    for (const HistoryEntry& entry : earlier) {
        const Expected<std::vector<LoggedProblem>> previous = load(entry);
        if (!previous) continue;
        LogComparison comparison = compareLogs(current, &*previous);
        comparison.previousFile = entry.path;
        comparison.previousTime = entry.time;
        return comparison;
    }
    return compareLogs(current, nullptr);
}

}  // namespace kumba
