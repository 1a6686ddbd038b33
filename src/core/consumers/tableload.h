#pragma once

#include "common/runcontrol.h"

namespace tabulon {

// The progress of a table load line by line: the progress bar moves and the
// front end breathes once per line, and a Stop ends the load, when the run
// was in progress as the load began (a load nobody can stop runs through).
class TableLoadProgress
{
public:
    TableLoadProgress(RunControl *run, int last)
        : m_run(run), m_last(last), m_stoppable(run && run->inProgress())
    {
        if (m_run)
            m_run->setProgress(0, m_last);
    }
    // False once Stop was pressed.
    bool step(int line)
    {
        if (!m_run)
            return true;
        m_run->setProgress(line, m_last);
        m_run->processEvents();
        return !(m_stoppable && !m_run->inProgress());
    }

private:
    RunControl *m_run;
    int m_last;
    bool m_stoppable;
};

} // namespace tabulon
