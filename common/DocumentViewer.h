#pragma once

// The desktop's own viewer for a document: the program that opens a file by its type.

#include <QString>

#include <optional>

namespace skelder {

/** The shell's result codes a hand-over gives: above 32 when it was handed over. */
namespace shell_code {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kBadAssociation = 27;
inline constexpr int kNoAssociation = 31;
inline constexpr int kSuccess = 42;
} // namespace shell_code

class DocumentViewer
{
public:
    /** The desktop's viewer, or none when this desktop has none to hand files to. */
    static std::optional<DocumentViewer> Find();

    /**
     * Hands the file (an absolute path) to the viewer: a shell result code. A viewer that stays
     * open with it is left running, and let go of when it ends.
     */
    int Open(const QString& document) const;

private:
    explicit DocumentViewer(QString program) : m_program(std::move(program)) {}

    QString m_program;
};

} // namespace skelder
