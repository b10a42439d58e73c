// A disk with no room, as this process sees it: while a FullDisk lives (until `free`), no file may
// grow, and a write fails as on a full disk instead of ending the process.
#pragma once

#include <csignal>

#include <sys/resource.h>

class FullDisk
{
public:
    FullDisk()
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &m_limit) != 0)
            return;
        rlimit none = m_limit;
        none.rlim_cur = 0;
        m_full = ::setrlimit(RLIMIT_FSIZE, &none) == 0;
    }
    ~FullDisk() { free(); }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool full() const { return m_full; }
    void free()
    {
        if (m_full)
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
        if (m_signal != SIG_ERR)
            std::signal(SIGXFSZ, m_signal);
        m_signal = SIG_ERR;
        m_full = false;
    }

private:
    rlimit m_limit = {};
    void (*m_signal)(int) = SIG_ERR;
    bool m_full = false;
};
