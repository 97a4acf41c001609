#include "common/Progress.h"

#include <cstdio>
#include <unistd.h>

namespace skelder {

TerminalProgress::TerminalProgress() : m_enabled(isatty(STDERR_FILENO) == 1), m_out(stderr)
{
}

TerminalProgress::TerminalProgress(std::FILE* out) : m_enabled(true), m_out(out)
{
}

TerminalProgress::~TerminalProgress()
{
    if (m_shown)
        std::fputs("\n", m_out);
}

void TerminalProgress::SetRange(int, int maximum)
{
    m_maximum = maximum;
}

void TerminalProgress::SetValue(int value)
{
    m_value = value;
    show();
}

void TerminalProgress::SetCaption(const QString& caption)
{
    m_caption = caption;
    // The stage is the caption without its figures.
    m_stage.clear();
    for (const QChar c : caption)
        if (!c.isDigit())
            m_stage += c;
    show();
}

void TerminalProgress::Say(const QString& line)
{
    if (m_shown)
        std::fprintf(m_out, "\r%-78s\r", "");
    std::fprintf(m_out, "%s\n", line.toUtf8().constData());
    m_shown = false;
    if (!m_caption.isEmpty())
        show();
}

void TerminalProgress::show()
{
    if (!m_enabled)
        return;
    if (m_shown && m_stage == m_drawn && m_sinceDrawn.isValid() && m_sinceDrawn.elapsed() < 100)
        return;
    m_sinceDrawn.start();
    m_drawn = m_stage;
    QString line = m_caption;
    if (m_maximum > 0)
        line += QStringLiteral(" [%1/%2]").arg(m_value).arg(m_maximum);
    if (line.size() > 78)
        line = line.left(75) + QStringLiteral("...");
    std::fprintf(m_out, "\r%-78s", line.toUtf8().constData());
    std::fflush(m_out);
    m_shown = true;
}

} // namespace skelder
