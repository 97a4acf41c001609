// Feeds arbitrary text to the parser: it must either parse or throw its one parse error.
#include "DLLs/Tessary/Tessary.h"
#include "common/SkError.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    auto commandLine = Tessary::CreateKpCommandLine();
    try {
        commandLine->setCommandLineString(text);
    } catch (const skelder::SkError& e) {
        if (e.Number() != Tessary::KpErrParseFailed)
            std::abort();
    }
    if (commandLine->CommandLineString() != text)
        std::abort();
    // Every name and value is free of the word separators the parse consumed.
    for (const auto& p : commandLine->Parameters()->NewEnum()) {
        if (p->ParamName().contains(QLatin1Char('=')) || p->ParamName().contains(QLatin1Char('"')))
            std::abort();
        for (const auto& v : p->Values()->NewEnum())
            if (v->ValueString().contains(QLatin1Char(';')) ||
                v->ValueString().contains(QLatin1Char('|')))
                std::abort();
    }
    return 0;
}
