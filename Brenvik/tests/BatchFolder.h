#pragma once

// The folder a batch-mode test runs the real brenvik in: "tav" for the Tav files, "out" for what
// the run writes, and an environment sealed to the folder (its settings, scratch database and
// temporary files stay inside).

#include "common/testsupport/TestSupport.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace brenvik::tests {

class BatchFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* sub : {"out", "tav"})
            QDir(m_dir.path()).mkpath(sub);
        m_env = skelder::test::SealedEnvironment(m_dir.path());
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
};

} // namespace brenvik::tests
