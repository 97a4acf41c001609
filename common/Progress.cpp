#include "common/Progress.h"

#include <cstdio>
#include <unistd.h>

namespace skelder {

TerminalProgress::TerminalProgress() : m_enabled(isatty(STDERR_FILENO) == 1)
{
}

TerminalProgress::~TerminalProgress()
{
    if (m_shown)
        std::fputs("\n", stderr);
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
    show();
}

void TerminalProgress::Say(const QString& line)
{
    if (m_shown)
        std::fprintf(stderr, "\r%-78s\r", "");
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    m_shown = false;
    if (!m_caption.isEmpty())
        show();
}

void TerminalProgress::show()
{
    if (!m_enabled)
        return;
    QString line = m_caption;
    if (m_maximum > 0)
        line += QStringLiteral(" [%1/%2]").arg(m_value).arg(m_maximum);
    if (line.size() > 78)
        line = line.left(75) + QStringLiteral("...");
    std::fprintf(stderr, "\r%-78s", line.toUtf8().constData());
    std::fflush(stderr);
    m_shown = true;
}

} // namespace skelder
