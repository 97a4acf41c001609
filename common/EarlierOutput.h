#pragma once

// What the first bytes of a file say of it as an output an earlier run wrote: a run may replace
// its own earlier report, SARIF log or JUnit file, never a file of the user's.

#include "common/SkelderCommonExport.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

namespace skelder {

/**
 * Hands the first bytes of a regular file, at most most of them, in pieces to enough until it
 * says it has enough; a file that cannot be read gives nothing. A huge file costs no more.
 */
SKCOMMON_EXPORT void ReadFirstPieces(const QString& path, qint64 most,
                                     const std::function<bool(QByteArrayView piece)>& enough);

/** The root element of an XML file and the value of one of its attributes. */
struct XmlRoot
{
    QString name;
    QString attribute;
};

/**
 * The root element of an XML file, read within its first 64 KiB (UTF-16LE after its byte-order
 * mark when utf16, as the reports are written), with the value of the attribute named; none
 * when the file does not start as such a document.
 */
SKCOMMON_EXPORT std::optional<XmlRoot> ReadXmlRoot(const QString& path, bool utf16,
                                                   const QString& attribute = QString());

/** Whether a file starts as the JUnit file a program writes: a root testsuites of its name. */
SKCOMMON_EXPORT bool IsJUnitFileOf(const QString& path, const QString& program);

/** Whether a file starts as a SARIF log: a JSON object whose "$schema" names SARIF's. */
SKCOMMON_EXPORT bool IsSarifLog(const QString& path);

} // namespace skelder
