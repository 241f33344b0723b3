/*
 * Turns a signal into one Cancel press. The handler only sets a flag, because a signal handler
 * must not run Qt or dialog code; a 50 ms timer reads the flag in the event loop.
 */
#include "shell_interrupt.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#include "KYR2ViewLogicMeasureSamplingDlg.h"

namespace kyrshell {

namespace {

std::atomic<int> g_interrupted{0};
extern "C" void OnRunInterrupt(int) { g_interrupted = 1; }

}  // namespace

RunInterrupt::RunInterrupt() {
  g_interrupted = 0;
  m_int = std::signal(SIGINT, OnRunInterrupt);
  m_term = std::signal(SIGTERM, OnRunInterrupt);
  QObject::connect(&m_watch, &QTimer::timeout, [this] { Check(); });
  m_watch.start(50);
}

RunInterrupt::~RunInterrupt() {
  m_watch.stop();
  std::signal(SIGINT, m_int);
  std::signal(SIGTERM, m_term);
}

bool RunInterrupt::Interrupted() { return g_interrupted != 0; }

void RunInterrupt::SetOtherCancel(std::function<bool()> ready, std::function<void()> cancel) {
  m_ready = std::move(ready);
  m_cancel = std::move(cancel);
}

void RunInterrupt::Check() {
  if (!g_interrupted || m_cancelled) return;
  // With no run up, the press waits for a cancel function and its ready test; the flag stays set,
  // so a later tick tries again.
  if (!m_running && (!m_cancel || (m_ready && !m_ready()))) return;
  m_cancelled = true;
  std::printf("interrupted: cancel\n");
  std::fflush(stdout);
  if (m_running) {
    m_running->OnCancel();
  } else {
    m_cancel();
  }
}

}  // namespace kyrshell
