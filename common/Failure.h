#pragma once

// The one failure type: why something the user asked for could not be done, in the user's words.
// A function that can fail so returns Expected<T> (Expected<void> when there is no value); what
// aborts a whole stage is raised as an SkError (common/SkError.h) instead.

#include "common/Expected.h"

#include <QString>

#include <utility>

namespace skelder {

/**
 * Why something could not be done: the system's error number where there is one (0 otherwise),
 * the message in the words the user sees, and the file or folder concerned (may be empty).
 */
struct Failure
{
    int code = 0;
    QString message = {};
    QString path = {};
};

/** A value of T, or the failure that says why there is none. */
template <class T> using Expected = BasicExpected<T, Failure>;

/** A failure with that message (and the path concerned, and the system's error number). */
inline Unexpected<Failure> Fail(QString message, QString path = {}, int code = 0)
{
    return Unexpected<Failure>(Failure{code, std::move(message), std::move(path)});
}

} // namespace skelder
