#pragma once

// What the runs of one command share when it generates one reference for several
// entities, each run on its own connection and, on a server, its own thread: the changes
// to rows that are not one entity's own.
//
// A run changes such rows in three places: the level-code repair of the chart and the
// account-code repair (every entity's chart, accounts and journal lines), and the posting
// numbers of the accounting movements, which number every journal line of the period,
// whatever its entity. Two runs making them at the same moment would wait for each other
// and the second would then fail on an update conflict; and a run reading its movements
// while another renumbers the period could read a posting half with the old numbers,
// half with the new. So the runs of one command make these changes one at a time, and
// the account-code repair and the numbering of a period are made once per command: the
// runs that come later find the accounts repaired and read the numbers the first one
// wrote (the same postings; a sequential run would only have drawn new numbers for
// them). Unrelated runs (another process) are not concerned: the database's own locks
// keep refusing the second of two concurrent numberings.

#include <QByteArray>
#include <QSet>
#include <functional>
#include <mutex>

namespace kumba {

class SharedChanges {
  public:
    // Holds the others' shared changes back until the returned lock is released.
    std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }

    // Runs `change` unless a run of this command already made the change `key`; a
    // change that throws is not made (a later run tries again).
    void once(const QByteArray& key, const std::function<void()>& change);
    bool made(const QByteArray& key);

  private:
    std::mutex mutex_;
    QSet<QByteArray> made_;
};

}  // namespace kumba
