#pragma once

#include "Brenvik/modBrenvik.h"
#include "common/ShowError.h"
#include "common/testsupport/RecordingMessageBox.h"
#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace brenvik::test {

/** Progress that records captions and can run a hook where events would run (to cancel). */
class RecordingProgress : public skelder::Progress
{
public:
    void SetRange(int, int maximum) override { this->maximum = maximum; }
    void SetValue(int value) override { values.push_back(value); }
    void SetCaption(const QString& caption) override { captions << caption; }
    void ProcessEvents() override
    {
        ++eventRuns;
        if (onEvents)
            onEvents(eventRuns);
    }

    int maximum = -1;
    int eventRuns = 0;
    std::vector<int> values;
    QStringList captions;
    std::function<void(int)> onEvents;
};

/** A temporary folder for Tav files, a private temporary folder for the database, a recorded box.
 */
class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(m_tmp.isValid());
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
        // The scratch database's folder is then the one in the temporary folder.
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_RUNTIME_DIR");
        skelder::SetBatchMode(false);
    }
    void TearDown() override
    {
        qputenv("TMPDIR", m_oldTmp);
        if (!m_oldRuntime.isNull())
            qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    }

    /** The user's scratch folder in the test's temporary folder. */
    QString scratchFolder() const
    {
        return m_tmp.filePath(QStringLiteral("skelder-%1").arg(geteuid()));
    }

    /** Writes a Tav file (lines joined with CR LF) and selects it. */
    QString addFile(const QString& name, const QStringList& lines, bool select = true)
    {
        const QString path = m_dir.filePath(name);
        skelder::test::WriteBytes(path,
                                  (lines.join("\r\n") + (lines.isEmpty() ? "" : "\r\n")).toUtf8());
        if (select)
            engine.SelectedFiles.push_back({name, path});
        return path;
    }

    QStringList comments() const
    {
        QStringList out;
        for (const auto& c : engine.MergeReport->Comments()->NewEnum())
            out << c->CommentText();
        return out;
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_tmp;
    QByteArray m_oldTmp;
    QByteArray m_oldRuntime;
    skelder::test::ScopedRecordingMessageBox m_box;
    RecordingProgress progress;
    MergeEngine engine{progress};
};

/** A well-formed event, for building files. */
inline QStringList Event(const QString& id, const QString& source = "frmMain",
                         const QStringList& more = {"<TOPIC>T_1.htm</TOPIC>"})
{
    QStringList lines = {"<EVENT SOURCE=\"" + source + "\">", "<ID>" + id + "</ID>",
                         "<MASTER>Main.chm</MASTER>"};
    lines += more;
    lines << "</EVENT>";
    return lines;
}

inline QStringList Block(const QStringList& events)
{
    return QStringList{"<?xml version=\"1.0\"?>", "<EVENTS>"} + events + QStringList{"</EVENTS>"};
}

} // namespace brenvik::test
