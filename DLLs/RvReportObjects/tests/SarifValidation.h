#pragma once

// What the tests of SARIF logs share: the schema validator's verdict on a file, and the file
// read back as JSON.

#include "common/testsupport/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace skelder::test {

/**
 * The SARIF 2.1.0 schema validator's complaints about a file, one line each, its URI formats
 * checked too: an empty text when the file is valid.
 */
inline QString SarifSchemaErrors(const QString& path)
{
    const ProcessResult r =
        Run(QStringLiteral(SKELDER_SCHEMA_PYTHON),
            {QStringLiteral(SKELDER_SCHEMA_VALIDATOR), QStringLiteral(SKELDER_SARIF_SCHEMA), path});
    if (r.exitCode == 0 && !r.crashed)
        return QString();
    return QStringLiteral("validator exit status %1: ").arg(r.exitCode) +
           QString::fromUtf8(r.out + r.err);
}

/** A JSON file's top-level object; an empty one when the file holds no JSON object. */
inline QJsonObject ReadJsonObject(const QString& path)
{
    return QJsonDocument::fromJson(ReadBytes(path)).object();
}

} // namespace skelder::test
