#pragma once

// What every program's parameter table test checks of a row alike: its lines in the program's
// --help and its entry in the program's man page.

#include "DLLs/Tessary/checks/ParameterTable.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace skelder::test {

/** The row's NAME=value line in the usage text, its help text below it, column 25 on. */
template <class Target>
void ExpectInUsageText(const QByteArray& usage, const Parameter<Target>& row)
{
    const QStringList lines = QString::fromUtf8(usage).split('\n');
    const QString start = QStringLiteral("  ") + row.name + '=' + row.value + ' ';
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [&start](const QString& line) { return line.startsWith(start); });
    ASSERT_NE(at, lines.end()) << usage.toStdString();
    const QStringList help = QString::fromLatin1(row.help).split('\n');
    for (qsizetype i = 0; i < help.size(); ++i) {
        ASSERT_LT(at + i, lines.end());
        EXPECT_EQ(at[i].mid(25), help[i]);
    }
    EXPECT_EQ(QString(row.help).endsWith("(required)"), row.required != nullptr);
}

/** A ".TP" entry of the man page that starts with the row's NAME=. */
template <class Target> void ExpectInManPage(const QString& page, const Parameter<Target>& row)
{
    const QRegularExpression entry("\\n\\.TP\\n\\.B[IR]? " + QString(row.name) + "=");
    EXPECT_TRUE(page.contains(entry)) << row.name;
}

} // namespace skelder::test
