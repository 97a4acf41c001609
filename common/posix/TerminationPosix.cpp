#include "common/Termination.h"

#include "common/ShowError.h"

#include <QCoreApplication>

#include <atomic>
#include <csignal>

namespace skelder {

namespace {

std::atomic<int> g_signal{0}; // the first signal received, 0 for none
std::atomic<int> g_scopes{0}; // CancelOnSignals alive
struct sigaction g_previousInt
{
};
struct sigaction g_previousTerm
{
};

extern "C" void onSignal(int signal)
{
    int none = 0;
    if (g_signal.compare_exchange_strong(none, signal))
        return; // the engine stops at its next check
    // A second signal: the default action, at once.
    struct sigaction standard
    {
    };
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}

} // namespace

CancelOnSignals::CancelOnSignals()
{
    if (g_scopes.fetch_add(1) != 0)
        return;
    g_signal = 0;
    struct sigaction action
    {
    };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &g_previousInt);
    sigaction(SIGTERM, &action, &g_previousTerm);
}

CancelOnSignals::~CancelOnSignals()
{
    if (m_keep || g_scopes.fetch_sub(1) != 1)
        return;
    sigaction(SIGINT, &g_previousInt, nullptr);
    sigaction(SIGTERM, &g_previousTerm, nullptr);
    // In a window the program ends as it would have without the handler, after its clean-up.
    if (g_signal != 0 && !BatchMode() && QCoreApplication::instance())
        QCoreApplication::exit(1);
}

bool SignalReceived()
{
    return g_signal.load(std::memory_order_relaxed) != 0;
}

} // namespace skelder
