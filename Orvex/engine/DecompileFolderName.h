#pragma once

// The name of a CHM file's decompile folder, "TEMP" and the CHM's name, made and read in one place.

#include <QString>

namespace orvex {

/** The decompile folder's name for a CHM file's name. */
inline QString DecompileFolderName(const QString& chmName)
{
    return QStringLiteral("TEMP") + chmName;
}

/** Whether a folder's name is one of a decompile folder. */
inline bool IsDecompileFolderName(const QString& folderName)
{
    return folderName.startsWith(QLatin1String("TEMP"));
}

/** The CHM file's name of a decompile folder, given by its path or name. */
inline QString ChmNameOfFolder(const QString& folder)
{
    return folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1).mid(4);
}

/** The same without its last four characters (".chm"), as remarks name a CHM. */
inline QString ShortChmNameOfFolder(const QString& folder)
{
    const QString name = ChmNameOfFolder(folder);
    return name.size() >= 4 ? name.left(name.size() - 4) : name;
}

} // namespace orvex
