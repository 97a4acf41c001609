#pragma once

#include "common/Failure.h"
#include "common/ReportStream.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace skelder::test {

/** The failure's message, or none when the result is a success: what a test compares. */
template <class T> std::optional<QString> FailureOf(const Expected<T>& result)
{
    if (result)
        return std::nullopt;
    return result.error().message;
}

/** The outcome of a child process. */
struct ProcessResult
{
    int exitCode = -1;
    bool crashed = false;
    bool timedOut = false;
    QByteArray out;
    QByteArray err;
};

/** Runs a program with arguments (never through a shell) and waits for it. */
ProcessResult Run(const QString& program, const QStringList& arguments,
                  const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                  int timeoutMs = 120000, const QByteArray& input = QByteArray(),
                  const QString& workingDirectory = QString());

/**
 * Runs a program as Run does, but with its standard error on a pseudo-terminal of the given
 * width; err is what the terminal received (line ends as the terminal gives them, CR LF).
 */
ProcessResult RunOnTerminal(const QString& program, const QStringList& arguments,
                            const QProcessEnvironment& env, int columns);

/**
 * The program and arguments that run a program unable to read what its permissions refuse:
 * as root, through setpriv without the capabilities that override them.
 */
QStringList WithoutPermissionOverride(const QString& program, const QStringList& arguments);

/**
 * The environment of a program run by a batch test: no display (every message goes to standard
 * error), settings in root/config, the temporary folder root/tmp (both made here), no runtime
 * folder.
 */
QProcessEnvironment SealedEnvironment(const QString& root);

/** Standard error as its non-empty lines. */
QStringList ErrorLines(const QByteArray& err);
/**
 * The lines of standard error without those a batch run adds for whoever runs it: the path and
 * reason or the hint after a message, and the summary at the end. What is left are the
 * programs' described messages, which the event log holds too.
 */
QStringList DescribedErrorLines(const QByteArray& err);
/** Only the lines DescribedErrorLines leaves out. */
QStringList AddedErrorLines(const QByteArray& err);

/** xmllint's verdict on a file: an empty text when it is well-formed, else its complaint. */
QString XmlLintErrors(const QString& path);

/** An XPath expression's value in an XML file, as xmllint reads it (the test fails if it cannot).
 */
QString XmlLintValue(const QString& path, const QString& xpath);

/** A UTF-16LE file with byte-order mark decoded; fails the test when the mark is missing. */
QString ReadUtf16File(const QString& path);

QByteArray ReadBytes(const QString& path);
void WriteBytes(const QString& path, const QByteArray& bytes);

/** A file of a help project: its path inside the project (with "/" for subfolders) and bytes. */
struct HelpFile
{
    QString path;
    QByteArray bytes;
};

/**
 * Compiles a CHM with chmcmd from the given files (written to a project folder below folder)
 * and returns the CHM's path (folder/chmName), or an empty text (with a test failure) when
 * chmcmd wrote none.
 */
QString MakeChm(const QString& folder, const QString& chmName, const std::vector<HelpFile>& files);

/** What a project's options name besides its files (empty: not named). */
struct ChmOptions
{
    QString contents;
    QString index;
    QString defaultTopic; // empty: the first file
};
QString MakeChm(const QString& folder, const QString& chmName, const std::vector<HelpFile>& files,
                const ChmOptions& options);

/** What a project holds besides its options and files. */
struct ChmSections
{
    QString moreOptions; // further [OPTIONS] lines ("Default Window=Main\n")
    QString sections;    // after [FILES]: "[WINDOWS]\n...", "[ALIAS]\n...", "[MAP]\n..."
};
QString MakeChm(const QString& folder, const QString& chmName, const std::vector<HelpFile>& files,
                const ChmOptions& options, const ChmSections& sections);

/**
 * Checks a written report against an expected file kept as UTF-8 with LF line ends, in which
 * @LIBDIR@ stands for the library folder: first the decoded text (a readable difference), then
 * every byte (UTF-16LE, byte-order mark, CR LF).
 */
void ExpectReportMatches(const QString& reportPath, const QString& expectedPath,
                         const QString& libraryFolder);

/**
 * Lets files written by this process grow to at most the given size while it lives, so that a
 * write beyond fails as on a full disk (EFBIG; the signal that would end the process is ignored).
 */
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(long long bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    unsigned long long m_soft;
    void (*m_handler)(int);
};

/**
 * A report's lines kept in memory; from line failAt on (counted from 0) every write fails with
 * "No space left on device", or only that one line when once is set.
 */
class FailingLineSink : public LineSink
{
public:
    explicit FailingLineSink(int failAt, bool once = false) : m_failAt(failAt), m_once(once) {}
    bool WriteLine(const QString& line) override;
    void MarkFailed(const QString& reason) override { failedWith = reason; }
    bool IsOpen() const override { return true; }
    QString ErrorString() const override { return QStringLiteral("No space left on device"); }

    QStringList lines;
    QString failedWith;

private:
    int m_failAt;
    bool m_once;
    int m_calls = 0;
};

/**
 * The start of every table row of a parameterised test: the row's name, which names its test
 * case (through RowName) and is what GoogleTest prints for it (through operator<< below).
 */
struct Row
{
    const char* name;
};

/** Names a parameterised test case after its row: letters, digits and "_" of the row's name. */
struct RowName
{
    template <typename Info> std::string operator()(const Info& info) const
    {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    }
};

/** A text that a report must carry and still parse, with a name for its test row. */
struct HostileText : Row
{
    QString text;
};

/** Texts that once made reports ill-formed: undefined entities, controls, bad references. */
std::vector<HostileText> HostileXmlTexts();

/** The lines of a text split at CR LF; a final CR LF gives no empty line after it. */
QStringList SplitCrLf(const QString& text);

} // namespace skelder::test

#include <ostream>

/** Lets GoogleTest print texts readably. */
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace skelder::test {
/** A table row is printed by its name (GoogleTest uses a stream operator found with the row). */
inline std::ostream& operator<<(std::ostream& os, const Row& row)
{
    return os << row.name;
}
} // namespace skelder::test
