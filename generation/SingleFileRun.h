#pragma once

// One file generator called the way a run calls it, without the run around it (no
// inputs, gates, fix-ups or end of run): the context is set by hand and each generate()
// goes through the file frame. For tests and benchmarks.

#include <atomic>

#include "generation/FileFrame.h"
#include "generation/RunContext.h"

namespace kumba {

class SingleFileRun {
  public:
    SingleFileRun(DatabaseSession& session, ErrorLog& log, RunFrontEnd& frontEnd)
        : session_(session), frame_(session, log, frontEnd, context_, cancel_) {}

    // The context the generators read; set it before generate().
    RunContext& context() { return context_; }
    const RunContext& context() const { return context_; }
    void generate(const FileGenerator& generator) { frame_.generate(generator); }

    std::atomic_bool& cancelFlag() { return cancel_; }
    DatabaseSession& session() { return session_; }
    FileFrame& frame() { return frame_; }
    RunShared& shared() { return frame_.shared(); }
    const std::vector<StatusRow>& statusList() const { return frame_.statusList(); }
    void setDebugFolder(const QString& folder) { frame_.setDebugFolder(folder); }

  private:
    DatabaseSession& session_;
    RunContext context_;
    std::atomic_bool cancel_{false};
    FileFrame frame_;
};

}  // namespace kumba
