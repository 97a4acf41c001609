/*
 * Expands one table of errors into three things that must agree: the ErrorCode enumerators, the
 * switch in ErrorText and the functions in errors. Each expansion defines a row macro, passes it
 * to SKELDER_ERRORS and undefines it, so a new row is enough to add an error to all three. The
 * factories go through MakeError, which builds the SkError, and Is later tells errors apart by
 * number alone, not by source or text.
 */
#pragma once

// The classic error numbers the components raise, each named once with its text, and a
// factory per error: errors::FileNotFound(source, detail) and so on.

#include "common/SkError.h"

#include <QString>

#include <cstdint>

namespace skelder {

// name, number, text
#define SKELDER_ERRORS(X)                                                                          \
    X(InvalidProcedureCall, 5, "Invalid procedure call or argument")                               \
    X(Overflow, 6, "Overflow")                                                                     \
    X(SubscriptOutOfRange, 9, "Subscript out of range")                                            \
    X(TypeMismatch, 13, "Type mismatch")                                                           \
    X(FileNotFound, 53, "File not found")                                                          \
    X(DeviceIOError, 57, "Device I/O error")                                                       \
    X(InputPastEndOfFile, 62, "Input past end of file")                                            \
    X(PermissionDenied, 70, "Permission denied")                                                   \
    X(PathFileAccessError, 75, "Path/File access error")                                           \
    X(PathNotFound, 76, "Path not found")                                                          \
    X(ObjectVariableNotSet, 91, "Object variable or With block variable not set")                  \
    X(KeyAlreadyAssociated, 457,                                                                   \
      "This key is already associated with an element of this "                                    \
      "collection")                                                                                \
    X(ConnectionCannotBeUsed, 3709, "The connection cannot be used to perform this operation.")    \
    X(ItemNotFound, 3265,                                                                          \
      "Item cannot be found in the collection corresponding to the requested name or ordinal.")

// The fixed underlying type matches the casts to std::int32_t in MakeError and Is, so each number
// passes unchanged.
enum class ErrorCode : std::int32_t {
#define SKELDER_ERROR_CODE(name, number, text) name = number,
    SKELDER_ERRORS(SKELDER_ERROR_CODE)
#undef SKELDER_ERROR_CODE
};

/** The text an error number stands for. */
constexpr const char* ErrorText(ErrorCode code)
{
    // Every row yields one case, so two rows with the same number would not compile.
    switch (code) {
#define SKELDER_ERROR_TEXT(name, number, text)                                                     \
    case ErrorCode::name:                                                                          \
        return text;
        SKELDER_ERRORS(SKELDER_ERROR_TEXT)
#undef SKELDER_ERROR_TEXT
    }
    // Reached only by a number cast to ErrorCode that no row has; MakeError then has just ": " and
    // the detail to describe it.
    return "";
}

/** An error raised by source: the number's text, and ": " and the detail when there is one. */
inline SkError MakeError(ErrorCode code, const QString& source, const QString& detail = QString())
{
    // The texts are read as Latin-1, so a row's text must stay within it.
    QString description = QString::fromLatin1(ErrorText(code));
    // FileNotFound with the detail "a.txt" gives "File not found: a.txt"; without a detail the
    // text stands alone.
    if (!detail.isEmpty())
        description += QStringLiteral(": ") + detail;
    return SkError(static_cast<std::int32_t>(code), source, description);
}

/** Whether an error carries this number. */
inline bool Is(const SkError& error, ErrorCode code)
{
    return error.Number() == static_cast<std::int32_t>(code);
}

namespace errors {
// Each function returns the error and leaves throwing to the caller; inline lets several sources
// include the header.
#define SKELDER_ERROR_FACTORY(name, number, text)                                                  \
    inline SkError name(const QString& source, const QString& detail = QString())                  \
    {                                                                                              \
        return MakeError(ErrorCode::name, source, detail);                                         \
    }
SKELDER_ERRORS(SKELDER_ERROR_FACTORY)
#undef SKELDER_ERROR_FACTORY
} // namespace errors

} // namespace skelder
