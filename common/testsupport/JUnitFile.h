#pragma once

// A JUnit XML file read back with QXmlStreamReader, and the check that its counts are those of
// its elements, for the tests of the programs' JUnit files.

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <vector>

namespace skelder::test {

struct JUnitFailure
{
    QString type;
    QString message;
    QString text;
};

struct JUnitCase
{
    QString name;
    QString classname;
    QString time; // as written; empty when there is none
    std::vector<JUnitFailure> failures;
    std::vector<JUnitFailure> errors;
    QStringList skipped = {}; // the messages of its skipped elements
    QString output = {};      // its system-out
};

/** A test suite, or the testsuites element; a count the file does not give is -1. */
struct JUnitSuite
{
    QString name;
    int tests = -1;
    int failures = -1;
    int errors = -1;
    QString time; // as written; empty when there is none
    int skipped = -1;
    std::vector<JUnitCase> cases;
    QMap<QString, QString> properties;
    QString systemOut;
};

struct JUnitFile
{
    /** Empty when the file was read to its end as XML with testsuites at its root. */
    QString error;
    JUnitSuite all; // the testsuites element's name and counts
    std::vector<JUnitSuite> suites;
};

inline JUnitFile ReadJUnitFile(const QString& path)
{
    JUnitFile junit;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        junit.error = QStringLiteral("cannot be read: ") + file.errorString();
        return junit;
    }
    const auto count = [](const QXmlStreamAttributes& attributes, const char* name) {
        bool ok = false;
        const int value = attributes.value(QLatin1String(name)).toInt(&ok);
        return ok ? value : -1;
    };
    const auto counted = [&](JUnitSuite& suite, const QXmlStreamAttributes& attributes) {
        suite.name = attributes.value(QLatin1String("name")).toString();
        suite.tests = count(attributes, "tests");
        suite.failures = count(attributes, "failures");
        suite.errors = count(attributes, "errors");
        suite.time = attributes.value(QLatin1String("time")).toString();
        suite.skipped = count(attributes, "skipped");
    };
    QXmlStreamReader xml(&file);
    bool root = true;
    bool inCase = false; // a system-out is the test case's, else its suite's
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("testcase"))
            inCase = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (root) {
            root = false;
            if (name != QLatin1String("testsuites")) {
                junit.error = QStringLiteral("the root is ") + name;
                return junit;
            }
            counted(junit.all, attributes);
        } else if (name == QLatin1String("testsuite")) {
            junit.suites.emplace_back();
            counted(junit.suites.back(), attributes);
        } else if (name == QLatin1String("testcase") && !junit.suites.empty()) {
            inCase = true;
            junit.suites.back().cases.push_back(
                {attributes.value(QLatin1String("name")).toString(),
                 attributes.value(QLatin1String("classname")).toString(),
                 attributes.value(QLatin1String("time")).toString(),
                 {},
                 {}});
        } else if ((name == QLatin1String("failure") || name == QLatin1String("error")) &&
                   !junit.suites.empty() && !junit.suites.back().cases.empty()) {
            JUnitFailure failure{attributes.value(QLatin1String("type")).toString(),
                                 attributes.value(QLatin1String("message")).toString(), QString()};
            failure.text = xml.readElementText();
            JUnitCase& test = junit.suites.back().cases.back();
            (name == QLatin1String("error") ? test.errors : test.failures).push_back(failure);
        } else if (name == QLatin1String("properties") && !junit.suites.empty()) {
        } else if (name == QLatin1String("property") && !junit.suites.empty()) {
            junit.suites.back().properties.insert(
                attributes.value(QLatin1String("name")).toString(),
                attributes.value(QLatin1String("value")).toString());
        } else if (name == QLatin1String("system-out") && inCase) {
            junit.suites.back().cases.back().output = xml.readElementText();
        } else if (name == QLatin1String("system-out") && !junit.suites.empty()) {
            junit.suites.back().systemOut = xml.readElementText();
        } else if (name == QLatin1String("skipped") && !junit.suites.empty() &&
                   !junit.suites.back().cases.empty()) {
            junit.suites.back().cases.back().skipped
                << attributes.value(QLatin1String("message")).toString();
        } else {
            junit.error = QStringLiteral("unexpected element ") + name;
            return junit;
        }
    }
    if (xml.hasError())
        junit.error = xml.errorString();
    else if (root)
        junit.error = QStringLiteral("no element");
    return junit;
}

/**
 * Checks that the file was read and that each suite's tests, failures (the test cases that
 * failed) and errors (the test cases that erred), and those of the testsuites element, are what
 * its elements hold, with as many errors as expected.
 */
inline void ExpectJUnitCountsMatch(const JUnitFile& junit, int expectedErrors = 0)
{
    ASSERT_EQ(junit.error, QString());
    int tests = 0;
    int failed = 0;
    int erred = 0;
    for (const JUnitSuite& suite : junit.suites) {
        int suiteFailed = 0;
        int suiteErred = 0;
        int suiteSkipped = 0;
        for (const JUnitCase& test : suite.cases) {
            if (!test.failures.empty())
                ++suiteFailed;
            if (!test.errors.empty())
                ++suiteErred;
            if (!test.skipped.isEmpty())
                ++suiteSkipped;
        }
        // Given only where a suite has skipped test cases.
        EXPECT_EQ(suite.skipped, suiteSkipped > 0 ? suiteSkipped : -1) << suite.name.toStdString();
        EXPECT_EQ(suite.tests, static_cast<int>(suite.cases.size())) << suite.name.toStdString();
        EXPECT_EQ(suite.failures, suiteFailed) << suite.name.toStdString();
        EXPECT_EQ(suite.errors, suiteErred) << suite.name.toStdString();
        tests += static_cast<int>(suite.cases.size());
        failed += suiteFailed;
        erred += suiteErred;
    }
    EXPECT_EQ(junit.all.tests, tests);
    EXPECT_EQ(junit.all.failures, failed);
    EXPECT_EQ(junit.all.errors, erred);
    EXPECT_EQ(erred, expectedErrors);
}

} // namespace skelder::test
