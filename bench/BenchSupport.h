#pragma once

// What the benchmarks share: a silent front end, a stopwatch, medians, the bare fetch of
// a statement and the demo installation they run on.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/DatabaseSession.h"
#include "demo/DemoInstallation.h"
#include "generation/RunFrontEnd.h"

namespace kumba::bench {

constexpr int kAno = 2026;

// Messages are not shown and reports not previewed: only the work is timed.
class QuietFrontEnd : public RunFrontEnd {
  public:
    void showMessage(const RunMessage&) override {}
    void previewReport(const ReportDocument&) override {}
};

inline double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Every row of a statement fetched, nothing else done; gives the number of rows.
inline qint64 plainFetch(DatabaseSession& session, const QByteArray& sql,
                         const std::vector<FieldValue>& parameters = {}) {
    auto statement = session.cursor(sql, parameters);
    qint64 rows = 0;
    while (statement->fetch()) ++rows;
    return rows;
}

// The demo installation's folder for a scale, when none is given.
inline QString demoFolder(int escala) {
    return QDir::tempPath() + "/kumba-bench-demo" + QString::number(escala);
}

// The year database of the demo installation in `folder`, laid out there at `escala`
// when it is missing.
inline QString ensureDemo(const QString& folder, int escala) {
    const QString ano = QString::number(kAno);
    const QString database = folder + "/ZEFRA_8/DADOS/ARQ" + ano + "/ZEFRA" + ano + ".FDB";
    if (!QFile::exists(database)) {
        std::fprintf(stderr, "criando a demonstração em %s (escala %d)...\n", qPrintable(folder),
                     escala);
        QDir(folder).removeRecursively();
        // The data every measurement so far was made on: the demo with its faults.
        demo::createDemoInstallation({folder, kAno, escala, true});
    }
    return database;
}

}  // namespace kumba::bench
