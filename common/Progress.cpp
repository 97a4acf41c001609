#include "common/Progress.h"

#include "common/Terminal.h"

#include <QList>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace skelder {

namespace {

// The line as it fits in width columns (one a character): cut with "..." where it is longer,
// padded with blanks to the width so that it covers a longer line drawn before.
QByteArray fitted(const QString& line, int width)
{
    QList<uint> characters = line.toUcs4();
    const auto columns = static_cast<qsizetype>(width);
    if (characters.size() > columns) {
        characters.resize(std::max<qsizetype>(columns - 3, 0));
        characters.append({uint(0x2E), uint(0x2E), uint(0x2E)});
        characters.resize(columns);
    }
    QByteArray bytes = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                                         characters.size())
                           .toUtf8();
    bytes.append(QByteArray(columns - characters.size(), ' '));
    return bytes;
}

// The progress line on standard error, while one lives: what else is written there goes
// above it. Only the thread that runs the program draws it.
std::atomic<TerminalProgress*> s_onStandardError{nullptr};

} // namespace

TerminalProgress::TerminalProgress() : m_enabled(IsTerminal(stderr)), m_out(stderr)
{
    if (m_enabled)
        s_onStandardError = this;
}

TerminalProgress::TerminalProgress(std::FILE* out) : m_enabled(true), m_out(out)
{
}

TerminalProgress::~TerminalProgress()
{
    TerminalProgress* self = this;
    s_onStandardError.compare_exchange_strong(self, nullptr);
    clear();
}

void TerminalProgress::ClearStandardErrorLine()
{
    if (TerminalProgress* line = s_onStandardError)
        line->clear();
}

void TerminalProgress::RedrawStandardErrorLine()
{
    if (TerminalProgress* line = s_onStandardError)
        line->show();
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
    clear();
    std::fprintf(m_out, "%s\n", line.toUtf8().constData());
    std::fflush(m_out);
    show();
}

int TerminalProgress::width() const
{
    // The last column is left free: a line that fills it makes some terminals wrap.
    return std::max(TerminalColumns(m_out) - 1, 8);
}

void TerminalProgress::clear()
{
    if (!m_shown)
        return;
    std::fprintf(m_out, "\r%s\r", fitted(QString(), m_drawnWidth).constData());
    std::fflush(m_out);
    m_shown = false;
    m_drawn.clear();
}

void TerminalProgress::show()
{
    if (!m_enabled)
        return;
    // A caption without a stage is no frame: the line is taken away until the next stage.
    if (m_stage.trimmed().isEmpty()) {
        clear();
        return;
    }
    if (m_shown && m_stage == m_drawn && m_sinceDrawn.isValid() && m_sinceDrawn.elapsed() < 100)
        return;
    m_sinceDrawn.start();
    m_drawn = m_stage;
    QString line = m_caption;
    if (m_maximum > 0)
        line += QStringLiteral(" [%1/%2]").arg(m_value).arg(m_maximum);
    m_drawnWidth = width();
    std::fprintf(m_out, "\r%s", fitted(line, m_drawnWidth).constData());
    std::fflush(m_out);
    m_shown = true;
}

} // namespace skelder
